#include "base/decimal.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace base {

namespace portable {

namespace {

// Whole numbers of any size, for the exact conversions below: 32 bits a limb, least significant
// first. The browser build's library converts through long double and printf; these take a few
// hundred bytes instead, and the numbers the app keeps are short.
using Limbs = std::vector<std::uint32_t>;

void trim(Limbs& a) {
    while (!a.empty() && a.back() == 0) {
        a.pop_back();
    }
}

void multiply_add(Limbs& a, std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : a) {
        const std::uint64_t v = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(v);
        carry = v >> 32U;
    }
    if (carry != 0) {
        a.push_back(static_cast<std::uint32_t>(carry));
    }
}

int bit_length(const Limbs& a) {
    if (a.empty()) {
        return 0;
    }
    int bits = 32 * static_cast<int>(a.size() - 1);
    for (std::uint32_t top = a.back(); top != 0; top >>= 1U) {
        ++bits;
    }
    return bits;
}

bool bit(const Limbs& a, int n) {
    const auto limb = static_cast<std::size_t>(n / 32);
    return limb < a.size() && ((a[limb] >> static_cast<unsigned>(n % 32)) & 1U) != 0;
}

Limbs shifted_left(const Limbs& a, int bits) {
    Limbs out(static_cast<std::size_t>(bits / 32), 0);
    const auto shift = static_cast<unsigned>(bits % 32);
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : a) {
        out.push_back(shift == 0 ? limb : (limb << shift) | carry);
        carry = shift == 0 ? 0 : limb >> (32U - shift);
    }
    if (carry != 0) {
        out.push_back(carry);
    }
    trim(out);
    return out;
}

int compare(const Limbs& a, const Limbs& b) {
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

void subtract(Limbs& a, const Limbs& b) {  // a >= b
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t v = std::int64_t{a[i]} - borrow - (i < b.size() ? std::int64_t{b[i]} : 0);
        borrow = v < 0 ? 1 : 0;
        a[i] = static_cast<std::uint32_t>(v + (borrow << 32U));
    }
    trim(a);
}

Limbs power_of_ten(int n) {
    Limbs p{1};
    for (; n > 0; --n) {
        multiply_add(p, 10, 0);
    }
    return p;
}

// The nearest double to n * 2^shift, ties to even; infinity past the largest, zero below the
// smallest. sticky: there is more below n's last bit than nothing.
double nearest(const Limbs& n, int shift, bool sticky) {
    constexpr int precision = std::numeric_limits<double>::digits;                         // 53
    constexpr int least_exponent = std::numeric_limits<double>::min_exponent - precision;  // -1074
    const int length = bit_length(n);
    if (length == 0) {
        return 0;
    }
    // The bits kept: 53, fewer where the value falls among the subnormals.
    const int lowest_kept = std::max(length - precision, least_exponent - shift);
    std::uint64_t kept = 0;
    for (int b = length - 1; b >= std::max(lowest_kept, 0); --b) {
        kept = (kept << 1U) | (bit(n, b) ? 1U : 0U);
    }
    if (lowest_kept < 0) {
        kept <<= static_cast<unsigned>(-lowest_kept);
    } else if (lowest_kept > 0) {
        const bool half = bit(n, lowest_kept - 1);
        bool below = sticky;
        for (int b = 0; b < lowest_kept - 1 && !below; ++b) {
            below = bit(n, b);
        }
        if (half && (below || (kept & 1U) != 0)) {
            ++kept;
        }
    }
    return std::ldexp(static_cast<double>(kept), lowest_kept + shift);
}

// digits * 10^exponent, to the nearest double.
double decimal_value(const std::string& digits, int exponent) {
    Limbs n;
    for (const char c : digits) {
        multiply_add(n, 10, static_cast<std::uint32_t>(c - '0'));
    }
    trim(n);
    if (n.empty()) {
        return 0;
    }
    if (exponent >= 0) {
        for (int i = 0; i < exponent; ++i) {
            multiply_add(n, 10, 0);
        }
        return nearest(n, 0, false);
    }
    // n / 10^-exponent, with enough bits of quotient for the rounding and a sticky remainder.
    const Limbs divisor = power_of_ten(-exponent);
    const int extra = std::max(0, bit_length(divisor) - bit_length(n)) + 64;
    Limbs remainder = shifted_left(n, extra);
    Limbs quotient;
    for (int b = bit_length(remainder) - bit_length(divisor); b >= 0; --b) {
        const Limbs part = shifted_left(divisor, b);
        if (compare(remainder, part) >= 0) {
            subtract(remainder, part);
            const auto limb = static_cast<std::size_t>(b / 32);
            if (quotient.size() <= limb) {
                quotient.resize(limb + 1, 0);
            }
            quotient[limb] |= 1U << static_cast<unsigned>(b % 32);
        }
    }
    trim(quotient);
    return nearest(quotient, -extra, !remainder.empty());
}

bool same_letters(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) {
            return false;
        }
    }
    return true;
}

// The exact decimal digits of a finite, non-zero magnitude, and the power of ten of the first.
struct Expansion {
    std::string digits;
    int exponent = 0;
};

Expansion expand(double magnitude) {
    int binary = 0;
    const double fraction = std::frexp(magnitude, &binary);
    constexpr int precision = std::numeric_limits<double>::digits;
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, precision));
    binary -= precision;
    // m * 2^b is m * 5^-b / 10^-b when b < 0: the digits of m * 5^-b, the point moved.
    Limbs n{static_cast<std::uint32_t>(mantissa), static_cast<std::uint32_t>(mantissa >> 32U)};
    trim(n);
    for (int i = 0; i < binary; ++i) {
        multiply_add(n, 2, 0);
    }
    for (int i = 0; i < -binary; ++i) {
        multiply_add(n, 5, 0);
    }
    std::string digits;
    while (!n.empty()) {  // nine digits at a time, least significant first
        std::uint64_t remainder = 0;
        for (std::size_t i = n.size(); i-- > 0;) {
            const std::uint64_t v = (remainder << 32U) | n[i];
            n[i] = static_cast<std::uint32_t>(v / 1000000000U);
            remainder = v % 1000000000U;
        }
        trim(n);
        for (int d = 0; d < 9 && (!n.empty() || remainder != 0); ++d) {
            digits += static_cast<char>('0' + remainder % 10);
            remainder /= 10;
        }
    }
    std::reverse(digits.begin(), digits.end());
    const int point = static_cast<int>(digits.size()) + std::min(binary, 0);
    return {digits, point - 1};
}

// The expansion rounded to count significant digits, ties to even, as printf rounds.
Expansion rounded(const Expansion& exact, int count) {
    const auto n = static_cast<std::size_t>(count);
    if (exact.digits.size() <= n) {
        return {exact.digits + std::string(n - exact.digits.size(), '0'), exact.exponent};
    }
    Expansion out{exact.digits.substr(0, n), exact.exponent};
    const char next = exact.digits[n];
    const bool beyond = exact.digits.find_first_not_of('0', n + 1) != std::string::npos;
    const bool odd = ((out.digits.back() - '0') % 2) != 0;
    if (next > '5' || (next == '5' && (beyond || odd))) {
        std::size_t i = n;
        while (i > 0 && out.digits[i - 1] == '9') {
            out.digits[--i] = '0';
        }
        if (i == 0) {
            out.digits.insert(out.digits.begin(), '1');
            out.digits.pop_back();
            ++out.exponent;
        } else {
            ++out.digits[i - 1];
        }
    }
    return out;
}

// As printf's %.Pg with P the number of digits given: plain below P digits before the point and
// down to 1e-4, else d.ddde+XX; trailing zeros dropped.
std::string g_text(bool negative, Expansion e) {
    const int precision = static_cast<int>(e.digits.size());
    const std::size_t last = e.digits.find_last_not_of('0');
    e.digits.resize(last == std::string::npos ? 1 : last + 1);
    std::string out = negative ? "-" : "";
    if (e.exponent < precision && e.exponent >= -4) {
        if (e.exponent < 0) {
            out += "0." + std::string(static_cast<std::size_t>(-(e.exponent + 1)), '0') + e.digits;
        } else {
            const std::size_t whole = static_cast<std::size_t>(e.exponent) + 1;
            std::string digits = e.digits;
            if (digits.size() < whole) {
                digits.append(whole - digits.size(), '0');
            }
            out += digits.substr(0, whole);
            if (digits.size() > whole) {
                out += "." + digits.substr(whole);
            }
        }
        return out;
    }
    out += e.digits.substr(0, 1);
    if (e.digits.size() > 1) {
        out += "." + e.digits.substr(1);
    }
    const int magnitude = std::abs(e.exponent);
    out += e.exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) {
        out += '0';
    }
    return out + std::to_string(magnitude);
}

}  // namespace

std::optional<double> parse_decimal(std::string_view text) {
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (negative) {
        rest.remove_prefix(1);
    }
    const double sign = negative ? -1.0 : 1.0;
    // What strtod takes in words: infinity and not-a-number, any case.
    if (same_letters(rest, "inf") || same_letters(rest, "infinity")) {
        return sign * std::numeric_limits<double>::infinity();
    }
    if (rest.size() >= 3 && same_letters(rest.substr(0, 3), "nan")) {
        std::string_view tail = rest.substr(3);
        const bool plain = tail.empty();
        const bool payload =
            tail.size() >= 2 && tail.front() == '(' && tail.back() == ')' &&
            std::all_of(tail.begin() + 1, tail.end() - 1, [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
            });
        if (plain || payload) {
            return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
        }
        return std::nullopt;
    }
    // Digits with at most one point among them, at least one digit, then perhaps an exponent.
    std::string digits;
    int point = -1;
    std::size_t i = 0;
    for (; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '.' && point < 0) {
            point = static_cast<int>(digits.size());
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            digits += c;
        } else {
            break;
        }
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    long long exponent = 0;
    if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
        std::size_t j = i + 1;
        const bool below = j < rest.size() && rest[j] == '-';
        if (j < rest.size() && (rest[j] == '-' || rest[j] == '+')) {
            ++j;
        }
        if (j == rest.size() || std::isdigit(static_cast<unsigned char>(rest[j])) == 0) {
            return std::nullopt;  // "1e": strtod stops before the e, leaving it unread
        }
        for (; j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j])) != 0; ++j) {
            exponent = std::min(exponent * 10 + (rest[j] - '0'), 100000LL);
        }
        exponent = below ? -exponent : exponent;
        i = j;
    }
    if (i != rest.size()) {
        return std::nullopt;
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return sign * 0.0;
    }
    exponent -= static_cast<long long>(digits.size()) -
                (point < 0 ? static_cast<long long>(digits.size()) : point);
    const std::size_t last = digits.find_last_not_of('0');
    exponent += static_cast<long long>(digits.size() - 1 - last);
    digits = digits.substr(first, last + 1 - first);
    // Far out of range either way: what strtod calls a range error.
    const long long magnitude = exponent + static_cast<long long>(digits.size());
    if (magnitude > 310 || magnitude < -330) {
        return std::nullopt;
    }
    const double value = decimal_value(digits, static_cast<int>(exponent));
    if (std::isinf(value) || value == 0) {
        return std::nullopt;  // overflow, or underflow to nothing
    }
    return sign * value;
}

std::string decimal_text(double value) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    const bool negative = std::signbit(value);
    if (value == 0) {
        return negative ? "-0" : "0";
    }
    // The shortest %g text that reads back, as the library's would be found: when 15 digits read
    // back, that text without its trailing zeros; else 16, else 17.
    const Expansion exact = expand(std::fabs(value));
    const auto reads_back = [&](const Expansion& e) {
        const int scale = e.exponent - static_cast<int>(e.digits.size()) + 1;
        return decimal_value(e.digits, scale) == std::fabs(value);
    };
    constexpr int most_exact = std::numeric_limits<double>::digits10;
    const Expansion fifteen = rounded(exact, most_exact);
    if (reads_back(fifteen)) {
        const std::size_t last = fifteen.digits.find_last_not_of('0');
        return g_text(negative,
                      rounded(exact, static_cast<int>(last == std::string::npos ? 1 : last + 1)));
    }
    Expansion e = rounded(exact, most_exact + 1);
    if (!reads_back(e)) {
        e = rounded(exact, std::numeric_limits<double>::max_digits10);
    }
    return g_text(negative, e);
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
