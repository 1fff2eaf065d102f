/*
 * Keeps a local copy of a server's files that can be read and written without waiting for the
 * network, and brings it into step in rounds. A round starts from a snapshot of the copy and the
 * owed files, takes the listing, fetches what differs, sends what is owed, and is handed back to
 * become the new copy. RemoteCopy guards the copy with one mutex, RemotePlace guards its worker's
 * flags with another, and the requests run with neither held.
 */
#include "save/remote_place.h"

#include <algorithm>
#include <utility>

namespace save {

namespace {

RemoteCopy::Owed::iterator owed_file(RemoteCopy::Owed& owed, std::string_view name) {
    return std::find_if(owed.begin(), owed.end(), [&](const auto& o) { return o.first == name; });
}

class RemoteCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "sync server"; }
    std::string message(int code) const override {
        switch (static_cast<RemoteFault>(code)) {
            case RemoteFault::none: return "no fault";
            case RemoteFault::unreachable: return "the server could not be reached";
            case RemoteFault::timed_out: return "the server did not answer in time";
            case RemoteFault::login_refused: return "the server refused the user name or password";
            case RemoteFault::forbidden: return "the server forbids this user the folder";
            case RemoteFault::not_found: return "the server has no such folder";
            case RemoteFault::full: return "the server is full";
            case RemoteFault::redirected: return "the server sent the app to another address";
            case RemoteFault::insecure: return "the connection to the server is not secure";
            case RemoteFault::untrusted: return "the server's certificate does not verify";
            case RemoteFault::server: return "the server gave an error";
            case RemoteFault::cross_origin: return "the server does not answer this page's origin";
            case RemoteFault::leave_needed: return "the folder needs the user's leave again";
        }
        // Every enumerator returns above, so only a number outside the enum gets here.
        return "the server gave an error";
    }
};

}  // namespace

// Error codes compare by number and by the address of their category, so the whole program must
// share this one instance.
const std::error_category& remote_category() {
    static const RemoteCategory category;
    return category;
}

std::error_code make_error_code(RemoteFault f) {
    return {static_cast<int>(f), remote_category()};
}

SyncPlace::Listing RemoteCopy::list() {
    std::lock_guard lock(mutex_);
    Listing out;
    // An empty listing without an error would read as an empty folder, so until a round has listed
    // the server an error goes with it: unreachable when none is recorded yet.
    if (!listed_) {
        out.error = error_ ? error_ : make_error_code(RemoteFault::unreachable);
        return out;
    }
    for (const File& f : files_) {
        out.names.push_back(f.name);
    }
    out.error = error_;
    return out;
}

base::FileText RemoteCopy::read(std::string_view name) {
    std::lock_guard lock(mutex_);
    for (const File& f : files_) {
        if (f.name == name) {
            return {f.text, {}};
        }
    }
    return {{}, std::make_error_code(std::errc::no_such_file_or_directory)};
}

std::error_code RemoteCopy::write_own(std::string_view name, std::string_view text) {
    {
        std::lock_guard lock(mutex_);
        // Each of the device's files is owed apart: its record and its ratings go alike.
        if (const auto owed = owed_file(owed_, name); owed != owed_.end()) {
            owed->second = text;
        } else {
            owed_.emplace_back(std::string(name), std::string(text));
        }
    }
    // Called with the lock released, because a poke may lead to begin_round or end_round, which
    // take the same non-recursive mutex.
    poke();
    std::lock_guard lock(mutex_);
    return error_;
}

bool RemoteCopy::take_news() {
    std::lock_guard lock(mutex_);
    return std::exchange(news_, false);
}

bool RemoteCopy::owes() const {
    std::lock_guard lock(mutex_);
    return !owed_.empty();
}

bool RemoteCopy::listed() const {
    std::lock_guard lock(mutex_);
    return listed_;
}

std::error_code RemoteCopy::last_error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

RemoteCopy::Round RemoteCopy::begin_round() const {
    std::lock_guard lock(mutex_);
    Round r;
    r.known_ = files_;
    r.owed_ = owed_;
    return r;
}

void RemoteCopy::end_round(Round round) {
    std::lock_guard lock(mutex_);
    error_ = round.error_;
    // A round that got no listing leaves the files and the debts untouched; only its error is
    // taken over.
    if (!round.listed_) {
        return;
    }
    files_ = std::move(round.now_);
    listed_ = true;
    news_ = news_ || round.news_;
    // What the sync wrote while the round ran is owed still.
    for (const std::string& name : round.sent_) {
        const auto owed = owed_file(owed_, name);
        // If "A" went out while the sync wrote "B" under the same name, the texts differ and "B"
        // stays owed. The right-hand lookup finds its entry because sent() records only names that
        // are in the round's owed_.
        if (owed != owed_.end() && owed->second == owed_file(round.owed_, name)->second) {
            owed_.erase(owed);
        }
    }
}

std::vector<std::string> RemoteCopy::Round::listed(const std::vector<RemoteEntry>& entries) {
    listed_ = true;
    std::vector<std::string> fetch;
    for (const RemoteEntry& e : entries) {
        File f{e.name, e.etag, e.size, {}};
        const auto was = std::find_if(known_.begin(), known_.end(),
                                      [&](const File& k) { return k.name == e.name; });
        // Without an ETag only the size tells: such a file is fetched at every round.
        const bool same =
            was != known_.end() && was->size == e.size &&
            ((!e.etag.empty() && was->etag == e.etag) || (was->etag.empty() && was->put_here));
        // With size 120 and ETag x on both sides the known text is reused; size 120 with ETag y is
        // fetched. After our own put the known ETag is empty, so an equal size is enough and the
        // new ETag is adopted.
        if (same) {
            f.text = was->text;
            // The mark lasts only while the server gives no ETag; once one is adopted, later
            // rounds compare by it.
            f.put_here = was->put_here && e.etag.empty();
        } else if (is_device_file_name(e.name) || is_comfort_file_name(e.name)) {
            fetch.push_back(e.name);
        }
        // Each listed file is entered, fetched or not; a known file the server no longer lists
        // drops out of the copy here.
        now_.push_back(std::move(f));
    }
    return fetch;
}

void RemoteCopy::Round::fetched(const std::string& name, const std::error_code& ec,
                                std::string text) {
    const auto f =
        std::find_if(now_.begin(), now_.end(), [&](const File& n) { return n.name == name; });
    if (f == now_.end()) {
        return;
    }
    if (!ec) {
        f->text = std::move(text);
        news_ = true;
        return;
    }
    // Kept as it was; fetched again at the next round.
    const auto was =
        std::find_if(known_.begin(), known_.end(), [&](const File& k) { return k.name == name; });
    // Restoring the old ETag and size, or removing a file not known before, is what makes the next
    // listing see a difference and ask for it again.
    if (was != known_.end()) {
        *f = *was;
    } else {
        now_.erase(f);
    }
    if (!error_) {
        error_ = ec;
    }
}

RemoteCopy::Owed RemoteCopy::Round::to_send() const {
    if (error_ || !listed_) {
        return {};
    }
    return owed_;
}

void RemoteCopy::Round::sent(const std::string& name, const std::error_code& ec) {
    // A failed send is not added to sent_, so end_round leaves it owed. The round's first error is
    // the one kept.
    if (ec) {
        error_ = error_ ? error_ : ec;
        return;
    }
    const auto owed = owed_file(owed_, name);
    if (owed == owed_.end()) {
        return;
    }
    sent_.push_back(name);
    auto mine =
        std::find_if(now_.begin(), now_.end(), [&](const File& f) { return f.name == name; });
    if (mine == now_.end()) {
        mine = now_.insert(now_.end(), File{name, {}, 0, {}});
    }
    // The ETag the server gives the new text is not known yet; a stale one would make the next
    // listing fetch our own file back.
    mine->etag.clear();
    mine->size = owed->second.size();
    mine->text = owed->second;
    mine->put_here = true;
}

void RemoteCopy::Round::failed(const std::error_code& ec) {
    error_ = ec;
    listed_ = false;
}

// The base is built before transport_ takes the pointer, so where() still has its object. The
// thread starts in the body, when every member that run() uses exists.
RemotePlace::RemotePlace(std::unique_ptr<RemoteTransport> transport)
    : RemoteCopy(transport->where()), transport_(std::move(transport)) {
    worker_ = std::thread([this] { run(); });
}

RemotePlace::~RemotePlace() {
    {
        // Setting the flag under the lock keeps the worker from missing the wake-up between its
        // check and its wait. The join must come before the members are destroyed.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // A window that closes does not wait for a slow server's time-out.
    transport_->cancel();
    wake_.notify_all();
    worker_.join();
}

void RemotePlace::poke() {
    {
        std::lock_guard lock(mutex_);
        wanted_ = true;
    }
    wake_.notify_all();
}

void RemotePlace::round_and_wait() {
    std::unique_lock lock(mutex_);
    // A round already running may have started before what is owed now: wait for a fresh one.
    const std::uint64_t after = rounds_done_ + (running_ ? 1 : 0);
    wanted_ = true;
    wake_.notify_all();
    done_.wait(lock, [&] { return rounds_done_ > after; });
}

bool RemotePlace::busy() const {
    std::lock_guard lock(mutex_);
    return running_ || wanted_;
}

void RemotePlace::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || wanted_; });
        if (stop_) {
            return;
        }
        // Cleared before the round starts, so a poke that arrives during it leads to another
        // round. The lock is then dropped so that poke and busy do not wait on the network.
        wanted_ = false;
        running_ = true;
        lock.unlock();
        round();
        lock.lock();
        running_ = false;
        ++rounds_done_;
        done_.notify_all();
    }
}

void RemotePlace::round() {
    Round r = begin_round();
    std::vector<RemoteEntry> entries;
    if (const std::error_code ec = transport_->list(entries)) {
        r.failed(ec);
    } else {
        // A failed get does not stop the remaining ones, but its error makes to_send() return
        // nothing, so no file is sent after an incomplete fetch.
        for (const std::string& name : r.listed(entries)) {
            std::string text;
            const std::error_code got = transport_->get(name, text);
            r.fetched(name, got, std::move(text));
        }
        for (const auto& [name, text] : r.to_send()) {
            const std::error_code put = transport_->put(name, text);
            r.sent(name, put);
            // Files after the failed one are not tried and stay owed for a later round.
            if (put) {
                break;
            }
        }
    }
    end_round(std::move(r));
}

}  // namespace save
