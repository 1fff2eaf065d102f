#pragma once

// The browser adapter as the app's loop drives it: the page's input in, frames out. The browser
// calls the loop on its animation frames; only app/ includes this.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/device_input.h"
#include "ports/display_list.h"
#include "ports/key.h"
#include "ports/platform.h"

namespace platform::web {

// The data folder in the page's file system, kept in the browser's IndexedDB by the page script.
inline constexpr const char* data_dir = "/data";
// Where the page puts a file the user picked to restore from, outside the data folder.
inline constexpr const char* chosen_file = "/picked/file";
inline constexpr const char* chosen_name = "/picked/name";
// Where the page puts the name of a folder the user picked to sync through.
inline constexpr const char* chosen_folder = "/sync/chosen";

// What the live screens offer, for the page's tree of elements over the canvas that screen readers
// read and keyboards reach.
struct PageTree {
    struct Button {
        std::string name;
        double x = 0;  // layout units
        double y = 0;
        double width = 0;
        double height = 0;
        bool choice = false;
        bool chosen = false;
        std::string language;  // of its name, where not the app's, as the page names it
        bool operator==(const Button&) const = default;
    };
    std::string screens;   // the live screens by name: another value is another screen
    std::string language;  // the app's, as the page names it ("pt-BR")
    std::string summary;
    std::vector<std::string> texts;  // in reading order
    std::vector<Button> buttons;     // in the order Tab goes through them
    std::optional<std::size_t> focus;
    std::optional<long long> countdown;  // seconds
    bool operator==(const PageTree&) const = default;
};

class Page {
public:
    // The page script has loaded the data folder by now (or found it cannot be kept).
    Page();
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // The cards about the browser's storage (another tab has the record, the storage failed, a
    // stored file was kept aside): shown once the app has chosen its language.
    void show_start_cards();

    Platform& platform();

    // Whether a frame of the app is due at this animation frame (milliseconds of the page's clock).
    // Animation frames come at the display's rate; most of them have nothing to do.
    bool frame_due(double millis);
    // Takes what the page gathered; clears and fills input.
    void poll(DeviceInput& input);
    // Draws the frame with the page's own layers (banner, cards) when something on screen would
    // change, stores the data folder if a handler wrote to it, and ends the frame. True when it
    // drew.
    bool present(const DisplayList& frame, bool frame_changed);
    // When the next frame is due, on the page's clock (milliseconds); valid after a frame.
    double next_frame_millis() const;
    // When the frame `frames` on is due (1: the next one), on the same clock; valid after a frame.
    double frame_millis(long long frames) const;
    // Frames from now until a reminder booked here comes due; nothing when none is.
    std::optional<long long> reminder_due() const;
    // Whether the page is out of sight, where the browser gives it no animation frames.
    bool hidden() const;
    // Frames owed to the wall clock after the page was out of sight (see DeviceSession), as of
    // the animation frame frame_due was asked about.
    std::uint64_t frames_owed() const;
    void ran_unseen(std::uint64_t frames);
    // While out of sight, the page tells the user `frames` from now (a notification, a buzz and
    // the rest-end cue, as far as the browser lets a hidden page); cancelled on coming back.
    void alert_in(long long frames, const std::string& title, bool sound, int vibrate_ms);
    void cancel_alert();
    // Called whenever the page script hands in something for the app (a touch, a key, a new size,
    // a picture arrived), so that a loop that waits can run the next frame on time.
    void on_input(std::function<void()> wake);
    // Hands the tree to the page when it differs from the one handed before.
    void describe(const PageTree& tree);

    // Called by the page script, through the functions it is given.
    void press(Point canvas);
    void key(int key);
    void focus(int live_index);
    void resize(double width, double height, double pixel_ratio);
    void invalidate();
    void card_button(std::size_t index);
    // The page's form was submitted: its fields are read from it, then OK is pressed.
    void card_form_submitted();
    // Where the sync server's password goes.
    void keep_passwords_with(std::function<bool(const SyncServer&)> keep);
    void card_key(int key, int digit);
    // The page put a file the user picked at chosen_file and its name at chosen_name; how: 0 the
    // whole file, 1 only its name as it is too large to be a record, 2 only its name as the
    // browser would not read it.
    void file_chosen(int how);
    // The page put the name of the folder the user picked at chosen_folder, and keeps its handle.
    void folder_chosen();
    void storage_failed();
    void storage_recovered();
    // This tab holds the record now, the tab that held it having let it go; the page has read
    // the folder afresh. state as the page's storage state: 0 kept, 3 it could not be read.
    void storage_taken_over(int state);
    // Called when the record was taken over, to read it again.
    void on_taken_over(std::function<void()> reread);

private:
    void woken();

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::web
