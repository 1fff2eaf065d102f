/*
 * Measures a line by decoding it one code point at a time, adding up each one's advance in the
 * face's own units and scaling the sum to layout units once at the end.
 */
#include "shell/text_width.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/utf8.h"

namespace shell {

namespace {

struct FaceWidths {
    double size;
    double units_per_em;
    double widest;
    std::span<const std::uint16_t> advances;  // in the order of text_width_codes
};

#include "shell/text_widths.inc"

const FaceWidths& widths_of(platform::Font font) {
    switch (font) {
        case platform::Font::big: return font_big_widths;
        case platform::Font::title: return font_title_widths;
        case platform::Font::heading: return font_heading_widths;
        case platform::Font::text: break;
    }
    // Also the answer for a value that matches no case.
    return font_text_widths;
}

double advance(const FaceWidths& face, char32_t code) {
    // The advances of all ranges lie end to end, so offset counts the codes of the ranges passed.
    // If the first range held 95 codes, the second's first code would be at index 95.
    std::size_t offset = 0;
    for (const auto& [first, last] : text_width_codes) {
        if (code >= first && code <= last) {
            return face.advances[offset + (code - first)];
        }
        offset += last - first + 1;
    }
    return face.widest;
}

// The code point of a valid sequence of n bytes at text[i].
char32_t code_at(std::string_view text, std::size_t i, int n) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if (n == 1) {
        return byte(0);
    }
    constexpr std::array<unsigned, 5> lead_mask{0, 0, 0x1F, 0x0F, 0x07};
    // The mask strips the length bits from the lead byte. For C3 A9, C3 leaves 3; shifted by 6
    // that is 192, and the 41 from A9 makes 233, U+00E9.
    char32_t code = byte(0) & lead_mask.at(static_cast<std::size_t>(n));
    for (std::size_t k = 1; k < static_cast<std::size_t>(n); ++k) {
        code = (code << 6U) | (byte(k) & 0x3FU);
    }
    return code;
}

}  // namespace

double text_width(platform::Font font, std::string_view text) {
    const FaceWidths& face = widths_of(font);
    double units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const int n = base::utf8_sequence(text, i);
        if (n <= 0) {
            units += face.widest;  // drawn as some replacement mark
            // Stepping a single byte lets decoding resume at the next valid sequence.
            ++i;
            continue;
        }
        units += advance(face, code_at(text, i, n));
        i += static_cast<std::size_t>(n);
    }
    return units * face.size / face.units_per_em;
}

}  // namespace shell
