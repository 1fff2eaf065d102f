#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "ports/platform.h"

namespace platform::sdl {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

struct FontSpec {
    std::filesystem::path file;  // empty: use the fallback face
    double size = 0;             // in layout units
};

// The colours of one theme that the window draws itself, named as in palette.txt.
struct Colours {
    Rgb background{236, 236, 236};
    std::optional<Rgb> letterbox;  // none: a darker shade of the background
    Rgb ink{0, 0, 0};              // Colour::black
    Rgb bar_text{255, 255, 255};   // Colour::white
    Rgb focus_outer{15, 23, 42};
    Rgb focus_inner{255, 255, 255};
    Rgb placeholder{214, 214, 214};
    Rgb placeholder_edge{90, 90, 90};
    Rgb card{255, 255, 255};
    Rgb card_edge{120, 120, 120};
    Rgb card_text{0, 0, 0};
    Rgb entry{244, 244, 244};
    Rgb selection{176, 204, 242};
    Rgb card_button{222, 222, 222};
    Rgb card_primary{38, 104, 196};
    Rgb on_card_primary{255, 255, 255};
    Rgb card_disabled{236, 236, 236};
    Rgb card_disabled_text{160, 160, 160};

    Rgb letterbox_or_shade() const;
};

// What the renderer reads from the assets folder: palette.txt (the colours of both themes) and
// fonts/fonts.txt (a face and size for each of the four fonts). Anything missing or malformed
// keeps its default, so a half-built assets folder still draws every screen; a dark colour the
// palette lacks is the light one.
struct AssetConfig {
    std::array<Colours, 2> colours{};                 // indexed by Theme
    std::array<FontSpec, 4> fonts = default_fonts();  // indexed by Font

    const Colours& of(Theme theme) const { return colours.at(static_cast<std::size_t>(theme)); }

    static AssetConfig load(const std::filesystem::path& assets_dir);

    static std::array<FontSpec, 4> default_fonts();
    // Lines "NAME R G B" of the light theme and "dark NAME R G B" of the dark one, from the text
    // of palette.txt; names the window does not draw with are skipped.
    static std::array<Colours, 2> parse_palette(std::string_view palette);
    // Lines "FONT_NAME FILE_NAME POINT_SIZE"; files are relative to fonts_dir.
    static void parse_fonts(std::string_view text, const std::filesystem::path& fonts_dir,
                            std::array<FontSpec, 4>& fonts);
};

// The DejaVu faces that stand in for a missing font file.
std::filesystem::path fallback_font(bool bold);

}  // namespace platform::sdl
