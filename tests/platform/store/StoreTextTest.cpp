// The store's values as one text: what is written reads back the same, a change set
// applies as a flush would, and a text that cannot be read whole gives nothing.
#include "platform/store/StoreText.h"

#include <gtest/gtest.h>

namespace td {

// A round trip through text and back, over the values hardest to carry: the lowest int, quotes, a
// non-ASCII letter, an angle bracket and an empty string.
TEST(StoreText, WrittenValuesReadBackTheSame) {
    // The lowest int is written as a subtraction because 2147483648 alone does not fit an int, so
    // its negation would have a wider type.
    StoreValues values{{"Coins", 250}, {"Lowest", -2147483647 - 1}, {"Name", std::string("Zoë \"Z\" <3")}, {"Empty", std::string()}};
    StoreValues back;
    std::string error;
    ASSERT_TRUE(StoreValuesFromText(StoreValuesToText(values), back, error)) << error;
    EXPECT_EQ(back, values);
}

TEST(StoreText, ChangesApplyAsAFlushWould) {
    StoreValues values{{"Keep", 1}, {"Gone", 2}, {"Changed", std::string("old")}};
    StoreChanges changes;
    // A write without a value removes its key, which is why "Gone" is missing from the result
    // while the untouched "Keep" stays.
    changes.writes.emplace("Gone", std::nullopt);
    changes.writes.emplace("Changed", StoreValue(7));
    changes.writes.emplace("New", StoreValue(std::string("n")));
    ApplyStoreChanges(changes, values);
    EXPECT_EQ(values, (StoreValues{{"Keep", 1}, {"Changed", 7}, {"New", std::string("n")}}));

    StoreChanges reset;
    // The clear comes before the writes, so all three earlier values go and "After" survives.
    reset.clearFirst = true;
    reset.writes.emplace("After", StoreValue(3));
    ApplyStoreChanges(reset, values);
    EXPECT_EQ(values, (StoreValues{{"After", 3}}));
}

TEST(StoreText, UnreadableTextsGiveNothing) {
    // The last two texts put a good "A" before a bad "B" (3000000000 is above the int limit of
    // 2147483647), so a reader that stored values as it went would be caught.
    const char* const kTexts[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"values": {"A": 1}})",
        R"({"format": 2, "values": {"A": 1}})",
        R"({"format": 1})",
        R"({"format": 1, "values": {"A": 1.5}})",
        R"({"format": 1, "values": {"A": true}})",
        R"({"format": 1, "values": {"A": 1, "B": 3000000000}})",
        R"({"format": 1, "values": {"A": 1, "B": [1]}})",
    };
    for (const char* text : kTexts) {
        StoreValues values{{"Before", 1}};
        std::string error;
        EXPECT_FALSE(StoreValuesFromText(text, values, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(values, (StoreValues{{"Before", 1}})) << "a refused text must leave the values as they were: " << text;
    }
}

}  // namespace td
