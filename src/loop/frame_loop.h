#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "device/device_input.h"
#include "loop/save_alerts.h"
#include "loop/sync_driver.h"
#include "ports/display_list.h"
#include "ports/platform.h"
#include "save/save_file.h"
#include "shell/runtime.h"

namespace loop {

// The app as an adapter drives it: the save file with its alerts, and the runtime with every scene
// wired, advanced one logic frame at a time. The adapter owns its events and its presenting; it
// hands presses, keys and dialog answers in, calls step() for each of the 30 frames a second in
// which something is due (frames_until_due; the others catch_up skips) and draws last_frame()
// when step() says the picture changed.
class FrameLoop {
public:
    FrameLoop(const std::filesystem::path& data_dir, platform::Platform& platform);
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Handled in the next step.
    void press(platform::Point at) { runtime_.queue_press(at); }
    void answer(const platform::DialogAnswer& answer) { runtime_.queue_answer(answer); }
    // A key for the screens; one an open card takes never comes here.
    void key(platform::Key key) { runtime_.queue_key(key); }
    // A file to restore the record from, chosen or dropped; see records::restore_record.
    void file(const platform::ChosenFile& file);
    // What a device gathered for the next step: the answers, then the presses and keys in order,
    // then the files, then a return into view and a folder chosen to sync through.
    void feed(const platform::DeviceInput& input);
    // The adapter's own focus moved to a live button (see Runtime::focus_button).
    void focus(std::size_t key_index) { runtime_.focus_button(key_index); }

    // Runs one frame. True when it drew something other than the frame before (the first frame
    // always counts as changed).
    bool step();
    // Runs frames the app owes the wall clock, undrawn and quiet (see Runtime::frame), as a device
    // does that comes back into sight; the next step() draws.
    void run_unseen(long long frames);
    // Runs up to `owed` frames unseen until out_of_time() says the budget of this display frame
    // is spent, skipping those in which nothing is due; returns how many ran or were skipped.
    long long catch_up(long long owed, const std::function<bool()>& out_of_time);
    // Frames from now until the next one that must run (1: the next one): a screen's timer or
    // change, or the sync's next round. Nothing when only input can change what the app does or
    // draws. An adapter may sleep until then; the frames it slept through are owed, and
    // catch_up skips them.
    std::optional<long long> frames_until_due();
    // What the live screens would tell a user who is not looking, and when (see
    // shell::ScreenDescription::Alert): a device going out of sight schedules it.
    std::optional<shell::ScreenDescription::Alert> alert() const;

    // The end of the run: stores what failed closes left; false, with one line on err, when those
    // changes are lost.
    bool finish(std::ostream& err) {
        runtime_.end_run();
        return store_at_exit(save_, err);
    }

    // The data folder was put in place afresh from outside (a browser tab took the record over
    // from another): the record and the options are read again and the app starts over on them.
    void reread_record();

    const platform::DisplayList& last_frame() const { return runtime_.last_frame(); }
    shell::Runtime& runtime() { return runtime_; }
    // Syncs the record through the folder or the server the options name, from now on; folder:
    // how an adapter that reaches folders only in rounds (a browser) makes the place for one.
    void sync_through_folders(RemoteMaker remote = {}, FolderMaker folder = {});
    // The sync, once it runs; none before.
    SyncDriver* sync() { return sync_.get(); }
    // The page went out of sight, where the browser may end it without a word: what the screens
    // owe the record (a set's reps, the day) is written now, not in the frames that come once it
    // is back.
    void hidden() { runtime_.end_run(); }
    // The window or page came back into view.
    void shown() {
        if (sync_) {
            sync_->shown();
        }
    }
    // The user chose a folder to sync through (empty: none); kept in the options.
    void sync_through(const std::string& folder);

    // The frames a second the adapters run the app at; its timers count them.
    static constexpr int frames_per_second = 30;

private:
    static std::string device_id(const std::filesystem::path& data_dir);

    save::SaveFile save_;
    SaveAlerts alerts_;
    shell::Runtime runtime_;
    std::filesystem::path data_dir_;
    std::unique_ptr<SyncDriver> sync_;
    platform::DisplayList shown_;
    bool stepped_ = false;
};

}  // namespace loop
