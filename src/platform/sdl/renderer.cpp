/*
 * Paints a display list and offers the text, rectangle and image drawing that the cards use too.
 * Callers work in layout units, while fonts are opened and pictures resampled for pixel_scale_, so
 * sizes measured in pixels are divided by it on the way back. Rendered lines and loaded pictures
 * are kept in caches that hold for one pixel scale, which is why set_pixel_scale() empties them.
 * draw() stores the frame's theme, and what is painted afterwards goes on using it.
 */
#include "platform/sdl/renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "device/letterbox.h"

namespace platform::sdl {

namespace {

struct UiFace {
    bool bold;
    double size;
};
// The overlays' own sizes, so cards look the same whatever sizes the screens' fonts have.
constexpr std::array<UiFace, 3> ui_faces{{{false, 26}, {true, 28}, {false, 16}}};

constexpr float placeholder_width = 200;
constexpr float placeholder_height = 60;
constexpr double scale_step = 0.01;

// The focus ring lies just outside its rectangle, but never past the layout's edges.
constexpr float focus_outset = 3;
constexpr float focus_radius = 14;
constexpr float focus_dark_width = 4;
constexpr float focus_light_width = 2;
constexpr int corner_steps = 8;
// Nine points on each of four corners, 36 in all.
constexpr std::size_t ring_points = 4 * static_cast<std::size_t>(corner_steps + 1);

}  // namespace

// A scale of zero or less becomes 1, since sizes are divided by it. The fonts come last because
// opening them reads both config_ and pixel_scale_.
Renderer::Renderer(SDL_Renderer* renderer, const std::filesystem::path& assets_dir,
                   double pixel_scale)
    : renderer_(renderer),
      images_dir_(assets_dir / "images"),
      config_(AssetConfig::load(assets_dir)),
      pixel_scale_(pixel_scale > 0 ? pixel_scale : 1) {
    // Images are drawn at half their pixel size and then scaled to the window: smooth, not blocky.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    open_fonts();
}

Renderer::~Renderer() = default;

void Renderer::open_fonts() {
    // The cache key holds face, colour and text but no size, so lines rendered with the old fonts
    // would still be found.
    text_cache_.clear();
    for (std::size_t i = 0; i < face_count; ++i) {
        std::filesystem::path file;
        double size = 0;
        bool bold = false;
        if (i < config_.fonts.size()) {
            file = config_.fonts.at(i).file;
            size = config_.fonts.at(i).size;
            // Matters only for choosing the fallback font; a configured file brings its own
            // weight.
            bold = i == static_cast<std::size_t>(Face::big) ||
                   i == static_cast<std::size_t>(Face::title);
        } else {
            const UiFace& ui = ui_faces.at(i - config_.fonts.size());
            bold = ui.bold;
            size = ui.size;
            // The cards speak in the app's own typeface: bold as the headings, regular as the text.
            const auto own = static_cast<std::size_t>(bold ? Face::heading : Face::text);
            if (own < config_.fonts.size()) {
                file = config_.fonts.at(own).file;
            }
        }
        // Size 26 at a scale of 1.5 opens at 39 points, and a tiny scale still asks for at least
        // 1.
        const int points = std::max(1, static_cast<int>(std::lround(size * pixel_scale_)));
        FontPtr font;
        if (!file.empty()) {
            font.reset(TTF_OpenFont(file.c_str(), points));
        }
        // Reached when no file is configured or it would not open. If the fallback fails too, the
        // face stays null: its text is not drawn and measures 0.
        if (!font) {
            font.reset(TTF_OpenFont(fallback_font(bold).c_str(), points));
        }
        fonts_.at(i) = std::move(font);
    }
}

void Renderer::set_pixel_scale(double pixel_scale) {
    // The comparison is with the scale in use, not the last one asked for, so small steps add up:
    // from 1.5, a change to 1.505 is ignored but one to 1.511 is taken.
    if (pixel_scale <= 0 || std::fabs(pixel_scale - pixel_scale_) < scale_step) {
        return;
    }
    pixel_scale_ = pixel_scale;
    open_fonts();
    // Pictures were resampled for the old scale and are loaded again when next drawn.
    images_.clear();
}

void Renderer::clear() {
    // Clearing covers the whole window; the bars beside the layout get a shade of their own so the
    // user sees where the app ends.
    const Rgb bars = colours().letterbox_or_shade();
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
    SDL_RenderClear(renderer_);
    fill_rect({0, 0, layout_width, layout_height}, sdl_colour(colours().background));
}

// The theme is stored before anything is painted, because image_of() picks pictures by it. Items
// are painted in list order, later ones on top.
void Renderer::draw(const DisplayList& frame) {
    theme_ = frame.theme();
    clear();
    const SDL_Color ink = sdl_colour(colours().ink);
    const SDL_Color on_dark = sdl_colour(colours().bar_text);
    for (const DrawItem& item : frame.items()) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            // White text takes the theme's bar text colour; every other colour is drawn in the
            // theme's ink.
            text(face_of(t->font), t->at, t->align, t->colour == Colour::white ? on_dark : ink,
                 t->text);
        } else if (const auto* i = std::get_if<ImageItem>(&item)) {
            image(i->name, i->frame, i->at);
        } else if (const auto* f = std::get_if<FocusItem>(&item)) {
            focus_ring(*f);
        }
    }
}

// Clamps the edges one by one, so a ring at the border gets narrower instead of shifting: x = 1
// with width 100 gives 0 to 104, not -2 to 104.
void Renderer::focus_ring(const FocusItem& focus) {
    const auto x0 = std::max(static_cast<float>(focus.x) - focus_outset, 0.0F);
    const auto y0 = std::max(static_cast<float>(focus.y) - focus_outset, 0.0F);
    const auto x1 = std::min(static_cast<float>(focus.x + focus.width) + focus_outset,
                             static_cast<float>(layout_width));
    const auto y1 = std::min(static_cast<float>(focus.y + focus.height) + focus_outset,
                             static_cast<float>(layout_height));
    const SDL_FRect outer{x0, y0, x1 - x0, y1 - y0};
    rounded_ring(outer, focus_radius, focus_dark_width, sdl_colour(colours().focus_outer));
    // The light band starts where the dark one ends. Its radius of 14 - 4 = 10 keeps the corners
    // of both concentric.
    const SDL_FRect inner{outer.x + focus_dark_width, outer.y + focus_dark_width,
                          outer.w - 2 * focus_dark_width, outer.h - 2 * focus_dark_width};
    rounded_ring(inner, focus_radius - focus_dark_width, focus_light_width,
                 sdl_colour(colours().focus_inner));
}

// A band between two rounded rectangles, as triangles between points at the same angles.
void Renderer::rounded_ring(const SDL_FRect& outer, float radius, float thickness,
                            SDL_Color colour) {
    // Besides skipping a ring with no hole, this makes the clamp below valid: half the shorter
    // side is now larger than thickness, so the lower bound stays under the upper one.
    if (outer.w <= 2 * thickness || outer.h <= 2 * thickness) {
        return;
    }
    radius = std::clamp(radius, thickness, std::min(outer.w, outer.h) / 2);
    // Not negative, as radius was clamped to at least thickness.
    const float inner_radius = radius - thickness;
    // Corner centres clockwise from the top left, with the angle each corner's arc starts at.
    const std::array<SDL_FPoint, 4> centres{
        {{outer.x + radius, outer.y + radius},
         {outer.x + outer.w - radius, outer.y + radius},
         {outer.x + outer.w - radius, outer.y + outer.h - radius},
         {outer.x + radius, outer.y + outer.h - radius}}};
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(ring_points * 2);
    for (std::size_t c = 0; c < centres.size(); ++c) {
        for (int s = 0; s <= corner_steps; ++s) {
            // With y growing downward, corner 0 runs from pi, its left edge, to 1.5 pi, its top
            // edge, where corner 1 begins. The straight sides come from joining one corner's last
            // point to the next one's first.
            const double angle =
                std::numbers::pi * (1.0 + 0.5 * static_cast<double>(c) + 0.5 * s / corner_steps);
            const auto dx = static_cast<float>(std::cos(angle));
            const auto dy = static_cast<float>(std::sin(angle));
            const SDL_FPoint& p = centres.at(c);
            // Outer and inner points alternate, so even indices lie on the outer edge and odd ones
            // on the inner. The triangles below count on that.
            vertices.push_back({{p.x + dx * radius, p.y + dy * radius}, colour, {0, 0}});
            vertices.push_back(
                {{p.x + dx * inner_radius, p.y + dy * inner_radius}, colour, {0, 0}});
        }
    }
    std::vector<int> indices;
    const auto n = static_cast<int>(vertices.size());
    indices.reserve(static_cast<std::size_t>(n) * 3);
    // Each step joins two neighbouring pairs with two triangles. With 72 vertices the last step
    // has i = 70, and the remainder brings its far pair back to 0 and 1, which closes the ring.
    for (int i = 0; i < n; i += 2) {
        const int o0 = i;
        const int i0 = i + 1;
        const int o1 = (i + 2) % n;
        const int i1 = (i + 3) % n;
        indices.insert(indices.end(), {o0, i0, o1, o1, i0, i1});
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), n, indices.data(),
                       static_cast<int>(indices.size()));
}

// How many pixels the line's highest glyph stands above the font's ascent, so that text() can lift
// the image and keep the baseline in place. Lines without such glyphs give 0.
int text_rise(TTF_Font* font, std::string_view line, int image_height) {
    int top = TTF_FontAscent(font);
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        // The first byte tells how long the character is, and the shifted mask strips its length
        // bits. For C3 A9 the length is 2, C3 & 1F is 3, and 3 * 64 + 29 hex (41) makes 233, the
        // code point of é.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        Uint32 point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < line.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
        }
        i += length;
        int min_x = 0;
        int max_x = 0;
        int min_y = 0;
        int max_y = 0;
        int advance = 0;
        // Glyphs without metrics are left out of the maximum.
        if (TTF_GlyphMetrics32(font, point, &min_x, &max_x, &min_y, &max_y, &advance) == 0) {
            top = std::max(top, max_y);
        }
    }
    // The image grows by no more than it is taller than a plain line, whatever the metrics say.
    return std::clamp(top - TTF_FontAscent(font), 0,
                      std::max(0, image_height - TTF_FontHeight(font)));
}

// Returns a cached line or renders and stores it; null for an empty line, a missing font or a
// failed rendering. The pointer is into the cache, where a later insert may evict the entry, so
// use it before asking for another line.
const Renderer::TextTexture* Renderer::text_texture(Face face, SDL_Color colour,
                                                    std::string_view line) {
    TTF_Font* font = fonts_.at(static_cast<std::size_t>(face)).get();
    if (line.empty() || font == nullptr) {
        return nullptr;
    }
    // One character for the face and four for the colour come before the text. This fixed length
    // keeps different combinations from forming the same key.
    key_.clear();
    key_ += static_cast<char>('0' + static_cast<int>(face));
    for (Uint8 c : {colour.r, colour.g, colour.b, colour.a}) {
        key_ += static_cast<char>(c);
    }
    key_ += line;
    if (TextTexture* hit = text_cache_.find(key_)) {
        return hit;
    }
    // A view need not end in a NUL, which SDL_ttf expects.
    const std::string text(line);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
    if (surface == nullptr) {
        return nullptr;
    }
    TextTexture made{TexturePtr(SDL_CreateTextureFromSurface(renderer_, surface)), surface->w,
                     surface->h, text_rise(font, line, surface->h)};
    SDL_FreeSurface(surface);
    // A failure is not stored, so the line is tried again the next time.
    if (!made.texture) {
        return nullptr;
    }
    return &text_cache_.insert(key_, std::move(made));
}

// Pixels back to layout units: a skip of 39 pixels at a scale of 1.5 is 26.
double Renderer::line_skip(Face face) const {
    TTF_Font* font = fonts_.at(static_cast<std::size_t>(face)).get();
    return font == nullptr ? 0 : TTF_FontLineSkip(font) / pixel_scale_;
}

// Measures a single line with the font that draws it, which is what lets the cards wrap and centre
// by these widths. An empty line, a missing font or a failed measurement gives 0.
double Renderer::text_width(Face face, std::string_view line) {
    TTF_Font* font = fonts_.at(static_cast<std::size_t>(face)).get();
    if (font == nullptr || line.empty()) {
        return 0;
    }
    int w = 0;
    int h = 0;
    const std::string text(line);
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w / pixel_scale_;
}

// at.y is the top of the first line. Lines break only at line feeds, and centred ones are each
// centred on at.x by their own width.
void Renderer::text(Face face, Point at, Align align, SDL_Color colour, std::string_view text) {
    const double skip = line_skip(face);
    double y = at.y;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        // On the last line end is npos, and substr cuts the huge count down to what is left.
        std::string_view line = text.substr(start, end - start);
        // A CR LF pair is one line break.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // An empty line has no texture but still moves y down below.
        if (const TextTexture* t = text_texture(face, colour, line)) {
            const double w = t->width / pixel_scale_;
            const double h = t->height / pixel_scale_;
            const double x = align == Align::centre ? at.x - w / 2 : at.x;
            // By the baseline: a line that rises past the ascent starts that much higher.
            const double top = y - t->rise / pixel_scale_;
            const SDL_FRect dest{static_cast<float>(x), static_cast<float>(top),
                                 static_cast<float>(w), static_cast<float>(h)};
            SDL_RenderCopyF(renderer_, t->texture.get(), nullptr, &dest);
        }
        if (end == std::string_view::npos) {
            return;
        }
        y += skip;
        start = end + 1;
    }
}

// Width and height stay those of the file even though the texture is resampled, because image()
// derives the size on screen from them. An image without a texture means that loading failed.
Renderer::Image Renderer::load_image(const std::filesystem::path& file) const {
    Image img;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> loaded(IMG_Load(file.c_str()));
    if (!loaded) {
        return img;
    }
    img.width = loaded->w;
    img.height = loaded->h;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> pixels(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!pixels) {
        return {};
    }
    // Scaled once here to the size it is shown at, so that drawing a frame copies pixels one to
    // one instead of stretching every image again.
    const int w = std::max(1, static_cast<int>(std::lround(img.width / 2.0 * pixel_scale_)));
    const int h = std::max(1, static_cast<int>(std::lround(img.height / 2.0 * pixel_scale_)));
    if (w != pixels->w || h != pixels->h) {
        std::unique_ptr<SDL_Surface, SurfaceDeleter> scaled(
            SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        // If scaling fails, the full-size pixels are used and stretched while drawing.
        if (scaled && SDL_SoftStretchLinear(pixels.get(), nullptr, scaled.get(), nullptr) == 0) {
            pixels = std::move(scaled);
        }
    }
    img.texture.reset(SDL_CreateTextureFromSurface(renderer_, pixels.get()));
    return img;
}

// The theme is part of the key, so both variants of a picture can be held at once and a change of
// theme needs no clearing.
const Renderer::Image& Renderer::image_of(std::string_view name, int frame) {
    image_key_.assign(theme_name(theme_));
    image_key_ += '/';
    image_key_ += name;
    image_key_ += '/';
    image_key_ += std::to_string(frame);
    if (auto it = images_.find(image_key_); it != images_.end()) {
        return it->second;
    }
    Image img;
    const std::filesystem::path file =
        std::filesystem::path(std::string(name)) / (std::to_string(frame) + ".png");
    // Only names of our own catalogue get here, but keep them inside the images folder anyway.
    if (name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos) {
        // The dark theme's variant where the build made one, else the light picture.
        if (theme_ == Theme::dark) {
            img = load_image(images_dir_ / theme_name(theme_) / file);
        }
        if (!img.texture) {
            img = load_image(images_dir_ / file);
        }
    }
    // An image that failed to load is stored too, so a missing file is not looked for again in
    // every frame.
    return images_.emplace(image_key_, std::move(img)).first->second;
}

// at is the picture's centre: one of 200 by 100 pixels at (320, 200) fills 100 by 50 units from
// (270, 175).
void Renderer::image(std::string_view name, int frame, Point at) {
    const Image& img = image_of(name, frame);
    if (!img.texture) {
        placeholder(name, frame, at);
        return;
    }
    // Artwork is made at twice the layout's resolution.
    const float w = static_cast<float>(img.width) / 2;
    const float h = static_cast<float>(img.height) / 2;
    const SDL_FRect dest{static_cast<float>(at.x) - w / 2, static_cast<float>(at.y) - h / 2, w, h};
    SDL_RenderCopyF(renderer_, img.texture.get(), nullptr, &dest);
}

// Stands in for a picture that has no texture, with its name and, unless it is 0, the frame
// number: "name #2".
void Renderer::placeholder(std::string_view name, int frame, Point at) {
    const SDL_FRect box{static_cast<float>(at.x) - placeholder_width / 2,
                        static_cast<float>(at.y) - placeholder_height / 2, placeholder_width,
                        placeholder_height};
    fill_rect(box, sdl_colour(colours().placeholder));
    outline_rect(box, sdl_colour(colours().placeholder_edge));
    std::string label(name);
    if (frame != 0) {
        label += " #" + std::to_string(frame);
    }
    // text() takes the top of a line, so half a line is subtracted to centre the label.
    const double y = at.y - line_skip(Face::label) / 2;
    text(Face::label, {at.x, y}, Align::centre, sdl_colour(colours().ink), label);
}

void Renderer::fill_rect(const SDL_FRect& rect, SDL_Color colour) {
    // Opaque fills skip blending, which a software renderer would otherwise do pixel by pixel.
    SDL_SetRenderDrawBlendMode(renderer_,
                               colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRectF(renderer_, &rect);
}

// The edges lie inside the rectangle, so an outline does not make a box larger, however thick it
// is.
void Renderer::outline_rect(const SDL_FRect& rect, SDL_Color colour, float thickness) {
    SDL_SetRenderDrawBlendMode(renderer_,
                               colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    const std::array<SDL_FRect, 4> edges{{
        {rect.x, rect.y, rect.w, thickness},
        {rect.x, rect.y + rect.h - thickness, rect.w, thickness},
        {rect.x, rect.y, thickness, rect.h},
        {rect.x + rect.w - thickness, rect.y, thickness, rect.h},
    }};
    SDL_RenderFillRectsF(renderer_, edges.data(), static_cast<int>(edges.size()));
}

}  // namespace platform::sdl
