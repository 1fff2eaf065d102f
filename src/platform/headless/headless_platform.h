#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/open_dialog.h"
#include "ports/platform.h"

namespace platform::headless {

// Quotes a text for the transcript: double quotes, with \" \\ \n and \r escaped.
std::string quoted(std::string_view text);

// What the recording ports share and what a script sets from outside.
struct HeadlessState {
    double now = 0;  // days since 1970
    bool ios = false;
    std::string language = "en";
    Theme theme = Theme::light;  // the device's colour scheme; a script may change it
    std::vector<std::string> events;
    std::vector<OpenDialog> open_dialogs;  // oldest first
    bool banner = false;                   // an ad banner has been added
    int next_dialog = 1;
    std::string facebook_status = "IDLE";
    bool facebook_ok = true;  // the outcome of graph requests made from now on
    struct PendingResult {
        GraphResult result;
        long long frame = 0;  // the frame of the request; it is answered in the next one
    };
    std::vector<PendingResult> pending_results;
    int next_request = 1;
    long long frame = 0;
    bool ad_ready = false;
};

// The recording adapter: every call that reaches the platform becomes one transcript line; the
// clock, the random source, dialog answers, the Facebook status and ad readiness are set from
// outside.
class HeadlessPlatform {
public:
    struct Options {
        double now = 0;
        bool ios = false;
        std::uint64_t seed = 0;
        // Where scheduled reminders are also kept, as the window keeps them; none when empty.
        std::filesystem::path reminders_file;
        // Where a backup or an export goes, as the window's documents folder; made when missing.
        // Without one they are only recorded.
        std::filesystem::path documents_dir;
        // The language the script's device is set to: the same in every run, whatever the locale.
        std::string language = "en";
        // The colour scheme the script's device is set to.
        Theme theme = Theme::light;
        // Keeps a sync server's password; none: the script's device asks for no server.
        std::function<bool(const SyncServer&)> keep_password = {};
    };
    explicit HeadlessPlatform(const Options& options);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    Platform& platform() { return platform_; }
    HeadlessState& state() { return state_; }

    // One frame has passed: the clock moves on 1/30 s.
    void advance_frame();
    // Moves the clock forward (the script's `clock +N`).
    void advance_clock(double days);
    std::vector<std::string> take_events();

private:
    struct Ports;
    HeadlessState state_;
    double start_;
    long long frames_ = 0;
    double offset_ = 0;
    std::unique_ptr<Ports> ports_;
    Platform platform_;
};

}  // namespace platform::headless
