/*
 * Starts and stops the SDL libraries through guard objects, draws a frame to a PNG without a
 * window, and finds the user's folders. Failures are thrown as std::runtime_error with the
 * library's own message where it has one; save_screenshot catches them and returns false with the
 * text instead. It creates its own MediaLibraries and needs no SdlSession, since it draws into
 * memory. Where SDL does not choose the folder, home_folder gives the base and the save functions
 * work out the path.
 */
#include "platform/sdl/sdl_app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/atomic_file.h"
#include "device/card_stack.h"
#include "device/letterbox.h"
#include "platform/sdl/ad_banner.h"
#include "platform/sdl/desktop_files.h"
#include "platform/sdl/overlays.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sdl_session.h"
#include "save/data_folder.h"

namespace platform::sdl {

// Call it straight after the failure: a later SDL call may replace the message read here.
std::runtime_error sdl_error(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}

MediaLibraries::MediaLibraries() {
    // A throw here means the destructor never runs, so TTF_Quit is not called for a start that
    // failed.
    if (TTF_Init() != 0) {
        throw std::runtime_error(std::string("cannot start the font library: ") + TTF_GetError());
    }
    IMG_Init(IMG_INIT_PNG);
}

// Every font must be closed by now, so a Renderer has to be destroyed before this object.
MediaLibraries::~MediaLibraries() {
    IMG_Quit();
    TTF_Quit();
}

SdlSession::SdlSession() {
    // Stops SDL from also reporting a touch as a mouse event, which would make one tap count
    // twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw sdl_error("cannot open a window (no display?)");
    }
    // No audio device is no reason not to run; the click is silent then.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
}

SdlSession::~SdlSession() {
    // Shuts down every subsystem, so audio needs no call of its own, whether or not it opened.
    SDL_Quit();
}

bool save_screenshot(const DisplayList& frame, const std::vector<OpenDialog>& dialogs, bool banner,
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
            // The block ends the renderer before the surface it draws into is saved and freed.
            // Inside it, drawing is declared later and so destroyed first, while the SDL_Renderer
            // that owns its textures still exists.
            std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(
                SDL_CreateSoftwareRenderer(surface.get()));
            if (!renderer) {
                throw sdl_error("cannot draw the picture");
            }
            Renderer drawing(renderer.get(), assets_dir, 1);
            CardStack cards;
            Overlays overlays(cards);
            overlays.attach(drawing);
            // Replays the dialogs in their given order. The tests go from special to general: a
            // question with a skip text becomes a scale, one without it a whole number, and
            // whatever matches nothing a plain card.
            for (const OpenDialog& d : dialogs) {
                if (d.is_question() && !d.skip.empty()) {
                    cards.ask_on_scale(d.text, d.highest, d.skip);
                } else if (d.is_question()) {
                    cards.ask_whole_number(d.text, d.preset);
                } else if (d.is_yes_no()) {
                    cards.ask_yes_no(d.text, d.answers.front(), d.answers.back());
                } else if (d.choice) {
                    cards.ask_choice(d.text, d.answers);
                } else if (d.form) {
                    cards.ask_server(d.server, d.text, {});
                } else {
                    cards.card({}, d.text, {});
                }
            }
            drawing.draw(frame);
            if (banner) {
                draw_ad_banner(drawing);
            }
            overlays.draw();
            // Carries out any drawing SDL still has queued, so it must come before the surface is
            // saved.
            SDL_RenderPresent(renderer.get());
        }
        if (IMG_SavePNG(surface.get(), out.c_str()) != 0) {
            throw std::runtime_error("cannot write " + out.string() + ": " + IMG_GetError());
        }
        return true;
    } catch (const std::exception& e) {
        // The caller's error is written only here; after a success it keeps its old value.
        error = e.what();
        return false;
    }
}

namespace {

// An empty HOME counts as unset. Outside Windows the password entry of the effective user is tried
// next, and having neither throws, with what naming the folder sought.
std::filesystem::path home_folder(const std::string& what) {
    const char* home = std::getenv("HOME");
#ifndef _WIN32
    if (home == nullptr || *home == '\0') {
        const passwd* user = ::getpwuid(::geteuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
#endif
    if (home == nullptr || *home == '\0') {
        throw std::runtime_error("cannot find " + what + ": no home folder");
    }
    return home;
}

}  // namespace

// In the XDG branch home_folder runs even when XDG_DATA_HOME is set, so having no home folder
// throws either way.
std::filesystem::path default_data_dir() {
#if defined(_WIN32) || defined(__APPLE__)
    char* path = SDL_GetPrefPath("Quendra", "BackWorkout");
    if (path == nullptr) {
        throw sdl_error("cannot find a folder for the app's data");
    }
    // Copies the path before SDL_free releases SDL's string.
    std::filesystem::path dir(path);
    SDL_free(path);
    return dir;
#else
    // Not SDL's folder: it takes any XDG_DATA_HOME, even an empty or relative one, and makes the
    // folder on the spot.
    return save::user_data_folder(std::getenv("XDG_DATA_HOME"),
                                  home_folder("a folder for the app's data"));
#endif
}

std::filesystem::path user_documents_folder() {
    const std::filesystem::path home = home_folder("the documents folder");
    const std::filesystem::path dirs = save::user_dirs_file(std::getenv("XDG_CONFIG_HOME"), home);
    // No such file, or one that cannot be read, names no folder: the default is the one left.
    constexpr std::uintmax_t max_size = 64U << 10U;
    return save::documents_folder(base::read_file(dirs, max_size).text, home);
}

// Blocks until the user closes the message; a failure to show it is ignored.
void show_message_window(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
}

}  // namespace platform::sdl
