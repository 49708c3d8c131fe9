// Reading the store file's rows into values: each kind of row that fits, and each
// kind that does not, which is read as missing and counted.
#include "platform/store/StoreRows.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

using namespace td;

namespace {
using Type = StoreCell::Type;

// A cell left at its defaults stands for SQL NULL.
StoreCell Null() { return {}; }
StoreCell Integer(int64_t v) { return {Type::Integer, v, 0, ""}; }
StoreCell Real(double v) { return {Type::Real, 0, v, ""}; }
// Text and Blob cells can hold the same bytes and differ only in their type, which is what lets
// the cases show that the type decides and not the content.
StoreCell Text(std::string v) { return {Type::Text, 0, 0, std::move(v)}; }
StoreCell Blob(std::string v) { return {Type::Blob, 0, 0, std::move(v)}; }
}  // namespace

// Each row is read in a list of its own, so exactly one outcome is possible: one value and nothing
// skipped, or no value and one skipped.
TEST(StoreRows, RowsThatFitGiveTheirValueAndOthersAreSkipped) {
    struct Case {
        const char* what;
        StoreRow row;
        // The value the row's key reads as; nullopt when the row is skipped.
        std::optional<StoreValue> expected;
    };
    // A row is key, integer, text. It fits when the key is text, possibly empty, and exactly one
    // of the two values is set, with the right type and within int. Nothing is converted: the text
    // "12" does not become 12. The limits are widened to int64_t before adding or subtracting 1,
    // since INT_MAX + 1 would overflow as an int. The NUL case gives its length, 3, because a
    // plain literal would end at the NUL.
    const std::vector<Case> cases = {
        {"an integer", {Text("A"), Integer(7), Null()}, 7},
        {"the smallest int", {Text("A"), Integer(INT_MIN), Null()}, INT_MIN},
        {"the largest int", {Text("A"), Integer(INT_MAX), Null()}, INT_MAX},
        {"a text", {Text("A"), Null(), Text("Blue")}, std::string("Blue")},
        {"an empty text", {Text("A"), Null(), Text("")}, std::string()},
        {"a text holding a NUL", {Text("A"), Null(), Text(std::string("a\0b", 3))}, std::string("a\0b", 3)},
        {"an empty key", {Text(""), Integer(1), Null()}, 1},
        {"a NULL key", {Null(), Integer(1), Null()}, std::nullopt},
        {"a blob key", {Blob("A"), Integer(1), Null()}, std::nullopt},
        {"an integer key", {Integer(5), Integer(1), Null()}, std::nullopt},
        {"a text where the integer goes", {Text("A"), Text("12"), Null()}, std::nullopt},
        {"a real where the integer goes", {Text("A"), Real(1.5), Null()}, std::nullopt},
        {"a blob where the integer goes", {Text("A"), Blob("\x01"), Null()}, std::nullopt},
        {"an integer past int", {Text("A"), Integer(int64_t{INT_MAX} + 1), Null()}, std::nullopt},
        {"an integer below int", {Text("A"), Integer(int64_t{INT_MIN} - 1), Null()}, std::nullopt},
        {"an integer where the text goes", {Text("A"), Null(), Integer(3)}, std::nullopt},
        {"a blob where the text goes", {Text("A"), Null(), Blob("Blue")}, std::nullopt},
        {"both values", {Text("A"), Integer(1), Text("Blue")}, std::nullopt},
        {"neither value", {Text("A"), Null(), Null()}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreRowsRead read = ReadStoreRows({c.row});
        // Asks whether a value is expected at all, so the empty text still takes this branch.
        if (c.expected) {
            EXPECT_EQ(read.skipped, 0);
            ASSERT_EQ(read.values.size(), 1u);
            EXPECT_EQ(read.values.begin()->first, c.row.key.bytes);
            EXPECT_EQ(read.values.begin()->second, *c.expected);
        } else {
            EXPECT_EQ(read.skipped, 1);
            EXPECT_TRUE(read.values.empty());
        }
    }
}

// Mixes good and bad rows in one read, so that a bad row in the middle can neither end the reading
// nor disturb its neighbours.
TEST(StoreRows, SkippedRowsLeaveTheOthersAndARepeatedKeyKeepsTheFirst) {
    std::vector<StoreRow> rows = {
        {Text("Kept"), Integer(1), Null()},
        {Null(), Null(), Text("lost")},
        {Text("Name"), Null(), Text("Red")},
        {Text("Kept"), Integer(2), Null()},
        {Text("Broken"), Blob("x"), Null()},
        {Text("Last"), Integer(3), Null()},
    };
    StoreRowsRead read = ReadStoreRows(rows);
    // The NULL key, the second "Kept" and the blob under "Broken": a repeated key counts as
    // skipped too.
    EXPECT_EQ(read.skipped, 3);
    // Compares the whole map, so an extra key would fail as well as a missing one; "Kept" is 1
    // from its first row, not 2.
    EXPECT_EQ(read.values, (StoreValues{{"Kept", 1}, {"Name", std::string("Red")}, {"Last", 3}}));
}
