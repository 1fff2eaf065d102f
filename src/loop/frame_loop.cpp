#include "loop/frame_loop.h"

#include <algorithm>
#include <variant>

#include "lang/catalogue.h"
#include "loop/wiring.h"
#include "records/record_restore.h"
#include "records/record_unavailable_control.h"
#include "records/restore_offer_control.h"
#include "save/device_id.h"
#include "save/sync_account.h"

namespace loop {

FrameLoop::FrameLoop(const std::filesystem::path& data_dir, platform::Platform& platform)
    : save_(data_dir / "savedata.ini"),
      alerts_(save_, platform),
      runtime_(save_, platform),
      data_dir_(data_dir) {
    save_.stamp_origins_as([data_dir]() { return device_id(data_dir); },
                           [&platform]() { return platform.clock.now(); });
    wire(runtime_);
    // Before anything writes the record: the first store keeps an unreadable one aside.
    records::offer_restore(runtime_);
    runtime_.launch();
    // In the chosen language; the save file stores nothing over such a record meanwhile.
    records::tell_record_unavailable(runtime_);
}

void FrameLoop::feed(const platform::DeviceInput& input) {
    for (const platform::DialogAnswer& a : input.answers) {
        answer(a);
    }
    if (input.focus) {
        focus(*input.focus);
    }
    for (const auto& event : input.events) {
        if (const auto* at = std::get_if<platform::Point>(&event)) {
            press(*at);
        } else {
            key(std::get<platform::Key>(event));
        }
    }
    for (const platform::ChosenFile& f : input.files) {
        file(f);
    }
    if (input.shown) {
        shown();
    }
    if (input.sync_folder) {
        sync_through(*input.sync_folder);
    }
}

void FrameLoop::sync_through(const std::string& folder) {
    shell::Shell& shell = runtime_.shell();
    // One place at a time: a folder ends the sync through a server.
    if (!shell.options.set_text(save::option::sync_folder, folder) ||
        (!folder.empty() && save::set_sync_server(shell.options, std::string(), std::nullopt) !=
                                save::ServerSetting::kept)) {
        shell.platform.dialogs.message_box(lang::tr("The options could not be saved."));
    }
    runtime_.sync_status().changed = true;
}

void FrameLoop::reread_record() {
    save_.forget();
    runtime_.shell().options.forget();
    runtime_.restart();
}

void FrameLoop::file(const platform::ChosenFile& file) {
    records::restore_record(runtime_.shell(), file);
}

void FrameLoop::sync_through_folders(RemoteMaker remote, FolderMaker folder) {
    sync_ = std::make_unique<SyncDriver>(
        save_, runtime_.shell().options, runtime_.sync_status(), runtime_.shell().platform,
        [dir = data_dir_]() { return device_id(dir); }, std::move(remote), std::move(folder));
}

std::string FrameLoop::device_id(const std::filesystem::path& data_dir) {
    // Read at each use, not kept: a restore of an older copy renews it. Made only once a record
    // syncs or has a record merged in, so a device that never does leaves its folder as it was.
    return save::device_id(data_dir);
}

void FrameLoop::run_unseen(long long frames) {
    for (long long i = 0; i < frames; ++i) {
        runtime_.frame(false);
    }
}

long long FrameLoop::catch_up(long long owed, const std::function<bool()>& out_of_time) {
    long long ran = 0;
    while (ran < owed && !out_of_time()) {
        // The frames before the next due one did nothing; only that one runs.
        ran += runtime_.skip(owed - ran);
        if (ran < owed) {
            run_unseen(1);
            ++ran;
        }
    }
    return ran;
}

std::optional<long long> FrameLoop::frames_until_due() {
    std::optional<long long> due = runtime_.frames_until_due();
    if (sync_) {
        if (const std::optional<long long> sync = sync_->frames_until_due(frames_per_second)) {
            due = due ? std::min(*due, *sync) : *sync;
        }
    }
    return due;
}

std::optional<shell::ScreenDescription::Alert> FrameLoop::alert() const {
    for (const shell::Screen* s : runtime_.live_screens()) {
        if (std::optional<shell::ScreenDescription::Alert> a = s->description().alert) {
            return a;
        }
    }
    return std::nullopt;
}

bool FrameLoop::step() {
    runtime_.frame();
    if (sync_) {
        sync_->tick();
    }
    const platform::DisplayList& drawn = runtime_.last_frame();
    if (stepped_ && drawn == shown_) {
        return false;
    }
    stepped_ = true;
    // Assigning into the kept copy reuses its storage, so a changing frame allocates little.
    shown_ = drawn;
    return true;
}

}  // namespace loop
