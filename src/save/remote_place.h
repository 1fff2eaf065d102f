#pragma once

// A sync place on a server (a WebDAV collection, or a browser's folder reached only through
// promises): the network is slow and may be away, so a worker keeps a copy of the device files
// there, and the sync on the frame loop reads and writes only that copy. What the device owes the
// server is sent at the worker's next round and kept until it is sent.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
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
    // In a browser: a server that does not answer a page of another origin (no CORS headers).
    cross_origin,
    // In a browser: the folder picked before needs the user's leave again.
    leave_needed,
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

// The device files of a server as the last round with it left them, and the files the device
// owes it: what a sync reads and writes between rounds, whatever runs the rounds (a thread on the
// desktop, the page's own requests in a browser). A worker takes a Round, goes through its steps
// with the server and hands it back.
class RemoteCopy : public SyncPlace {
public:
    explicit RemoteCopy(std::string where) : where_(std::move(where)) {}

    // The copy as the last round left it; its error is the last round's.
    Listing list() override;
    base::FileText read(std::string_view name) override;
    // Kept as owed and sent at the next round; the error is that of the last round.
    std::error_code write_own(std::string_view name, std::string_view text) override;
    std::string where() const override { return where_; }

    // Starts a round with the server unless one is running; returns at once.
    virtual void poke() = 0;
    // Starts a round and waits for its end where the worker can be waited on (the script's sync);
    // elsewhere only starts one.
    virtual void round_and_wait() = 0;
    virtual bool busy() const = 0;
    // True once after a round that brought files the sync has not seen.
    bool take_news();
    // A round has listed the server at least once.
    bool listed() const;
    bool owes() const;
    std::error_code last_error() const;

    struct File {
        std::string name;
        std::string etag;
        std::uint64_t size = 0;
        std::string text;
        // Written by a PUT of ours: the next listing's ETag is ours, no need to fetch it.
        bool put_here = false;
    };

    // The device's files not yet sent, by name, in the order first written.
    using Owed = std::vector<std::pair<std::string, std::string>>;

    // One round with the server, step by step: the listing, the files it says changed, then what
    // is owed. Any step's error ends the round's work; what was owed stays owed.
    class Round {
    public:
        // The names to fetch, of the device files whose ETag or size changed.
        std::vector<std::string> listed(const std::vector<RemoteEntry>& entries);
        void fetched(const std::string& name, const std::error_code& ec, std::string text);
        // What to send, in order; nothing after a failed step.
        Owed to_send() const;
        void sent(const std::string& name, const std::error_code& ec);
        void failed(const std::error_code& ec);
        const std::error_code& error() const { return error_; }

    private:
        friend class RemoteCopy;
        std::vector<File> known_;
        std::vector<File> now_;
        Owed owed_;
        std::vector<std::string> sent_;
        std::error_code error_;
        bool listed_ = false;
        bool news_ = false;
    };

protected:
    // What the worker's round starts from: the copy and what is owed now.
    Round begin_round() const;
    // The round's findings become the copy; what was written while it ran is owed still.
    void end_round(Round round);

private:
    const std::string where_;
    mutable std::mutex mutex_;
    std::vector<File> files_;
    Owed owed_;
    std::error_code error_;
    bool listed_ = false;
    bool news_ = false;
};

// The desktop's worker: a thread that makes each round's blocking requests.
class RemotePlace final : public RemoteCopy {
public:
    explicit RemotePlace(std::unique_ptr<RemoteTransport> transport);
    ~RemotePlace() override;
    RemotePlace(const RemotePlace&) = delete;
    RemotePlace& operator=(const RemotePlace&) = delete;

    void poke() override;
    void round_and_wait() override;
    bool busy() const override;

private:
    void run();
    void round();

    std::unique_ptr<RemoteTransport> transport_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    bool wanted_ = false;
    bool running_ = false;
    std::uint64_t rounds_done_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace save

template <>
struct std::is_error_code_enum<save::RemoteFault> : std::true_type {};
