/*
 * Turns a frame's display list into calls on the page script's BW object, and makes none when the
 * picture would come out the same. resize stores the canvas size and hands the script the
 * letterbox fitted to it; to_layout maps presses back with that stored size, so resize has to come
 * first. A stale flag, raised by resize and by invalidate, forces the next draw even if the list
 * is unchanged.
 */
#include "platform/web/page_canvas.h"

#include <emscripten.h>

#include <variant>

#include "device/simulated_ads.h"
#include "lang/catalogue.h"

namespace platform::web {

namespace {

EM_JS(void, bw_js_set_view, (double scale, double x, double y, double ratio),
      { BW.setView(scale, x, y, ratio); });
EM_JS(void, bw_js_begin_frame, (int dark), { BW.beginFrame(dark != 0); });
EM_JS(void, bw_js_end_frame, (), { BW.endFrame(); });
EM_JS(void, bw_js_text, (int font, double x, double y, int left, int white, const char* text),
      { BW.text(font, x, y, left, white, UTF8ToString(text)); });
EM_JS(void, bw_js_image, (const char* name, int frame, double x, double y),
      { BW.image(UTF8ToString(name), frame, x, y); });
EM_JS(void, bw_js_banner, (const char* text), { BW.banner(UTF8ToString(text)); });
EM_JS(void, bw_js_focus, (double x, double y, double w, double h), { BW.focus(x, y, w, h); });

}  // namespace

void PageCanvas::resize(double width, double height, double pixel_ratio) {
    width_ = width;
    height_ = height;
    const Letterbox box = Letterbox::fit(width, height);
    // A ratio of zero, below zero or NaN fails the test and counts as 1.
    bw_js_set_view(box.scale, box.offset_x, box.offset_y, pixel_ratio > 0 ? pixel_ratio : 1);
    stale_ = true;
}

std::optional<Point> PageCanvas::to_layout(Point canvas) const {
    return layout_point(canvas, width_, height_);
}

bool PageCanvas::draw(const DisplayList& frame, bool frame_changed, bool banner) {
    // The banner is not part of the display list, so frame_changed cannot tell of it and it is
    // compared here.
    if (!frame_changed && !stale_ && banner == banner_) {
        return false;
    }
    stale_ = false;
    banner_ = banner;
    bw_js_begin_frame(frame.theme() == Theme::dark ? 1 : 0);
    for (const DrawItem& item : frame.items()) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            bw_js_text(static_cast<int>(t->font), t->at.x, t->at.y, t->align == Align::left ? 1 : 0,
                       t->colour == Colour::white ? 1 : 0, t->text.c_str());
        } else if (const auto* i = std::get_if<ImageItem>(&item)) {
            bw_js_image(i->name.c_str(), i->frame, i->at.x, i->at.y);
        } else if (const auto* f = std::get_if<FocusItem>(&item)) {
            bw_js_focus(f->x, f->y, f->width, f->height);
        }
    }
    if (banner) {
        // The copy gives UTF8ToString the terminating null it reads up to, and lives until the
        // call returns.
        bw_js_banner(std::string(lang::tr(SimulatedAds::banner_text)).c_str());
    }
    bw_js_end_frame();
    return true;
}

}  // namespace platform::web
