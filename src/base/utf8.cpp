/*
 * Checks UTF-8 one sequence at a time and repairs text by that check. repaired_utf8 moves on by
 * what utf8_sequence returns: it copies a valid sequence, replaces a single bad byte, or stops at
 * an end that was cut short.
 */
#include "base/utf8.h"

namespace base {

// The first byte is read unchecked, so i must be below text.size().
int utf8_sequence(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) {
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        low = b == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = b == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // Only the second byte has the narrowed range. The end is tested before each byte, so E2 82 at
    // the end gives -1, but E2 41 gives 0.
    for (int k = 1; k < length; ++k) {
        const std::size_t at = i + static_cast<std::size_t>(k);
        if (at >= text.size()) {
            return -1;
        }
        const unsigned char c = byte(at);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

std::string repaired_utf8(std::string_view text) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const int length = utf8_sequence(text, i);
        if (length > 0) {
            out.append(text.substr(i, static_cast<std::size_t>(length)));
            i += static_cast<std::size_t>(length);
        } else if (length == 0) {
            out.append(replacement);
            // Moving on by one byte lets the next be judged afresh: E2 41 becomes U+FFFD and the
            // letter A.
            ++i;
        } else {
            // The sequence runs to the end of the text, so one replacement stands for all that is
            // left.
            out.append(replacement);
            break;
        }
    }
    return out;
}

}  // namespace base
