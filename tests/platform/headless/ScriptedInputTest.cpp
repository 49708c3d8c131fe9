/*
 * Checks that JSON touch scripts reach a stepped world on the frames they name, and that bad
 * scripts are refused with a message saying why. Parse takes the text itself, while LoadFile takes
 * a path and must turn down unsuitable files before their content matters. Both return false and
 * fill the error string on refusal, so the tests match fragments of that message.
 */
#include "platform/core/World.h"
#include "platform/headless/ScriptedInput.h"

#include <gtest/gtest.h>

using namespace td;

// The entries are listed out of order on purpose: frame 2 must still play before frame 3. The
// first Step is frame 1, so it shows no touch.
TEST(ScriptedInput, FeedsTouchesOnTheirFrames) {
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Parse(R"({"touches": [
        {"frame": 3, "id": 7, "x": 10, "y": 20, "phase": "ended"},
        {"frame": 2, "id": 7, "x": 10, "y": 20, "phase": "began"}]})", error)) << error;
    // Declared after the script, so the world is destroyed first and its pointer to the source
    // does not dangle.
    World world;
    world.AddInputSource(&script);
    world.Step(0.1);
    EXPECT_EQ(world.input().touchCount(), 0);
    world.Step(0.1);
    ASSERT_EQ(world.input().touchCount(), 1);
    EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(world.input().GetTouch(0).fingerId, 7);
    world.Step(0.1);
    EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Ended);
}

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("td-script-" + std::to_string(getpid()) + "-" + name)).string();
}
}  // namespace

TEST(ScriptedInput, RefusesNumbersThatDoNotFitWithTheEntryNamed) {
    struct Case {
        const char* entry;
        const char* expect;
    };
    // 4294967297 is 2^32 + 1, which would pass as id 1 if cut to 32 bits; 18446744073709551615
    // exceeds even a signed 64-bit integer.
    for (const Case& c : {Case{R"({"frame": 1, "id": 4294967297, "x": 1, "y": 1, "phase": "began"})", "\"id\" must be a whole number of 32 bits"},
                          Case{R"({"frame": 1, "id": -4294967297, "x": 1, "y": 1, "phase": "began"})", "32 bits"},
                          Case{R"({"frame": 1, "id": 18446744073709551615, "x": 1, "y": 1, "phase": "began"})", "32 bits"},
                          Case{R"({"frame": 1, "id": 1, "x": 1e300, "y": 1, "phase": "began"})", "within a million pixels"},
                          Case{R"({"frame": 1, "id": 1, "x": 1, "y": -2e6, "phase": "began"})", "within a million pixels"}}) {
        ScriptedInput script;
        std::string error;
        EXPECT_FALSE(script.Parse(std::string("[") + c.entry + "]", error)) << c.entry;
        EXPECT_NE(error.find("touch entry 0"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

TEST(ScriptedInput, ReadsOnlyRegularFilesOfABoundedSize) {
    ScriptedInput script;
    std::string error;
    // Too big: refused before it is read.
    std::string big = TempPath("big.json");
    {
        std::ofstream out(big);
        out << "[";
        std::string entry = R"({"frame": 1, "id": 1, "x": 1, "y": 1, "phase": "stationary"},)";
        // Counts entry bytes alone and stops only once they exceed the limit, so the file is
        // certainly too big.
        for (size_t written = 0; written <= ScriptedInput::kMaxFileBytes; written += entry.size()) out << entry;
        out << "]";
    }
    EXPECT_FALSE(script.LoadFile(big, error));
    EXPECT_NE(error.find("larger than 32 MiB"), std::string::npos) << error;
    std::filesystem::remove(big);
    // A pipe would block the game: refused without opening it.
    std::string fifo = TempPath("pipe.json");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(script.LoadFile(fifo, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    std::filesystem::remove(fifo);
    // A sound file is read.
    std::string good = TempPath("good.json");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadFile reads it.
    std::ofstream(good) << R"([{"frame": 2, "id": 3, "x": 5, "y": 6, "phase": "began"}])";
    EXPECT_TRUE(script.LoadFile(good, error)) << error;
    // The same script refused two files above, so a count of one also shows they left no events
    // behind.
    EXPECT_EQ(script.events().size(), 1u);
    std::filesystem::remove(good);
}
