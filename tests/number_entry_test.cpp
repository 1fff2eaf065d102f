/*
 * Replays key presses on NumberEntry and checks the text it shows, whether it can be confirmed,
 * and its value. The text is either empty, with no value, or a whole number from 0 to 999.
 */
#include <gtest/gtest.h>

#include <vector>

#include "device/number_entry.h"

namespace {

using platform::NumberEntry;

TEST(NumberEntry, TakesOnlySmallWholeNumbers) {
    struct Case {
        long long preset;
        const char* keys;  // digits; '<' is backspace
        const char* text;
    };
    // In 2 then "1000", the 1 replaces the selected preset, two zeros make 100, and the third zero
    // is refused because 1000 is past the limit. A preset outside the range, such as -3 or 1000,
    // starts the field empty.
    const std::vector<Case> cases{
        {2, "", "2"},       {2, "5", "5"},  // the preset is selected: typing replaces it
        {2, "50", "50"},    {2, "999", "999"}, {2, "1000", "100"},  // 1000 is past the limit
        {9, "9990", "999"}, {0, "7", "7"},     {2, "07", "7"},      // no leading zero
        {0, "0", "0"},      {2, "<", ""},                           // and a backspace clears it
        {123, "<", ""},     {123, "<<4", "4"}, {2, "34<", "3"},    {2, "34<<<", ""},
        {-3, "", ""},       {1000, "", ""},    {1000, "12", "12"},
    };
    for (const Case& c : cases) {
        NumberEntry e(c.preset);
        for (const char* k = c.keys; *k != '\0'; ++k) {
            if (*k == '<') {
                e.backspace();
            } else {
                e.type_digit(*k - '0');
            }
        }
        const std::string label = std::to_string(c.preset) + " then " + c.keys;
        EXPECT_EQ(e.text(), c.text) << label;
        EXPECT_EQ(e.can_confirm(), !e.text().empty()) << label;
        if (e.text().empty()) {
            EXPECT_FALSE(e.value()) << label;
        } else {
            EXPECT_EQ(e.value(), std::stoll(c.text)) << label;
            EXPECT_LE(*e.value(), NumberEntry::limit) << label;
        }
    }
    NumberEntry e(5);
    // A refused key must also leave the selected preset alone, so the text is still 5 afterwards.
    EXPECT_FALSE(e.type_digit(10));
    EXPECT_FALSE(e.type_digit(-1));
    EXPECT_EQ(e.text(), "5");
}

}  // namespace
