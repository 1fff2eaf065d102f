#include "base/decimal.h"

#include "base/calendar_date.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::uint64_t bits(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The browser build reads with the portable form; a file must read the same there as here.
TEST(Decimal, PortableReadingAgreesWithTheStandardOne) {
    const std::vector<const char*> texts{
        "0", "-0", "1", "20444.375", "20444.3958333333", "1e5", "1E-5", ".5", "5.", "-.5", "-", "",
        "+1", " 1", "1 ", "\t1", "0x10", "-0x1", "0X1p3", "inf", "-inf", "Infinity", "nan",
        "nan(12)", "1e400", "-1e400", "1e", "1e+", "1.5.2", "--1", "abc", ".", "e5", "1,5", "0.1",
        "123456789012345678901234567890", "00012", "1e-300", "9.99", "1_000",
        // halfway between doubles, the ends of the range
        "9007199254740993", "9007199254740995",
        "1.00000000000000011102230246251565404236316680908203125", "2.2250738585072014e-308",
        "2.2250738585072011e-308", "4.9e-324", "1e-400", "1.7976931348623157e308",
        "1.7976931348623159e308", "0e999999", "1e999999",
        "0.000000000000000000000000000000000000001e39", "INF", "NaN", "nan(abc_1)", "nan(", "infx",
        "1e+5", "1.e2"};
    // And what the app writes: random doubles as their 17 digits and as shorter texts.
    std::vector<std::string> written;
    std::mt19937_64 gen(3);
    std::uniform_int_distribution<std::uint64_t> any_bits;
    for (int i = 0; i < 300; ++i) {
        double v = 0;
        const std::uint64_t b = any_bits(gen);
        std::memcpy(&v, &b, sizeof v);
        std::array<char, 64> buf{};
        for (const int digits : {17, 9, 3}) {
            std::snprintf(buf.data(), buf.size(), "%.*g", digits, v);
            written.emplace_back(buf.data());
        }
    }
    std::vector<const char*> all(texts);
    for (const std::string& w : written) {
        all.push_back(w.c_str());
    }
    for (const char* t : all) {
        const auto standard = base::parse_decimal(t);
        const auto portable = base::portable::parse_decimal(t);
        ASSERT_EQ(standard.has_value(), portable.has_value()) << '"' << t << '"';
        if (standard && !std::isnan(*standard)) {
            EXPECT_EQ(bits(*standard), bits(*portable)) << '"' << t << '"';
        }
    }
}

TEST(Decimal, PortableWritingIsShortestAndReadsBack) {
    // Date-times as the app stores them: days since 1970 with a fraction of a day.
    const std::vector<double> values{0.5,  20444.375, 20444.0 + 1.0 / 3,     0.1, -2.25,
                                     1e-7, 1e21,      1.7976931348623157e308};
    for (double v : values) {
        EXPECT_EQ(base::portable::decimal_text(v), base::decimal_text(v)) << v;
    }
    // Subnormals read back, though 15 digits are not their shortest.
    for (const double v : {5e-324, -1e-310}) {
        EXPECT_EQ(base::parse_decimal(base::portable::decimal_text(v)), v);
        EXPECT_EQ(base::portable::parse_decimal(base::portable::decimal_text(v)), v);
    }
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> days(0, 50000);
    for (int i = 0; i < 2000; ++i) {
        const double v = days(gen);
        const auto back = base::parse_decimal(base::portable::decimal_text(v));
        ASSERT_TRUE(back) << v;
        EXPECT_EQ(bits(*back), bits(v)) << base::portable::decimal_text(v);
        EXPECT_LE(base::portable::decimal_text(v).size(), base::decimal_text(v).size()) << v;
    }
    // The shortest %g text that reads back, found digit by digit; the portable writer finds it
    // in fewer tries. Values with short texts: days to the thousandth, tiny, huge and whole ones.
    const auto first_that_reads_back = [](double v) {
        std::array<char, 64> buf{};
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(buf.data(), buf.size(), "%.*g", digits, v);
            if (std::strtod(buf.data(), nullptr) == v) {
                break;
            }
        }
        return std::string(buf.data());
    };
    std::uniform_int_distribution<long long> thousandths(1, 50000000);
    std::uniform_int_distribution<int> exponent(-300, 300);
    for (int i = 0; i < 2000; ++i) {
        const double day = static_cast<double>(thousandths(gen)) / 1000;
        const double scaled = 1.25 * std::pow(10.0, exponent(gen));
        for (double v : {day, -day, scaled, days(gen)}) {
            EXPECT_EQ(base::portable::decimal_text(v), first_that_reads_back(v)) << v;
        }
    }
}

}  // namespace

namespace {

// The one writer of numbers for the save file, the reminders and the transcript.
TEST(Decimal, NumberTextWritesWholeNumbersPlainAndDateTimesExactly) {
    EXPECT_EQ(base::number_text(0), "0");
    EXPECT_EQ(base::number_text(-0.0), "0");
    EXPECT_EQ(base::number_text(112), "112");
    EXPECT_EQ(base::number_text(-7), "-7");
    EXPECT_EQ(base::number_text(20000), "20000");  // a date-time on the stroke of midnight UTC
    EXPECT_EQ(base::number_text(20444.375), "20444.375");
    // A date-time to the second (and far finer) comes back as the same double.
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> days(0, 80000);
    for (int i = 0; i < 1000; ++i) {
        const double t = days(random);
        const auto back = base::parse_decimal(base::number_text(t));
        ASSERT_TRUE(back.has_value()) << base::number_text(t);
        EXPECT_EQ(bits(*back), bits(t)) << base::number_text(t);
    }
    // Not finite stays not finite, which the save file's reader refuses.
    for (const double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        const auto back = base::parse_decimal(base::number_text(v));
        EXPECT_TRUE(!back || !std::isfinite(*back)) << v;
    }
}

// The browser build rounds for the screens without printf; it must write what printf writes.
TEST(Decimal, RoundedTextIsPrintfsWholeNumber) {
    std::vector<double> values{0,
                               -0.0,
                               0.4,
                               0.5,
                               1.5,
                               2.5,
                               -0.5,
                               -2.5,
                               999.5,
                               1e15,
                               4503599627370495.5,
                               9007199254740993.0,
                               1e21,
                               -1e22,
                               1.7976931348623157e308,
                               2.2e-308};
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> counts(-5000, 5000);
    std::uniform_int_distribution<int> exponent(0, 308);
    for (int i = 0; i < 500; ++i) {
        values.push_back(counts(gen));
        values.push_back(std::ldexp(1.0, exponent(gen)) * 1.37);
    }
    std::array<char, 400> buf{};
    for (const double v : values) {
        std::snprintf(buf.data(), buf.size(), "%.0f", v);
        EXPECT_EQ(base::rounded_text(v), buf.data()) << v;
    }
}

TEST(Decimal, IsoDatesArePaddedAsPrintfPadsThem) {
    for (const base::CalendarDate d :
         {base::CalendarDate{3, 1, 2027}, base::CalendarDate{31, 12, 999},
          base::CalendarDate{1, 1, 5}, base::CalendarDate{9, 7, 12345},
          base::CalendarDate{1, 1, -5}}) {
        std::array<char, 32> buf{};
        std::snprintf(buf.data(), buf.size(), "%04d-%02d-%02d", d.year, d.month, d.day);
        EXPECT_EQ(base::iso_date_text(d), buf.data());
    }
}

}  // namespace
