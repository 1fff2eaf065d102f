/*
 * Runs a sync round as a chain of requests to the page's script, each carried on by the script's
 * call back. start() asks for the listing, listed() begins the fetches, and once none is left
 * fetch_next() turns to the sends, until send_next() finds nothing more and finish() closes the
 * round. Contents travel through fixed files under /sync, so only one request may be out at a
 * time. Each answer carries its round's number, and running() drops it unless the live place still
 * has that round open.
 */
#include "web_app/page_sync.h"

#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/atomic_file.h"
#include "save/remote_place.h"
#include "save/save_file.h"
#include "save/sync_account.h"

namespace web_app {

namespace {

// The page's script (app/sync.js) and the app hand each other the round's files here.
constexpr const char* listing_file = "/sync/listing";
constexpr const char* sync_dir = "/sync";
constexpr const char* fetched_file = "/sync/got";
constexpr const char* outgoing_file = "/sync/out";
constexpr std::uintmax_t max_listing = 1U << 20U;

enum class Kind { server = 0, folder = 1 };

// UTF8ToString copies the text out of the app's memory during the call, so the pointers need not
// last until the answer.
EM_JS(void, bw_js_sync_round,
      (int id, int kind, const char* url, const char* user, const char* password),
      { BW.syncRound(id, kind, UTF8ToString(url), UTF8ToString(user), UTF8ToString(password)); });
EM_JS(void, bw_js_sync_fetch, (int id, const char* name),
      { BW.syncFetch(id, UTF8ToString(name)); });
EM_JS(void, bw_js_sync_send, (int id, const char* name), { BW.syncSend(id, UTF8ToString(name)); });

class PagePlace;
PagePlace* live = nullptr;
// Counted over all places together, so that a late answer to a former place's round cannot match a
// round of the present one.
int last_round = 0;

// The script's fault numbers are the RemoteFault values. A folder's are said as a folder's: the
// system's words, as a desktop's folder says them.
std::error_code fault_of(Kind kind, int fault) {
    using save::RemoteFault;
    const auto f = static_cast<RemoteFault>(fault);
    if (fault == 0) {
        return {};
    }
    // For a folder only leave_needed keeps its own words; any fault but that, not_found and full
    // becomes io_error.
    if (kind == Kind::folder && f != RemoteFault::leave_needed) {
        return std::make_error_code(f == RemoteFault::not_found
                                        ? std::errc::no_such_file_or_directory
                                    : f == RemoteFault::full ? std::errc::no_space_on_device
                                                             : std::errc::io_error);
    }
    return save::make_error_code(f);
}

// One "name\tetag\tsize" line a file.
std::vector<save::RemoteEntry> parse_listing(std::string_view text) {
    std::vector<save::RemoteEntry> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t tab = line.find('\t');
        const std::size_t tab2 = tab == std::string_view::npos ? tab : line.find('\t', tab + 1);
        // Skips a line with fewer than two tabs or with an empty name; an empty etag is let
        // through.
        if (tab2 == std::string_view::npos || tab == 0) {
            continue;
        }
        save::RemoteEntry e;
        e.name = std::string(line.substr(0, tab));
        e.etag = std::string(line.substr(tab + 1, tab2 - tab - 1));
        // Takes digits up to the first other character: "120" builds up as 1, 12, 120.
        for (const char c : line.substr(tab2 + 1)) {
            if (c < '0' || c > '9') {
                break;
            }
            e.size = e.size * 10 + static_cast<std::uint64_t>(c - '0');
        }
        out.push_back(std::move(e));
    }
    return out;
}

class PagePlace final : public save::RemoteCopy {
public:
    PagePlace(Kind kind, std::string url, std::string user, std::filesystem::path data_dir,
              std::string where)
        : RemoteCopy(std::move(where)),
          kind_(kind),
          url_(std::move(url)),
          user_(std::move(user)),
          data_dir_(std::move(data_dir)) {
        live = this;
    }
    // A newer place may have been made before this one goes, and its claim on the answers must
    // then stay.
    ~PagePlace() override {
        // A round under way finds no place to hand its findings to, and is dropped.
        if (live == this) {
            live = nullptr;
        }
    }
    PagePlace(const PagePlace&) = delete;
    PagePlace& operator=(const PagePlace&) = delete;

    void poke() override {
        // Set even while a round runs: finish() then starts one more, however many pokes came
        // meanwhile.
        wanted_ = true;
        if (!round_) {
            start();
        }
    }
    // The page cannot wait: the round ends at a later frame.
    void round_and_wait() override { poke(); }
    bool busy() const override { return round_.has_value() || wanted_; }

    bool runs(int id) const { return round_ && id == id_; }

    void listed(int fault) {
        if (const std::error_code ec = fault_of(kind_, fault)) {
            round_->failed(ec);
            finish();
            return;
        }
        const base::FileText listing = base::read_file(listing_file, max_listing);
        fetching_ = round_->listed(parse_listing(listing.text));
        fetch_next();
    }

    // One file at a time, each at fetched_file.
    void fetched(int fault) {
        base::FileText got = base::read_file(fetched_file, save::SaveFile::max_size);
        std::error_code ec = fault_of(kind_, fault);
        if (!ec && got.error) {
            ec = save::make_error_code(save::RemoteFault::server);
        }
        // The name at the back is the one fetch_next() asked for, so it is popped only after its
        // result is handed over. A failed fetch does not stop the others, unlike a failed send.
        round_->fetched(fetching_.back(), ec, std::move(got.text));
        fetching_.pop_back();
        std::error_code ignored;
        // Left in place, it could be read as the next file's text if that fetch wrote nothing.
        std::filesystem::remove(fetched_file, ignored);
        fetch_next();
    }

    void sent(int fault) {
        const std::error_code ec = fault_of(kind_, fault);
        round_->sent(sending_.front().first, ec);
        sending_.erase(sending_.begin());
        // The first failure drops the sends still waiting, so send_next() ends the round.
        if (ec) {
            sending_.clear();
        }
        send_next();
    }

private:
    void start() {
        wanted_ = false;
        round_ = begin_round();
        id_ = ++last_round;
        std::error_code ignored;
        std::filesystem::create_directory(sync_dir, ignored);
        // Tested first, so that a server address that is not allowed ends the round before the
        // password is read or any request is made.
        if (kind_ == Kind::server && !save::allowed_url(url_)) {
            round_->failed(save::make_error_code(save::RemoteFault::insecure));
            finish();
            return;
        }
        const std::string password =
            kind_ == Kind::server ? save::password_in_file(data_dir_, url_, user_).value_or("")
                                  : std::string();
        bw_js_sync_round(id_, static_cast<int>(kind_), url_.c_str(), user_.c_str(),
                         password.c_str());
    }

    void fetch_next() {
        if (!fetching_.empty()) {
            bw_js_sync_fetch(id_, fetching_.back().c_str());
            return;
        }
        // Asked for only once no fetch is left, so the round has every fetch's result by then.
        sending_ = round_->to_send();
        send_next();
    }

    void send_next() {
        if (sending_.empty()) {
            finish();
            return;
        }
        // The script is asked only once the file is written. A write that fails counts as a failed
        // send: that file and the rest are dropped.
        if (!base::write_atomically(outgoing_file, sending_.front().second)) {
            round_->sent(sending_.front().first, std::make_error_code(std::errc::io_error));
            sending_.clear();
            finish();
            return;
        }
        bw_js_sync_send(id_, sending_.front().first.c_str());
    }

    void finish() {
        // The round is handed over and then reset, so that runs() refuses further answers to it,
        // although id_ still holds its number, and poke() can start anew.
        end_round(std::move(*round_));
        round_.reset();
        std::error_code ignored;
        std::filesystem::remove(outgoing_file, ignored);
        // Poked while that round ran: what was written meanwhile goes now.
        if (wanted_) {
            start();
        }
    }

    const Kind kind_;
    const std::string url_;
    const std::string user_;
    const std::filesystem::path data_dir_;
    std::optional<Round> round_;
    int id_ = 0;
    bool wanted_ = false;
    // Names still to fetch; the last is the one asked for.
    std::vector<std::string> fetching_;
    // Names with their contents; the first is the one being sent.
    Owed sending_;
};

PagePlace* running(int id) {
    return live != nullptr && live->runs(id) ? live : nullptr;
}

}  // namespace

loop::RemoteMaker page_server(std::filesystem::path data_dir) {
    return [data_dir = std::move(data_dir)](const std::string& url, const std::string& user) {
        return std::make_unique<PagePlace>(Kind::server, url, user, data_dir, save::shown_url(url));
    };
}

loop::FolderMaker page_folder() {
    return [](const std::string& folder) {
        // A folder needs no address, user or data folder: start() skips the address test and the
        // password for it.
        return std::make_unique<PagePlace>(Kind::folder, std::string(), std::string(),
                                           std::filesystem::path(), folder);
    };
}

}  // namespace web_app

// What app/sync.js calls as a round goes on; a round of a place that has gone is dropped.
extern "C" {

EMSCRIPTEN_KEEPALIVE void bw_sync_listed(int id, int fault) {
    if (web_app::PagePlace* p = web_app::running(id)) {
        p->listed(fault);
    }
}

EMSCRIPTEN_KEEPALIVE void bw_sync_fetched(int id, int fault) {
    if (web_app::PagePlace* p = web_app::running(id)) {
        p->fetched(fault);
    }
}

EMSCRIPTEN_KEEPALIVE void bw_sync_sent(int id, int fault) {
    if (web_app::PagePlace* p = web_app::running(id)) {
        p->sent(fault);
    }
}
}
