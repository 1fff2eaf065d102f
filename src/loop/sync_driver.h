#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "ports/platform.h"
#include "save/options.h"
#include "save/record_sync.h"
#include "save/save_file.h"
#include "shell/sync_status.h"

namespace loop {

// Syncs the record through the folder the options name: at the start, after each store, when the
// app comes back into view, every five minutes, and when asked. Between frames only, so no screen
// is halfway through a handler; a screen that opens later reads the merged record.
class SyncDriver {
public:
    SyncDriver(save::SaveFile& save, save::Options& options, shell::SyncStatus& status,
               platform::Platform& platform, std::function<std::string()> device);

    // Virtual, so that a build that never makes one (the browser's) leaves the code out.
    virtual ~SyncDriver() = default;
    // After each frame.
    virtual void tick();
    // The window or page is in view again.
    virtual void shown() { due_ = true; }
    // At once, whatever is due; false when no folder is set.
    virtual bool sync_now();

    static constexpr double every = 5.0 / (24 * 60);  // five minutes, as a date-time

private:
    save::SaveFile& save_;
    save::Options& options_;
    shell::SyncStatus& status_;
    platform::Platform& platform_;
    std::function<std::string()> device_;
    bool due_ = true;
    std::size_t stores_seen_ = 0;
    double last_ = 0;
    // What was said in this run, so that each is said once.
    std::set<std::string> said_;
};

}  // namespace loop
