// Every local-store key the game reads or writes, in one place:
//   selection keys (text: an item name)  "P1ColorName" ... "WardanceName"
//   unlock keys (0 locked, 1 unlocked)   "<base>_<position>", e.g. "MusicUnlocked_3"
//   counters                            "BattlesPlayed", "TrainingModeRallies", "TargetsDestroyed"
//   milestone flags (0 open, 1 reached) "BATTLES_PLAYED_<n>", "TRAINING_MODE_RALLY_<n>",
//                                        "TARGETS_DESTROYED_<n>", "AIBattleWin"
//   player input                        "isThirdPersonCamera" (read only; nothing writes it)
// Absent keys: a selection reads as the catalogue's first item ("MusicName" as the
// empty text for the battle music), counters and flags as 0, unlock keys as below.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace td {

inline constexpr int kCategoryCount = 6;

// One cosmetic category: its store keys, its cloud field and the reward box's label.
struct CategoryKeys {
    std::string_view name;          // for reports
    std::string_view selectionKey;  // text: the chosen item's name
    std::string_view unlockBase;    // unlock keys are "<base>_<position>"
    std::string_view cloudField;    // field of the cloud record
    std::string_view boxLabel;      // put before the item's name in the reward box
    std::string_view caption;       // the category as players read it
};

// The six categories, always in this order; their numbers are the reward box's draw.
inline constexpr std::array<CategoryKeys, kCategoryCount> kCategories = {{
    {"p1Color", "P1ColorName", "P1ColorUnlocked", "p1ColorsUnlocked", "Player 1 Color: ", "Player 1 Colour"},
    {"p2Color", "P2ColorName", "P2ColorUnlocked", "p2ColorsUnlocked", "Player 2 Color: ", "Player 2 Colour"},
    {"gridSkin", "GridSkinName", "GridSkinUnlocked", "gridSkinsUnlocked", "Gridskin: ", "Floor"},
    {"backDrop", "BackDropName", "BackDropUnlocked", "backDropsUnlocked", "Backdrop: ", "Backdrop"},
    {"music", "MusicName", "MusicUnlocked", "musicUnlocked", "New Song: ", "Music"},
    {"wardance", "WardanceName", "WardanceUnlocked", "wardanceUnlocked", "Wardance: ", "War Dance"},
}};

inline std::string UnlockKey(std::string_view base, int position) {
    return std::string(base) + "_" + std::to_string(position);
}

namespace progress_keys {
inline constexpr std::string_view kBattlesPlayed = "BattlesPlayed";
inline constexpr std::string_view kTrainingModeRallies = "TrainingModeRallies";
inline constexpr std::string_view kTargetsDestroyed = "TargetsDestroyed";
inline constexpr std::string_view kBattlesPlayedPrefix = "BATTLES_PLAYED_";
inline constexpr std::string_view kTrainingRallyPrefix = "TRAINING_MODE_RALLY_";
inline constexpr std::string_view kTargetsDestroyedPrefix = "TARGETS_DESTROYED_";
inline constexpr std::string_view kAIBattleWin = "AIBattleWin";
}  // namespace progress_keys

inline std::string MilestoneKey(std::string_view prefix, int threshold) {
    return std::string(prefix) + std::to_string(threshold);
}

}  // namespace td
