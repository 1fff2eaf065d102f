#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "ports/platform.h"
#include "save/options.h"
#include "save/record_sync.h"
#include "save/remote_place.h"
#include "save/save_file.h"
#include "shell/sync_status.h"

namespace loop {

// Makes the place at a WebDAV address for its user (the password is the adapter's to find).
using RemoteMaker = std::function<std::unique_ptr<save::RemoteCopy>(const std::string& url,
                                                                    const std::string& user)>;
// Makes the place for the folder the options name, where a folder is reached only in rounds (a
// browser's); none: the folder is read and written on the frame loop.
using FolderMaker = std::function<std::unique_ptr<save::RemoteCopy>(const std::string& folder)>;

// Syncs the record through the folder or the WebDAV address the options name: at the start, after
// each store, when the app comes back into view, every five minutes, and when asked. Between
// frames only, so no screen is halfway through a handler; a screen that opens later reads the
// merged record. A server is reached on a worker thread: the frame loop merges only what that
// thread has fetched already, and never waits on the network.
class SyncDriver {
public:
    SyncDriver(save::SaveFile& save, save::Options& options, shell::SyncStatus& status,
               platform::Platform& platform, std::function<std::string()> device,
               RemoteMaker remote = {}, FolderMaker folder = {});

    virtual ~SyncDriver() = default;
    // After each frame.
    virtual void tick();
    // Frames from now until a tick has something to do (1: the next), at fps frames a second;
    // nothing when no folder or address is set.
    virtual std::optional<long long> frames_until_due(int fps);
    // The window or page is in view again.
    virtual void shown() { due_ = true; }
    // At once, whatever is due, waiting for a server; false when no folder or address is set.
    virtual bool sync_now();

    static constexpr double every = 5.0 / (24 * 60);  // five minutes, as a date-time
    static constexpr double retry = 1.0 / (24 * 60);  // after a failed round with a server

private:
    // The place reached in rounds for what the options name now: the address, or a folder where
    // the adapter reaches folders so; none without either.
    save::RemoteCopy* remote_place();
    // How long after a round the next is due: sooner after a server's failed one.
    static double between_rounds(const save::RemoteCopy* remote);
    void merge(save::SyncPlace& place, const std::string& where);
    void say_problem(const std::error_code& ec);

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
    RemoteMaker make_remote_;
    FolderMaker make_folder_;
    // The place reached in rounds, made for remote_for_ (the address and user, or the folder).
    std::unique_ptr<save::RemoteCopy> remote_;
    std::string remote_for_;
};

}  // namespace loop
