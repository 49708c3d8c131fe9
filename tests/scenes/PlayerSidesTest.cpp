// The two players' sides of the battle screens: every piece of the second
// player's (HUD, ready-up, countdown, round card, pause) is the first player's
// turned half round about the screen's centre, not mirrored, on a portrait
// phone, a landscape desktop and a square window alike; and what both read at
// the end of the match is there once on each side.
#include "tests/match/MatchKit.h"

#include <functional>
#include <map>
#include <string>

namespace td::test {

namespace {

struct Screen {
    int width, height;
};
constexpr Screen kScreens[] = {{1080, 1920}, {1280, 720}, {720, 1280}, {900, 900}};

std::array<Vec2, 4> Corners(MatchKit& k, GameObject& go) {
    return go.GetComponent<RectTransform>()->ScreenCorners(k.world.input().screenWidth, k.world.input().screenHeight);
}

// Every object of the subtree that has a rect, by its path of names below the
// root with the player's number taken out ("P1 Name" and "P2 Name" are one piece).
std::map<std::string, GameObject*> RectsUnder(GameObject& root) {
    std::map<std::string, GameObject*> out;
    auto plain = [](std::string name) {
        for (const char* number : {"P1", "P2"})
            for (size_t at = name.find(number); at != std::string::npos; at = name.find(number)) name.replace(at, 2, "P?");
        return name;
    };
    std::function<void(GameObject&, const std::string&)> walk = [&](GameObject& go, const std::string& path) {
        if (go.GetComponent<RectTransform>()) out[path] = &go;
        for (Transform* child : go.transform.children()) walk(child->gameObject(), path + "/" + plain(child->gameObject().name));
    };
    walk(root, "");
    return out;
}

// `second`'s subtree is `first`'s turned half round: piece by piece, each corner
// lands where the matching corner of the first, turned about the screen's
// centre, lies. `onlyInFirst` names a piece the first has alone.
void ExpectTurnedHalfRound(MatchKit& k, GameObject& first, GameObject& second, const char* onlyInFirst = nullptr) {
    const float w = static_cast<float>(k.world.input().screenWidth), h = static_cast<float>(k.world.input().screenHeight);
    auto a = RectsUnder(first), b = RectsUnder(second);
    if (onlyInFirst) {
        EXPECT_EQ(a.erase(std::string("/") + onlyInFirst), 1u) << onlyInFirst;
    }
    ASSERT_EQ(a.size(), b.size()) << first.name << " and " << second.name << " are built alike";
    for (auto& [path, piece] : a) {
        auto twin = b.find(path);
        ASSERT_NE(twin, b.end()) << path;
        auto ca = Corners(k, *piece), cb = Corners(k, *twin->second);
        for (size_t c = 0; c < 4; ++c) {
            Vec2 turned(w - ca[c].x, h - ca[c].y);
            EXPECT_NEAR(cb[c].x, turned.x, 0.01f) << first.name << path << " corner " << c;
            EXPECT_NEAR(cb[c].y, turned.y, 0.01f) << first.name << path << " corner " << c;
        }
    }
}

}  // namespace

TEST(PlayerSides, EachOfTheSecondPlayersPiecesIsTheFirstPlayersTurnedHalfRound) {
    const std::pair<const char*, const char*> pairs[] = {
        {"P1 HUD", "P2 HUD"},                       // bars, pips, legends, markers and clock
        {"P1 Ready Label", "P2 Ready Label"},       {"P1 Ready Text", "P2 Ready Text"},
        {"P1 Countdown", "P2 Countdown"},           {"P1 Pad Ready", "P2 Pad Ready"},
        {"Round Card P1", "Round Card P2"},         {"P1 Pause Label", "P2 Pause Label"},
        {"P1 Resume Hint", "P2 Resume Hint"},       {"P1 Pad Resume", "P2 Pad Resume"},
        {"Winner Side", "Winner Side Turned"},      {"Match Menu Buttons", "Match Menu Buttons Turned"},
    };
    MatchKit k;
    for (const Screen& screen : kScreens) {
        k.world.input().screenWidth = screen.width;
        k.world.input().screenHeight = screen.height;
        for (auto [first, second] : pairs) {
            SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << " " << first);
            // The flashing header is the near side's alone; the steady names are on both.
            bool winnerSide = std::string(first) == "Winner Side";
            ExpectTurnedHalfRound(k, k.Object(first), k.Object(second), winnerSide ? "Winner Header" : nullptr);
        }
    }
}

TEST(PlayerSides, TheCardsStayTurnedHalfRoundWhileTheySlide) {
    MatchKit k;
    k.Tap("P1 Pad Ready");
    k.Tap("P2 Pad Ready");
    k.StepGame(ReadyUpController::kCountdownSeconds + 0.1);
    // Hidden, sliding in and shown: each frame the two cards are each other turned.
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        ExpectTurnedHalfRound(k, k.Object("Round Card P1"), k.Object("Round Card P2"));
        k.Step();
    }
}

TEST(PlayerSides, EachReadyPadSitsAtItsPlayersRightHandAndTheResumePadAtTheLeft) {
    MatchKit k;
    const float w = static_cast<float>(k.world.input().screenWidth), h = static_cast<float>(k.world.input().screenHeight);
    // The first player sits at the bottom edge: their right is the screen's right.
    Vec2 readyP1 = k.CentreOf(k.Object("P1 Pad Ready")), resumeP1 = k.CentreOf(k.Object("P1 Pad Resume"));
    EXPECT_GT(readyP1.x, w / 2);
    EXPECT_LT(resumeP1.x, w / 2);
    EXPECT_LT(readyP1.y, h / 2);
    // The second sits at the top edge, facing them: their right is the screen's left.
    Vec2 readyP2 = k.CentreOf(k.Object("P2 Pad Ready")), resumeP2 = k.CentreOf(k.Object("P2 Pad Resume"));
    EXPECT_LT(readyP2.x, w / 2);
    EXPECT_GT(resumeP2.x, w / 2);
    EXPECT_GT(readyP2.y, h / 2);
    // And readying up by the pads where they now are still starts the match.
    k.Tap("P1 Pad Ready");
    k.Tap("P2 Pad Ready");
    EXPECT_TRUE(k.ready().countdownStarted);
}

TEST(PlayerSides, TheEndOfTheMatchReadsUprightForBothPlayersWhoeverWins) {
    for (int winner : {1, 2}) {
        SCOPED_TRACE(winner);
        MatchKit k;
        k.PlayToTheEnd(winner);
        k.StepReal(1.05);
        ASSERT_TRUE(k.Active("Match Menu"));
        const float h = static_cast<float>(k.world.input().screenHeight);
        // One side on each half, upright for the player there: its text runs
        // along the bottom edge (right) for the first player, the other way for the second.
        for (const char* side : {"Winner Side", "Winner Side Turned", "Match Menu Buttons", "Match Menu Buttons Turned"}) {
            auto c = Corners(k, k.Object(side));
            Vec2 centre = (c[0] + c[2]) * 0.5f;
            bool lowerHalf = centre.y < h / 2;
            Vec2 along = c[1] - c[0];  // the text's direction
            EXPECT_EQ(along.x > 0, lowerHalf) << side << " reads for the player on its half";
        }
        EXPECT_EQ(k.wc().winnerNames.size(), 2u);
        for (auto& name : k.wc().winnerNames) EXPECT_EQ(name->text, winner == 1 ? "P1" : "P2");
    }
}

}  // namespace td::test
