// The sound bank: every sound event name the game posts, mapped to a recipe that
// the desktop backend synthesises at start-up. Read from assets/soundbank.json
// (format and checks: SoundBankParser.h; bounds of every value: SoundRecipe.h).
// A bank that cannot be used logs one error and leaves the game silent; it never
// stops the game.
//
// Where the shipped bank is. The install (CMakeLists.txt's install rules) puts the
// program at <prefix>/bin/thumbduel and the bank at
// <prefix>/share/thumbduel/assets/soundbank.json, and the program looks there
// first, relative to its own file. A program that sits in the build folder of
// this source tree (its folder holds the CMakeCache.txt naming this source tree)
// reads the source tree's assets/soundbank.json instead. Nowhere else: not the
// working folder, not a folder above the program, not the source tree of a
// program that was copied out of its build folder.
#pragma once

#include "platform/sound/SoundRecipe.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class LogBook;

class SoundBank {
public:
    // Reads the bank at `path`: a regular file of at most SoundLimits::kMaxFileBytes
    // (a FIFO, a device or a folder is refused without being read). On failure logs
    // one error and returns an empty bank.
    static std::shared_ptr<SoundBank> Load(const std::string& path, LogBook& log);
    // Reads a bank from its text; what is wrong is logged (SoundBankParser.h).
    // `origin` names the bank in its messages.
    static std::shared_ptr<SoundBank> FromJson(std::string_view json, LogBook& log, std::string_view origin = "The sound bank");

    // The places the shipped bank may be, for the program at `program`, and the
    // first of them that exists (empty when none does).
    struct Search {
        std::string found;
        std::vector<std::string> looked;
    };
    static Search Locate(const std::filesystem::path& program);
    // The same for this program.
    static Search Locate();
    // Finds and reads the shipped bank; when there is none, logs one error naming
    // where it looked and returns an empty bank.
    static std::shared_ptr<SoundBank> LoadShipped(LogBook& log);
    // The shipped bank's path, or where it should have been when it is missing.
    static std::string DefaultPath();

    const SoundRecipe* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::map<std::string, SoundRecipe, std::less<>>& all() const { return recipes_; }
    // True when the bank could not be read at all (missing, refused, not a bank):
    // that was logged once as an error, so the engines play its events silently
    // instead of warning about each name.
    bool failed() const { return failed_; }

private:
    static std::shared_ptr<SoundBank> Failed();

    std::map<std::string, SoundRecipe, std::less<>> recipes_;
    bool failed_ = false;
};

}  // namespace td
