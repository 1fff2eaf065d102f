#include "app/frame_loop.h"

#include "app/wiring.h"

namespace app {

FrameLoop::FrameLoop(const std::filesystem::path& data_dir, platform::Platform& platform)
    : save_(data_dir / "savedata.ini"), runtime_(save_, platform) {
    wire(runtime_);
    runtime_.launch();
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

}  // namespace app
