/*
 * Draws the simulated banner in layout units: fill first, then the edge, then the translated text
 * on top.
 */
#include "platform/sdl/ad_banner.h"

#include "device/letterbox.h"
#include "device/simulated_ads.h"
#include "lang/catalogue.h"

namespace platform::sdl {

namespace {

constexpr SDL_FRect banner_strip{0, 905, layout_width, 50};
constexpr SDL_Color banner_fill{255, 224, 130, 255};
constexpr SDL_Color banner_edge{196, 160, 60, 255};

}  // namespace

void draw_ad_banner(Renderer& r) {
    r.fill_rect(banner_strip, banner_fill);
    r.outline_rect(banner_strip, banner_edge);
    // Centres one line of text vertically: with a line height of 30, y is 905 + (50 - 30) / 2 =
    // 915.
    const double y = banner_strip.y + (banner_strip.h - r.line_skip(Face::ui)) / 2;
    r.text(Face::ui, {layout_width / 2.0, y}, Align::centre, black,
           lang::tr(SimulatedAds::banner_text));
}

}  // namespace platform::sdl
