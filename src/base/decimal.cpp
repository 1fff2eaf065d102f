#include "base/decimal.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace base {

namespace portable {

std::optional<double> parse_decimal(std::string_view text) {
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '-') {
        rest.remove_prefix(1);
    }
    // strtod takes more than from_chars does: leading blanks, a '+' and hexadecimal.
    if (rest.empty() ||
        !(std::isdigit(static_cast<unsigned char>(rest.front())) != 0 || rest.front() == '.' ||
          std::isalpha(static_cast<unsigned char>(rest.front())) != 0)) {
        return std::nullopt;
    }
    if (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        return std::nullopt;
    }
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

std::string decimal_text(double value) {
    std::array<char, 64> buf{};
    if (!std::isfinite(value)) {
        std::snprintf(buf.data(), buf.size(), "%.1g", value);
        return buf.data();
    }
    // The shortest text that reads back: every try is a long double print and parse, slow where
    // this stands in (the browser build, in the frame that saves). When any text of 15 digits or
    // fewer reads back, the value rounded to 15 digits is that text padded with zeros, so one
    // print there gives its length; only 16 and 17 digits are tried one by one.
    constexpr int most_exact = std::numeric_limits<double>::digits10;
    std::snprintf(buf.data(), buf.size(), "%.*e", most_exact - 1, value);
    if (std::strtod(buf.data(), nullptr) == value) {
        int digits = 0;
        int significant = 0;
        for (const char* c = buf.data(); *c != '\0' && *c != 'e'; ++c) {
            if (std::isdigit(static_cast<unsigned char>(*c)) != 0) {
                ++digits;
                if (*c != '0') {
                    significant = digits;
                }
            }
        }
        std::snprintf(buf.data(), buf.size(), "%.*g", std::max(significant, 1), value);
        return buf.data();
    }
    for (int digits = most_exact + 1; digits <= std::numeric_limits<double>::max_digits10;
         ++digits) {
        std::snprintf(buf.data(), buf.size(), "%.*g", digits, value);
        if (std::strtod(buf.data(), nullptr) == value) {
            break;
        }
    }
    return buf.data();
}

}  // namespace portable

#if defined(__cpp_lib_to_chars)

std::optional<double> parse_decimal(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::string decimal_text(double value) {
    std::array<char, 64> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return ec == std::errc{} ? std::string(buf.data(), end) : std::string("0");
}

#else

std::optional<double> parse_decimal(std::string_view text) {
    return portable::parse_decimal(text);
}

std::string decimal_text(double value) {
    return portable::decimal_text(value);
}

#endif

std::string rounded_text(double value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    constexpr double exact_integers = 9007199254740992.0;  // 2^53: every double beyond is whole
    std::string out = std::signbit(value) ? "-" : "";
    double magnitude = std::fabs(value);
    if (magnitude < exact_integers) {
        // The default rounding mode is to nearest, ties to even, as printf rounds.
        const auto whole = static_cast<unsigned long long>(std::nearbyint(magnitude));
        return out + std::to_string(whole);
    }
    // A whole number m * 2^e: its decimal digits, nine at a time, doubled e times.
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    constexpr int mantissa_bits = std::numeric_limits<double>::digits;
    auto mantissa = static_cast<unsigned long long>(std::ldexp(fraction, mantissa_bits));
    exponent -= mantissa_bits;
    constexpr std::uint32_t base = 1000000000;
    std::vector<std::uint32_t> limbs;  // least significant first
    while (mantissa != 0) {
        limbs.push_back(static_cast<std::uint32_t>(mantissa % base));
        mantissa /= base;
    }
    for (int i = 0; i < exponent; ++i) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t doubled = std::uint64_t{limb} * 2 + carry;
            limb = static_cast<std::uint32_t>(doubled % base);
            carry = static_cast<std::uint32_t>(doubled / base);
        }
        if (carry != 0) {
            limbs.push_back(carry);
        }
    }
    out += std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        out.append(9 - part.size(), '0');
        out += part;
    }
    return out;
}

std::string number_text(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    return decimal_text(value);
}

}  // namespace base
