#pragma once

// A sync place on a server (a WebDAV collection): the network is slow and may be away, so a
// worker thread keeps a copy of the device files there, and the sync on the frame loop reads and
// writes only that copy. What the device owes the server is sent at the worker's next round and
// kept until it is sent.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "save/record_sync.h"

namespace save {

// Why a round with the server failed, in the words the options screen uses.
enum class RemoteFault {
    none = 0,
    unreachable = 1,  // no connection, or it broke off
    timed_out,
    login_refused,  // 401
    forbidden,      // 403
    not_found,      // 404, and the collection could not be made
    full,           // 507
    redirected,     // a redirect, not followed: it could take the password elsewhere
    insecure,       // plain HTTP beyond this machine
    untrusted,      // a certificate that does not verify
    server,         // any other answer
};
const std::error_category& remote_category();
std::error_code make_error_code(RemoteFault f);

// What a server's listing says of one file.
struct RemoteEntry {
    std::string name;
    std::string etag;  // empty: the server gives none
    std::uint64_t size = 0;
};

// One round's requests, made on the worker thread; each may block until its time-out.
class RemoteTransport {
public:
    virtual ~RemoteTransport() = default;
    // The files in the collection; a missing collection is made once (MKCOL) and lists as empty.
    virtual std::error_code list(std::vector<RemoteEntry>& out) = 0;
    virtual std::error_code get(const std::string& name, std::string& text) = 0;
    // Replaces the file whole on the server.
    virtual std::error_code put(const std::string& name, std::string_view text) = 0;
    // The address as the user may see it: no password.
    virtual std::string where() const = 0;
    // From another thread: the request under way, and any later one, ends at once with an error.
    virtual void cancel() = 0;
};

class RemotePlace final : public SyncPlace {
public:
    explicit RemotePlace(std::unique_ptr<RemoteTransport> transport);
    ~RemotePlace() override;
    RemotePlace(const RemotePlace&) = delete;
    RemotePlace& operator=(const RemotePlace&) = delete;

    // The copy as the last round left it; its error is the last round's.
    Listing list() override;
    base::FileText read(std::string_view name) override;
    // Kept as owed and sent at the next round; the error is that of the last round.
    std::error_code write_own(std::string_view name, std::string_view text) override;
    std::string where() const override { return where_; }

    // Starts a round with the server unless one is running; returns at once.
    void poke();
    // Starts a round and waits for its end (the script's sync).
    void round_and_wait();
    // True once after a round that brought files the sync has not seen.
    bool take_news();
    bool busy() const;
    // A round has listed the server at least once.
    bool listed() const;
    bool owes() const;
    std::error_code last_error() const;

private:
    struct File {
        std::string name;
        std::string etag;
        std::uint64_t size = 0;
        std::string text;
        // Written by this round's PUT: the next listing's ETag is ours, no need to fetch it.
        bool put_here = false;
    };
    void run();
    void round();

    std::unique_ptr<RemoteTransport> transport_;
    const std::string where_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<File> files_;
    bool listed_ = false;
    std::optional<std::pair<std::string, std::string>> owed_;
    std::error_code error_;
    bool news_ = false;
    bool wanted_ = false;
    bool running_ = false;
    std::uint64_t rounds_done_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace save

template <>
struct std::is_error_code_enum<save::RemoteFault> : std::true_type {};
