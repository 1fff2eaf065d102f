#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/device_session.h"
#include "device/letterbox.h"
#include "platform/sdl/ad_banner.h"
#include "platform/sdl/desktop_files.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/overlays.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_session.h"

namespace platform::sdl {

namespace {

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

// Whether the renderer draws through a GL that the processor emulates (no graphics card, a
// virtual display). Such a GL holds tens of megabytes for its compiler and copies of every
// texture, and spends more time than SDL's own software renderer does drawing into the window's
// shared memory.
bool emulated_gl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        std::string_view(info.name).find("opengl") == std::string_view::npos ||
        SDL_GL_GetCurrentContext() == nullptr) {
        return false;
    }
    constexpr unsigned gl_renderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    auto* get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string != nullptr ? get_string(gl_renderer) : nullptr;
    if (name == nullptr) {
        return false;
    }
    const std::string_view said(reinterpret_cast<const char*>(name));
    for (const std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (said.find(software) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// No render node (nor a card of the driver that makes none): no graphics card the GL could
// drive, so it would be an emulated one.
bool no_graphics_card() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidiactl", ec)) {
        return false;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().starts_with("renderD")) {
            return false;
        }
    }
    return true;
}

SDL_Window* open_window() {
    int w = 0;
    int h = 0;
    window_size(w, h);
    return SDL_CreateWindow("Back Workout", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

DevicePorts window_ports(const WindowOptions& options, DesktopFiles*& files) {
    DevicePorts ports = sdl_device(options.assets_dir);
    auto desktop = std::make_unique<DesktopFiles>(options.documents_dir);
    files = desktop.get();
    ports.record_files = std::move(desktop);
    ports.clock = options.clock;
    ports.keep_password = options.keep_password;
    return ports;
}

}  // namespace

struct Window::State {
    explicit State(const WindowOptions& options)
        : device(window_ports(options, files), options.data_dir, options.seed) {
        files->attach(device);
        const bool emulated = no_graphics_card();
        if (emulated) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        window.reset(open_window());
        if (!window) {
            throw sdl_error("cannot open the window");
        }
        if (!emulated) {
            renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
        }
        if (renderer && emulated_gl(renderer.get())) {
            // A window of its own, without GL, whose pixels go to the display through shared
            // memory; closing the GL one lets its library go.
            renderer.reset();
            window.reset();
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            window.reset(open_window());
            if (!window) {
                throw sdl_error("cannot open the window");
            }
        }
        if (!renderer) {
            renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
        }
        if (!renderer) {
            throw sdl_error("cannot draw in the window");
        }
        drawing = std::make_unique<Renderer>(renderer.get(), options.assets_dir,
                                             fit_layout(renderer.get()));
        overlays.attach(*drawing);
        device.start_frames(SDL_GetPerformanceFrequency(), SDL_GetPerformanceCounter());
        device.poll_reminders();
    }

    // Window coordinates, in the window's own units (not pixels on a high-density display).
    void press_at_window(Point at) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window.get(), &w, &h);
        if (auto p = layout_point(at, w, h); p && !device.press(*p)) {
            overlays.press(*p);
        }
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: closed = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    drawing->set_pixel_scale(fit_layout(renderer.get()));
                }
                if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    device.shown();
                }
                stale = stale || needs_redraw(e.window.event);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: stale = true; break;
            case SDL_MOUSEBUTTONDOWN:
                // Touches come as finger events; their mouse echoes would press twice.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    press_at_window(
                        {static_cast<double>(e.button.x), static_cast<double>(e.button.y)});
                }
                break;
            case SDL_FINGERDOWN: {
                int w = 0;
                int h = 0;
                SDL_GetWindowSize(window.get(), &w, &h);
                press_at_window(Letterbox::touch_to_window(e.tfinger.x, e.tfinger.y, w, h));
                break;
            }
            case SDL_KEYDOWN:
                if (form_key(e.key)) {
                    break;
                }
                if (const std::optional<Key> key = key_of(e.key)) {
                    device.key(*key);
                }
                break;
            case SDL_TEXTINPUT:
                device.cards().edit_form([&e](ServerForm& f) { f.type(e.text.text); });
                break;
            case SDL_DROPFILE:
                if (e.drop.file != nullptr) {
                    files->dropped(e.drop.file);
                    SDL_free(e.drop.file);
                }
                break;
            default: break;
        }
    }

    // The keys the form takes beyond the app's own: pasting, and the caret's moves. False when no
    // form is open or the key is not one of these.
    bool form_key(const SDL_KeyboardEvent& k) {
        const CardStack::Card* top = device.cards().top();
        if (top == nullptr || top->kind != CardStack::Kind::form) {
            return false;
        }
        const bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
        if ((ctrl && k.keysym.sym == SDLK_v) ||
            (k.keysym.sym == SDLK_INSERT && (k.keysym.mod & KMOD_SHIFT) != 0)) {
            if (SDL_HasClipboardText() == SDL_TRUE) {
                char* text = SDL_GetClipboardText();
                if (text != nullptr) {
                    const std::string pasted(text);
                    SDL_free(text);
                    device.cards().edit_form([&pasted](ServerForm& f) { f.type(pasted); });
                }
            }
            return true;
        }
        switch (k.keysym.sym) {
            case SDLK_DELETE:
                device.cards().edit_form([](ServerForm& f) { f.erase_forward(); });
                break;
            case SDLK_HOME: device.cards().edit_form([](ServerForm& f) { f.home(); }); break;
            case SDLK_END: device.cards().edit_form([](ServerForm& f) { f.end(); }); break;
            default: return false;
        }
        return true;
    }

    // Text comes in only while the form is open, so that no input method pops up elsewhere.
    void follow_text_input() {
        const CardStack::Card* top = device.cards().top();
        const bool wanted = top != nullptr && top->kind == CardStack::Kind::form;
        if (wanted != (SDL_IsTextInputActive() == SDL_TRUE)) {
            if (wanted) {
                SDL_StartTextInput();
            } else {
                SDL_StopTextInput();
            }
        }
    }

    SdlSession session;
    MediaLibraries media;
    DesktopFiles* files = nullptr;  // the device's, which owns it
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    DeviceSession device;
    std::unique_ptr<Renderer> drawing;
    Overlays overlays{device.cards()};
    bool closed = false;
    // What the screen shows now, beside the app's frame; a difference means drawing again.
    bool stale = true;
    std::uint64_t shown_cards = 0;
    bool shown_banner = false;
};

Window::Window(const WindowOptions& options) : state_(std::make_unique<State>(options)) {}

Window::~Window() = default;

Platform& Window::platform() {
    return state_->device.platform();
}

bool Window::poll(DeviceInput& input) {
    State& s = *state_;
    s.device.poll_reminders();
    if (s.device.take_opened()) {
        SDL_RestoreWindow(s.window.get());
        SDL_RaiseWindow(s.window.get());
    }
    SDL_Event e;
    s.follow_text_input();
    while (SDL_PollEvent(&e) != 0) {
        s.handle(e);
        s.follow_text_input();
    }
    s.files->poll();
    s.device.take_input(input);
    return !s.closed;
}

bool Window::present(const DisplayList& frame, bool frame_changed) {
    State& s = *state_;
    const std::uint64_t cards = s.overlays.revision();
    const bool banner = s.device.banner_shown();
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

bool Window::out_of_sight() const {
    return (SDL_GetWindowFlags(state_->window.get()) &
            (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

std::uint64_t Window::frames_owed() const {
    return state_->device.frames_owed(SDL_GetPerformanceCounter());
}

void Window::ran_unseen(std::uint64_t frames) {
    state_->device.ran_unseen(frames);
}

void Window::alert_in(long long frames, std::string title) {
    state_->device.alert_in(frames, std::move(title));
}

void Window::cancel_alert() {
    state_->device.cancel_alert();
}

void Window::wait_for_next_frame(std::optional<long long> due) {
    State& s = *state_;
    constexpr long long most_frames = DeviceSession::frames_per_second;
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t next = s.device.frame_done(SDL_GetPerformanceCounter());
    if (const std::optional<long long> reminder = s.device.frames_until_due()) {
        due = due ? std::min(*due, *reminder) : *reminder;
    }
    std::uint64_t until = s.device.frame_time(std::min(due.value_or(most_frames), most_frames));
    for (;;) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= until || s.closed) {
            return;
        }
        const auto millis = static_cast<int>((until - now) * 1000 / frequency + 1);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, millis) == 0) {
            continue;
        }
        s.handle(e);
        // A pointer that moves changes nothing; anything else is looked at in the next frame.
        if (e.type != SDL_MOUSEMOTION) {
            until = std::min(until, next);
        }
    }
}

}  // namespace platform::sdl
