// The arena themes' table and the battle scene it dresses: every row's names
// switch on that row's floor and backdrop through the match controller, and each
// floor carries the tiles, cracks and props its row asks for.
#include "scenes/ArenaThemes.h"
#include "tests/match/MatchKit.h"

#include <set>
#include <string>

namespace td::test {

TEST(ArenaThemes, EachThemesNamesSwitchOnItsOwnFloorAndBackdrop) {
    MatchKit k;
    k.Step();
    GameController& gc = k.gc();
    std::span<const ArenaTheme> themes = ArenaThemes();
    ASSERT_EQ(themes.size(), 7u);
    for (const ArenaTheme& theme : themes) {
        SCOPED_TRACE(theme.skinName);
        GameObject& floor = k.Object(std::string("Floor ") + theme.skinName);
        EXPECT_EQ((gc.*theme.floorSlot).get(), &floor);
        gc.SetPlatform(theme.skinName);
        for (const ArenaTheme& other : themes) EXPECT_EQ(k.Active(std::string("Floor ") + other.skinName), &other == &theme) << other.skinName;
        gc.SetSkybox(theme.backdropName);
        ASSERT_TRUE(k.world.renderSettings().skybox);
        EXPECT_EQ(k.world.renderSettings().skybox->name, theme.backdropName);
        EXPECT_EQ(k.world.renderSettings().skybox, gc.*theme.backdropSlot);
    }
}

TEST(ArenaThemes, EveryFloorCarriesTheTilesCracksAndPropsOfItsRow) {
    MatchKit k;
    std::set<std::string> skins, backdrops;
    for (const ArenaTheme& theme : ArenaThemes()) {
        SCOPED_TRACE(theme.skinName);
        EXPECT_TRUE(skins.insert(theme.skinName).second) << "skin names are told apart";
        EXPECT_TRUE(backdrops.insert(theme.backdropName).second) << "backdrop names are told apart";
        int tiles = 0, cracks = 0, props = 0, lines = 0;
        for (Transform* part : k.Object(std::string("Floor ") + theme.skinName).transform.children()) {
            const std::string& name = part->gameObject().name;
            tiles += name == "Tile";
            lines += name.starts_with("Line ");
            cracks += theme.cracks && name == std::string(theme.cracks->name) + " Crack";
            props += theme.props && name == theme.props->name;
        }
        // A checker lights every second tile of the 7 x 10 grid; props stand six a side.
        EXPECT_EQ(tiles, theme.floor.checker ? 35 : 0);
        EXPECT_EQ(lines, 8 + 11);
        EXPECT_EQ(cracks, theme.cracks ? 6 : 0);
        EXPECT_EQ(props, theme.props ? 12 : 0);
    }
}

}  // namespace td::test
