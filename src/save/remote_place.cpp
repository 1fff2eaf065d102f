#include "save/remote_place.h"

#include <algorithm>
#include <utility>

namespace save {

namespace {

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
        }
        return "the server gave an error";
    }
};

}  // namespace

const std::error_category& remote_category() {
    static const RemoteCategory category;
    return category;
}

std::error_code make_error_code(RemoteFault f) {
    return {static_cast<int>(f), remote_category()};
}

RemotePlace::RemotePlace(std::unique_ptr<RemoteTransport> transport)
    : transport_(std::move(transport)), where_(transport_->where()) {
    worker_ = std::thread([this] { run(); });
}

RemotePlace::~RemotePlace() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // A window that closes does not wait for a slow server's time-out.
    transport_->cancel();
    wake_.notify_all();
    worker_.join();
}

SyncPlace::Listing RemotePlace::list() {
    std::lock_guard lock(mutex_);
    Listing out;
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

base::FileText RemotePlace::read(std::string_view name) {
    std::lock_guard lock(mutex_);
    for (const File& f : files_) {
        if (f.name == name) {
            return {f.text, {}};
        }
    }
    return {{}, std::make_error_code(std::errc::no_such_file_or_directory)};
}

std::error_code RemotePlace::write_own(std::string_view name, std::string_view text) {
    {
        std::lock_guard lock(mutex_);
        owed_.emplace(std::string(name), std::string(text));
    }
    poke();
    std::lock_guard lock(mutex_);
    return error_;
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

bool RemotePlace::take_news() {
    std::lock_guard lock(mutex_);
    return std::exchange(news_, false);
}

bool RemotePlace::busy() const {
    std::lock_guard lock(mutex_);
    return running_ || wanted_;
}

bool RemotePlace::owes() const {
    std::lock_guard lock(mutex_);
    return owed_.has_value();
}

bool RemotePlace::listed() const {
    std::lock_guard lock(mutex_);
    return listed_;
}

std::error_code RemotePlace::last_error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void RemotePlace::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || wanted_; });
        if (stop_) {
            return;
        }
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
    std::vector<RemoteEntry> entries;
    std::error_code ec = transport_->list(entries);
    std::vector<File> known;
    std::optional<std::pair<std::string, std::string>> owed;
    {
        std::lock_guard lock(mutex_);
        known = files_;
        owed = owed_;
    }
    if (ec) {
        std::lock_guard lock(mutex_);
        error_ = ec;
        return;
    }
    std::vector<File> now;
    bool news = false;
    for (const RemoteEntry& e : entries) {
        File f{e.name, e.etag, e.size, {}};
        const auto was = std::find_if(known.begin(), known.end(),
                                      [&](const File& k) { return k.name == e.name; });
        // Without an ETag only the size tells: such a file is fetched at every round.
        const bool same =
            was != known.end() && was->size == e.size &&
            ((!e.etag.empty() && was->etag == e.etag) || (was->etag.empty() && was->put_here));
        if (same) {
            f.text = was->text;
        } else if (is_device_file_name(e.name)) {
            if (std::error_code get_error = transport_->get(e.name, f.text)) {
                // Kept as it was; fetched again at the next round.
                if (was != known.end()) {
                    f = *was;
                } else {
                    continue;
                }
                ec = get_error;
            }
            news = true;
        }
        now.push_back(std::move(f));
    }
    if (!ec && owed) {
        ec = transport_->put(owed->first, owed->second);
        if (!ec) {
            auto mine = std::find_if(now.begin(), now.end(),
                                     [&](const File& f) { return f.name == owed->first; });
            if (mine == now.end()) {
                mine = now.insert(now.end(), File{owed->first, {}, 0, {}});
            }
            mine->etag.clear();
            mine->size = owed->second.size();
            mine->text = owed->second;
            mine->put_here = true;
        }
    }
    std::lock_guard lock(mutex_);
    files_ = std::move(now);
    listed_ = true;
    error_ = ec;
    news_ = news_ || news;
    // What the sync wrote while this round ran is owed still.
    if (!ec && owed && owed_ == owed) {
        owed_.reset();
    }
}

}  // namespace save
