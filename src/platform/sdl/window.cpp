#include "platform/sdl/window.h"

#include <SDL.h>

#include <cmath>
#include <memory>
#include <utility>

#include "platform/letterbox.h"
#include "platform/sdl/ad_banner.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/overlays.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_session.h"

namespace platform::sdl {

namespace {

constexpr int reminder_check_frames = Window::frames_per_second;
constexpr int start_width = 480;
constexpr int start_height = 720;
constexpr double usable_share = 0.9;

void window_size(int& w, int& h) {
    w = start_width;
    h = start_height;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) {
        return;
    }
    const int fit = static_cast<int>(usable.h * usable_share);
    if (fit < h) {
        h = fit;
        w = h * layout_width / layout_height;
    }
}

// Scales the layout to the window and centres it, as a logical size would. We do it ourselves so
// that SDL leaves event coordinates alone: with a logical size it rescales mouse and touch events
// itself, and mapping them again would put every press in the wrong place.
double fit_layout(SDL_Renderer* renderer) {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        return 1;
    }
    const Letterbox box = Letterbox::fit(w, h);
    SDL_RenderSetScale(renderer, 1, 1);
    const SDL_Rect viewport{static_cast<int>(std::lround(box.offset_x)),
                            static_cast<int>(std::lround(box.offset_y)),
                            static_cast<int>(std::lround(layout_width * box.scale)),
                            static_cast<int>(std::lround(layout_height * box.scale))};
    SDL_RenderSetViewport(renderer, &viewport);
    const auto scale = static_cast<float>(box.scale);
    SDL_RenderSetScale(renderer, scale, scale);
    return box.scale;
}

// Whether a window event means the picture on screen is gone or has the wrong size.
bool needs_redraw(Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: return true;
        default: return false;
    }
}

}  // namespace

struct Window::State {
    explicit State(const WindowOptions& options) {
        int w = 0;
        int h = 0;
        window_size(w, h);
        window.reset(SDL_CreateWindow("Back Workout", SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, w, h,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!window) {
            throw sdl_error("cannot open the window");
        }
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
        if (!renderer) {
            renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
        }
        if (!renderer) {
            throw sdl_error("cannot draw in the window");
        }
        drawing = std::make_unique<Renderer>(renderer.get(), options.assets_dir,
                                             fit_layout(renderer.get()));
        overlays.attach(*drawing);
        ports = std::make_unique<SdlPlatform>(overlays, options.data_dir, options.assets_dir,
                                              options.seed);
        show_due_reminders();
    }

    void show_due_reminders() {
        for (Reminder& r : ports->reminders().take_due(ports->platform().clock.now())) {
            overlays.card(std::move(r.title), std::move(r.text), {});
        }
    }

    // Window coordinates, in the window's own units (not pixels on a high-density display).
    void press_at_window(Point at, WindowInput& input) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window.get(), &w, &h);
        if (auto p = layout_point(at, w, h)) {
            if (overlays.open()) {
                overlays.press(*p);
            } else {
                input.presses.push_back(*p);
            }
        }
    }

    void handle(const SDL_Event& e, WindowInput& input) {
        switch (e.type) {
            case SDL_QUIT: input.closed = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    drawing->set_pixel_scale(fit_layout(renderer.get()));
                }
                stale = stale || needs_redraw(e.window.event);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: stale = true; break;
            case SDL_MOUSEBUTTONDOWN:
                // Touches come as finger events; their mouse echoes would press twice.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    press_at_window(
                        {static_cast<double>(e.button.x), static_cast<double>(e.button.y)}, input);
                }
                break;
            case SDL_FINGERDOWN: {
                int w = 0;
                int h = 0;
                SDL_GetWindowSize(window.get(), &w, &h);
                press_at_window(Letterbox::touch_to_window(e.tfinger.x, e.tfinger.y, w, h), input);
                break;
            }
            case SDL_KEYDOWN:
                if (overlays.open()) {
                    overlays.key(e.key.keysym.sym);
                }
                break;
            default: break;
        }
    }

    SdlSession session;
    MediaLibraries media;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::unique_ptr<Renderer> drawing;
    Overlays overlays;
    std::unique_ptr<SdlPlatform> ports;
    FramePacer pacer{SDL_GetPerformanceFrequency(), SDL_GetPerformanceCounter(), frames_per_second};
    long long polls = 0;
    // What the screen shows now, beside the app's frame; a difference means drawing again.
    bool stale = true;
    std::uint64_t shown_cards = 0;
    bool shown_banner = false;
};

Window::Window(const WindowOptions& options) : state_(std::make_unique<State>(options)) {}

Window::~Window() = default;

Platform& Window::platform() {
    return state_->ports->platform();
}

void Window::poll(WindowInput& input) {
    input.presses.clear();
    input.answers.clear();
    input.closed = false;
    State& s = *state_;
    if (++s.polls % reminder_check_frames == 0) {
        s.show_due_reminders();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        s.handle(e, input);
    }
    input.answers = s.overlays.take_answers();
}

bool Window::present(const DisplayList& frame, bool frame_changed) {
    State& s = *state_;
    const std::uint64_t cards = s.overlays.revision();
    const bool banner = s.ports->ads().banner_shown();
    if (!frame_changed && !s.stale && cards == s.shown_cards && banner == s.shown_banner) {
        return false;
    }
    s.drawing->draw(frame);
    if (banner) {
        draw_ad_banner(*s.drawing);
    }
    s.overlays.draw();
    SDL_RenderPresent(s.renderer.get());
    s.stale = false;
    s.shown_cards = cards;
    s.shown_banner = banner;
    return true;
}

void Window::wait_for_next_frame() {
    State& s = *state_;
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t next = s.pacer.next(SDL_GetPerformanceCounter());
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (next > now) {
        SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
    }
}

}  // namespace platform::sdl
