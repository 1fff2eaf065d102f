#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/sdl/asset_config.h"
#include "platform/sdl/lru_cache.h"
#include "ports/display_list.h"

namespace platform::sdl {

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// The faces the renderer has: the app's four, then three of its own for overlays and placeholders.
enum class Face { big, title, heading, text, ui, ui_bold, label };
inline constexpr std::size_t face_count = 7;

constexpr Face face_of(Font font) {
    return static_cast<Face>(static_cast<int>(font));
}

inline constexpr SDL_Color black{0, 0, 0, 255};
inline constexpr SDL_Color white{255, 255, 255, 255};

constexpr SDL_Color sdl_colour(Rgb c) {
    return {c.r, c.g, c.b, 255};
}

// How far the image SDL_ttf renders for a line (image_height pixels tall) reaches above the
// font's ascent: it grows upward for the glyphs that rise past it, accented capitals ("Ú", "À"),
// and its baseline is that much lower than the ascent from its top. 0 for most lines.
int text_rise(TTF_Font* font, std::string_view line, int image_height);

// Draws display lists on the 640 x 960 layout with an SDL_Renderer whose coordinates are layout
// units (a logical size on a window, or a 640 x 960 software surface). Images and text textures are
// made once and kept. Needs TTF_Init before construction.
class Renderer {
public:
    static constexpr std::size_t text_cache_capacity = 384;

    struct TextTexture {
        TexturePtr texture;
        int width = 0;  // in pixels; divide by the pixel scale for layout units
        int height = 0;
        int rise = 0;  // pixels above the font's ascent (text_rise)
    };

    // pixel_scale: real pixels per layout unit, so glyphs are rasterised at the size they are
    // shown.
    Renderer(SDL_Renderer* renderer, const std::filesystem::path& assets_dir,
             double pixel_scale = 1);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // Reopens the fonts and forgets the textures when the scale has really changed.
    void set_pixel_scale(double pixel_scale);
    double pixel_scale() const { return pixel_scale_; }

    // Clears to the background and draws every item in order, in the frame's theme, which stays
    // the one drawn in until the next frame.
    void draw(const DisplayList& frame);
    void clear();

    void text(Face face, Point at, Align align, SDL_Color colour, std::string_view text);
    void image(std::string_view name, int frame, Point at);
    void fill_rect(const SDL_FRect& rect, SDL_Color colour);
    void outline_rect(const SDL_FRect& rect, SDL_Color colour, float thickness = 2);
    // The keyboard's focus around a rectangle: a dark ring with a white one inside it, so that one
    // of the two stands out on the background and on every button's colour.
    void focus_ring(const FocusItem& focus);

    // In layout units.
    double text_width(Face face, std::string_view line);
    double line_skip(Face face) const;

    // The texture of one line of text, made on first use; nullptr for an empty line or no font.
    const TextTexture* text_texture(Face face, SDL_Color colour, std::string_view line);
    std::size_t text_cache_size() const { return text_cache_.size(); }
    void clear_text_cache() { text_cache_.clear(); }

    const AssetConfig& config() const { return config_; }
    // The colours of the theme drawn in.
    const Colours& colours() const { return config_.of(theme_); }
    void set_theme(Theme theme) { theme_ = theme; }
    Theme theme() const { return theme_; }

private:
    struct Image {
        TexturePtr texture;  // null: no file, drawn as a placeholder
        int width = 0;       // of the file, in pixels: twice the size in layout units
        int height = 0;
    };

    void open_fonts();
    Image load_image(const std::filesystem::path& file) const;
    const Image& image_of(std::string_view name, int frame);
    void placeholder(std::string_view name, int frame, Point at);
    void rounded_ring(const SDL_FRect& outer, float radius, float thickness, SDL_Color colour);

    SDL_Renderer* renderer_;
    std::filesystem::path images_dir_;
    AssetConfig config_;
    double pixel_scale_;
    Theme theme_ = Theme::light;
    std::array<FontPtr, face_count> fonts_;
    std::unordered_map<std::string, Image> images_;
    LruCache<std::string, TextTexture> text_cache_{text_cache_capacity};
    // Reused for lookups, so that drawing a frame that was drawn before allocates nothing.
    std::string key_;
    std::string image_key_;
};

}  // namespace platform::sdl
