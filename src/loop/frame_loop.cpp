#include "loop/frame_loop.h"

#include <variant>

#include "loop/wiring.h"
#include "records/record_unavailable_control.h"
#include "records/restore_offer_control.h"
#include "shell/record_restore.h"

namespace loop {

FrameLoop::FrameLoop(const std::filesystem::path& data_dir, platform::Platform& platform)
    : save_(data_dir / "savedata.ini"), alerts_(save_, platform), runtime_(save_, platform) {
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
}

void FrameLoop::reread_record() {
    save_.forget();
    runtime_.shell().options.forget();
    runtime_.restart();
}

void FrameLoop::file(const platform::ChosenFile& file) {
    shell::restore_record(runtime_.shell(), file);
}

bool FrameLoop::step() {
    runtime_.frame();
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
