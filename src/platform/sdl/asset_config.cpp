/*
 * Reads the background colour and the fonts from line-based text, over built-in defaults. load
 * starts with a config that already holds the defaults and replaces only what parses, so a bad
 * line costs just its own setting. The two parsers treat repeats differently: the first valid
 * background wins, but the last valid line for a font does.
 */
#include "platform/sdl/asset_config.h"

#include <cmath>
#include <sstream>
#include <string>

#include "base/line_fields.h"

namespace platform::sdl {

namespace {

constexpr std::array<Font, 4> all_fonts{Font::big, Font::title, Font::heading, Font::text};
constexpr double largest_font = 400;

}  // namespace

std::filesystem::path fallback_font(bool bold) {
    const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
    return dir / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

std::array<FontSpec, 4> AssetConfig::default_fonts() {
    // Listed in the order of Font's enumerators, because parse_fonts uses the enumerator as the
    // index.
    return {{{{}, 150}, {{}, 44}, {{}, 34}, {{}, 26}}};
}

std::optional<Rgb> AssetConfig::parse_background(std::string_view palette) {
    std::istringstream in{std::string(palette)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        int r = -1;
        int g = -1;
        int b = -1;
        // Read as int, since a stream would take a uint8_t as a character, and so that 256 is
        // caught below instead of wrapping to 0 in the cast.
        if (!(words >> key) || key != "background" || !(words >> r >> g >> b)) {
            continue;
        }
        if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) {
            continue;
        }
        return Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                   static_cast<std::uint8_t>(b)};
    }
    return std::nullopt;
}

void AssetConfig::parse_fonts(std::string_view text, const std::filesystem::path& fonts_dir,
                              std::array<FontSpec, 4>& fonts) {
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        std::string file;
        double size = 0;
        if (!(words >> name >> file >> size) || !std::isfinite(size) || size <= 0 ||
            size > largest_font) {
            continue;
        }
        for (Font f : all_fonts) {
            // A name that matches no font changes nothing.
            if (font_name(f) == name) {
                fonts.at(static_cast<std::size_t>(f)) = {fonts_dir / file, size};
            }
        }
    }
}

AssetConfig AssetConfig::load(const std::filesystem::path& assets_dir) {
    AssetConfig config;
    if (auto bg = parse_background(base::read_whole_file(assets_dir / "palette.txt"))) {
        config.background = *bg;
    }
    parse_fonts(base::read_whole_file(assets_dir / "fonts" / "fonts.txt"), assets_dir / "fonts",
                config.fonts);
    return config;
}

}  // namespace platform::sdl
