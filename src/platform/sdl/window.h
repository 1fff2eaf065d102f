#pragma once

// The real adapter as the app's loop drives it: events in, frames out. It knows nothing of screens;
// no SDL type appears here.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device/device_input.h"
#include "ports/display_list.h"
#include "ports/platform.h"

namespace platform::sdl {

struct WindowOptions {
    std::filesystem::path data_dir;    // the simulations' files
    std::filesystem::path assets_dir;  // images/, fonts/, sounds/
    std::optional<std::uint64_t> seed;
    // Where backups and exports go; empty: the user's documents folder.
    std::filesystem::path documents_dir;
    // None: the system's clock. A test's, to move time on without waiting.
    std::shared_ptr<Clock> clock;
    // Keeps the password of a sync server the user gives; none: the window asks for no server.
    std::function<bool(const SyncServer&)> keep_password = {};
};

class Window {
public:
    // Starts SDL and opens the window; throws when it cannot.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Platform& platform();

    // Takes the pending events; clears and fills input. Returns false once the window was closed.
    bool poll(DeviceInput& input);
    // Draws the frame with the window's own layers (banner, cards) and presents it, but only when
    // something on screen would change: the frame, a card, the banner or the window itself. Returns
    // whether it presented.
    bool present(const DisplayList& frame, bool frame_changed);
    // Sleeps until the frame `due` frames on (1: the next one) is due, or a reminder is, but a
    // second at most: the desktop's theme, a notification opened and reminders another process
    // puts back are looked at then. Nothing due: only input wakes it. Input cuts the sleep short
    // to the next frame's time; the frames slept through are owed (see frames_owed).
    void wait_for_next_frame(std::optional<long long> due);

    // Minimised or hidden: the user does not see it.
    bool out_of_sight() const;
    // See DeviceSession: frames owed to the wall clock, and what to tell a user not looking.
    std::uint64_t frames_owed() const;
    void ran_unseen(std::uint64_t frames);
    void alert_in(long long frames, std::string title);
    void cancel_alert();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::sdl
