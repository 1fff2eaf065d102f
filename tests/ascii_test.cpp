#include "base/ascii.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiLower, LowersOnlyTheLettersAToZ) {
    EXPECT_EQ(base::ascii_lower("Pt_BR.UTF-8@Euro"), "pt_br.utf-8@euro");
    // The neighbours of the range, digits and signs stay; so do the bytes of other scripts.
    EXPECT_EQ(base::ascii_lower("@AZ[`az{09"), "@az[`az{09");
    EXPECT_EQ(base::ascii_lower("\xC3\x84rger \xC3\x9C"), "\xC3\x84rger \xC3\x9C");
    EXPECT_EQ(base::ascii_lower(""), "");
    EXPECT_EQ(base::ascii_lower('Q'), 'q');
    EXPECT_EQ(base::ascii_lower('\xC4'), '\xC4');
}

}  // namespace
