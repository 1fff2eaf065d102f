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

// What the renderer reads from the assets folder: palette.txt (the background) and fonts/fonts.txt
// (a face and size for each of the four fonts). Anything missing or malformed keeps its default, so
// a half-built assets folder still draws every screen.
struct AssetConfig {
    static constexpr Rgb default_background{236, 236, 236};

    Rgb background = default_background;
    std::array<FontSpec, 4> fonts = default_fonts();  // indexed by Font

    static AssetConfig load(const std::filesystem::path& assets_dir);

    static std::array<FontSpec, 4> default_fonts();
    // "background R G B" from the text of palette.txt.
    static std::optional<Rgb> parse_background(std::string_view palette);
    // Lines "FONT_NAME FILE_NAME POINT_SIZE"; files are relative to fonts_dir.
    static void parse_fonts(std::string_view text, const std::filesystem::path& fonts_dir,
                            std::array<FontSpec, 4>& fonts);
};

// The DejaVu faces that stand in for a missing font file.
std::filesystem::path fallback_font(bool bold);

}  // namespace platform::sdl
