#include "platform/sdl/sdl_app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/letterbox.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/overlays.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/runtime.h"

namespace platform::sdl {

namespace {

constexpr int frames_per_second = 30;
constexpr int reminder_check_frames = frames_per_second;
constexpr int start_width = 480;
constexpr int start_height = 720;
constexpr double usable_share = 0.9;
constexpr SDL_FRect banner_strip{0, 905, layout_width, 50};
constexpr SDL_Color banner_fill{255, 224, 130, 255};
constexpr SDL_Color banner_edge{196, 160, 60, 255};

std::runtime_error sdl_error(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// Font and image loading; neither needs a display.
class MediaLibraries {
public:
    MediaLibraries() {
        if (TTF_Init() != 0) {
            throw std::runtime_error(std::string("cannot start the font library: ") +
                                     TTF_GetError());
        }
        IMG_Init(IMG_INIT_PNG);
    }
    ~MediaLibraries() {
        IMG_Quit();
        TTF_Quit();
    }
    MediaLibraries(const MediaLibraries&) = delete;
    MediaLibraries& operator=(const MediaLibraries&) = delete;
};

class SdlSession {
public:
    SdlSession() {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            throw sdl_error("cannot open a window (no display?)");
        }
        // No audio device is no reason not to run; the click is silent then.
        SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    ~SdlSession() { SDL_Quit(); }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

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

void draw_banner(Renderer& r) {
    r.fill_rect(banner_strip, banner_fill);
    r.outline_rect(banner_strip, banner_edge);
    const double y = banner_strip.y + (banner_strip.h - r.line_skip(Face::ui)) / 2;
    r.text(Face::ui, {layout_width / 2.0, y}, Align::centre, black, "Ad (simulated)");
}

void show_due_reminders(SdlPlatform& platform, Overlays& overlays) {
    for (Reminder& r : platform.reminders().take_due(platform.platform().clock.now())) {
        overlays.card(std::move(r.title), std::move(r.text), {});
    }
}

class Window {
public:
    Window(const WindowOptions& options, const Wiring& wire)
        : save_(options.data_dir / "savedata.ini") {
        int w = 0;
        int h = 0;
        window_size(w, h);
        window_.reset(SDL_CreateWindow("Back Workout", SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, w, h,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!window_) {
            throw sdl_error("cannot open the window");
        }
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
        if (!renderer_) {
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
        }
        if (!renderer_) {
            throw sdl_error("cannot draw in the window");
        }
        drawing_ = std::make_unique<Renderer>(renderer_.get(), options.assets_dir,
                                              fit_layout(renderer_.get()));
        overlays_.attach(*drawing_);
        platform_ = std::make_unique<SdlPlatform>(overlays_, options.data_dir, options.assets_dir,
                                                  options.seed);
        runtime_ = std::make_unique<shell::Runtime>(save_, platform_->platform());
        wire(*runtime_);
        runtime_->launch();
        show_due_reminders(*platform_, overlays_);
    }

    void run() {
        const std::uint64_t frequency = SDL_GetPerformanceFrequency();
        FramePacer pacer(frequency, SDL_GetPerformanceCounter(), frames_per_second);
        while (handle_events()) {
            for (const DialogAnswer& a : overlays_.take_answers()) {
                runtime_->queue_answer(a);
            }
            runtime_->frame();
            if (runtime_->frame_number() % reminder_check_frames == 0) {
                show_due_reminders(*platform_, overlays_);
            }
            drawing_->draw(runtime_->last_frame());
            if (platform_->ads().banner_shown()) {
                draw_banner(*drawing_);
            }
            overlays_.draw();
            SDL_RenderPresent(renderer_.get());

            const std::uint64_t next = pacer.next(SDL_GetPerformanceCounter());
            const std::uint64_t now = SDL_GetPerformanceCounter();
            if (next > now) {
                SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
            }
        }
    }

private:
    // Window coordinates, in the window's own units (not pixels on a high-density display).
    void press_at_window(Point at) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_.get(), &w, &h);
        if (auto p = layout_point(at, w, h)) {
            press(*p);
        }
    }

    void press(Point layout) {
        if (overlays_.open()) {
            overlays_.press(layout);
        } else {
            runtime_->queue_press(layout);
        }
    }

    bool handle_events() {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            switch (e.type) {
                case SDL_QUIT: return false;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        drawing_->set_pixel_scale(fit_layout(renderer_.get()));
                    }
                    break;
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
                    SDL_GetWindowSize(window_.get(), &w, &h);
                    press_at_window(Letterbox::touch_to_window(e.tfinger.x, e.tfinger.y, w, h));
                    break;
                }
                case SDL_KEYDOWN:
                    if (overlays_.open()) {
                        overlays_.key(e.key.keysym.sym);
                    }
                    break;
                default: break;
            }
        }
        return true;
    }

    save::SaveFile save_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<Renderer> drawing_;
    Overlays overlays_;
    std::unique_ptr<SdlPlatform> platform_;
    std::unique_ptr<shell::Runtime> runtime_;
};

void make_data_dir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        throw std::runtime_error("cannot create the data folder " + dir.string() + ": " +
                                 ec.message());
    }
}

}  // namespace

int run_window(const WindowOptions& options, const Wiring& wire) {
    make_data_dir(options.data_dir);
    SdlSession session;
    MediaLibraries media;
    Window window(options, wire);
    window.run();
    return 0;
}

bool save_screenshot(const DisplayList& frame, const std::vector<OpenDialog>& dialogs,
                     const std::filesystem::path& assets_dir, const std::filesystem::path& out,
                     std::string& error) {
    try {
        // A software renderer on a plain surface: no video subsystem, so no display is needed.
        MediaLibraries media;
        std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(SDL_CreateRGBSurfaceWithFormat(
            0, layout_width, layout_height, 32, SDL_PIXELFORMAT_RGBA32));
        if (!surface) {
            throw sdl_error("cannot make the picture");
        }
        {
            std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(
                SDL_CreateSoftwareRenderer(surface.get()));
            if (!renderer) {
                throw sdl_error("cannot draw the picture");
            }
            Renderer drawing(renderer.get(), assets_dir, 1);
            Overlays overlays;
            overlays.attach(drawing);
            for (const OpenDialog& d : dialogs) {
                if (d.is_question()) {
                    overlays.ask_whole_number(d.text, d.preset);
                } else {
                    overlays.message(d.text);
                }
            }
            drawing.draw(frame);
            overlays.draw();
            SDL_RenderPresent(renderer.get());
        }
        if (IMG_SavePNG(surface.get(), out.c_str()) != 0) {
            throw std::runtime_error("cannot write " + out.string() + ": " + IMG_GetError());
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

std::filesystem::path default_data_dir() {
    char* path = SDL_GetPrefPath("Quendra", "BackWorkout");
    if (path == nullptr) {
        throw sdl_error("cannot find a folder for the app's data");
    }
    std::filesystem::path dir(path);
    SDL_free(path);
    return dir;
}

}  // namespace platform::sdl
