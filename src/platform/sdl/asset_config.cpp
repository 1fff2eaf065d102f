/*
 * Turns the two text files of the assets folder into colours and fonts for the renderer. load
 * starts from a config full of defaults, and the parsers overwrite an entry only when a line is
 * complete and in range, so a bad line costs just that one setting. Colours are looked up by name
 * through a table of member pointers, fonts through font_name.
 */
#include "platform/sdl/asset_config.h"

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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
    // The sizes stand in Font order, as the array is indexed by it. An empty file path selects the
    // fallback face.
    return {{{{}, 150}, {{}, 44}, {{}, 34}, {{}, 26}}};
}

Rgb Colours::letterbox_or_shade() const {
    if (letterbox) {
        return *letterbox;
    }
    // The product is computed as int, so it cannot overflow a byte: 236 gives 708 / 4 = 177.
    const auto shade = [](std::uint8_t c) { return static_cast<std::uint8_t>(c * 3 / 4); };
    return {shade(background.r), shade(background.g), shade(background.b)};
}

namespace {

struct Named {
    std::string_view name;
    Rgb Colours::*colour;
};
// A new colour in Colours needs an entry here before the palette can set it, and the array size
// has to grow with it.
constexpr std::array<Named, 17> named_colours{{
    {"background", &Colours::background},
    {"ink", &Colours::ink},
    {"bar_text", &Colours::bar_text},
    {"focus_outer", &Colours::focus_outer},
    {"focus_inner", &Colours::focus_inner},
    {"placeholder", &Colours::placeholder},
    {"placeholder_edge", &Colours::placeholder_edge},
    {"card", &Colours::card},
    {"card_edge", &Colours::card_edge},
    {"card_text", &Colours::card_text},
    {"entry", &Colours::entry},
    {"selection", &Colours::selection},
    {"card_button", &Colours::card_button},
    {"card_primary", &Colours::card_primary},
    {"on_card_primary", &Colours::on_card_primary},
    {"card_disabled", &Colours::card_disabled},
    {"card_disabled_text", &Colours::card_disabled_text},
}};

void set_colour(Colours& colours, std::string_view name, Rgb value) {
    // letterbox is an optional, so its member pointer has another type and cannot sit in the
    // table. A name found in neither place is ignored.
    if (name == "letterbox") {
        colours.letterbox = value;
        return;
    }
    for (const Named& n : named_colours) {
        if (n.name == name) {
            colours.*n.colour = value;
        }
    }
}

}  // namespace

// Lines are collected per theme first and applied afterwards, so a dark line may stand above the
// light ones in the file. When a name is repeated within a theme, the last line wins.
std::array<Colours, 2> AssetConfig::parse_palette(std::string_view palette) {
    std::array<Colours, 2> out{};
    // The dark lines come after the light ones; until one names a colour it is the light one.
    std::array<std::vector<std::pair<std::string, Rgb>>, 2> lines;
    std::istringstream in{std::string(palette)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) {
            continue;
        }
        std::size_t theme = 0;
        if (name == theme_name(Theme::dark)) {
            theme = 1;
            if (!(words >> name)) {
                continue;
            }
        }
        int r = -1;
        int g = -1;
        int b = -1;
        // Reading into int lets 256 or -1 be seen and refused; a byte would wrap or be read as a
        // character.
        if (!(words >> r >> g >> b) || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) {
            continue;
        }
        lines.at(theme).emplace_back(name,
                                     Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                         static_cast<std::uint8_t>(b)});
    }
    for (const auto& [name, value] : lines[0]) {
        set_colour(out[0], name, value);
    }
    // Dark starts as a copy of the finished light theme, which is how missing dark colours are
    // inherited. The copy has to come after the light loop and before the dark one.
    out[1] = out[0];
    for (const auto& [name, value] : lines[1]) {
        set_colour(out[1], name, value);
    }
    return out;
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
        // Sizes above 0 and up to 400 pass. A refused line leaves the font's earlier file and size
        // in place.
        if (!(words >> name >> file >> size) || !std::isfinite(size) || size <= 0 ||
            size > largest_font) {
            continue;
        }
        for (Font f : all_fonts) {
            if (font_name(f) == name) {
                fonts.at(static_cast<std::size_t>(f)) = {fonts_dir / file, size};
            }
        }
    }
}

AssetConfig AssetConfig::load(const std::filesystem::path& assets_dir) {
    AssetConfig config;
    config.colours = parse_palette(base::read_whole_file(assets_dir / "palette.txt"));
    parse_fonts(base::read_whole_file(assets_dir / "fonts" / "fonts.txt"), assets_dir / "fonts",
                config.fonts);
    return config;
}

}  // namespace platform::sdl
