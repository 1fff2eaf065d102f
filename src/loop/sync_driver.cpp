/*
 * Decides at each frame whether the record should be synced, and merges it with the chosen place.
 * tick() asks remote_place() for a place reached in rounds, or falls back to the plain folder
 * through sync_now(); merge() then does the exchange and writes problems to the shared status.
 * due_, last_ and stores_seen_ carry the timing between calls. frames_until_due() tests the same
 * conditions as tick(), so a change to one needs the matching change in the other, or the app
 * sleeps through a sync.
 */
#include "loop/sync_driver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "lang/catalogue.h"

namespace loop {

SyncDriver::SyncDriver(save::SaveFile& save, save::Options& options, shell::SyncStatus& status,
                       platform::Platform& platform, std::function<std::string()> device,
                       RemoteMaker remote, FolderMaker folder)
    : save_(save),
      options_(options),
      status_(status),
      platform_(platform),
      device_(std::move(device)),
      make_remote_(std::move(remote)),
      make_folder_(std::move(folder)) {}

// Gives the cached place as long as the options still describe it, and replaces it otherwise. An
// address takes precedence over a folder. A null result with a folder set means that the folder is
// read directly, which is why callers check the folder option as well before they give up.
save::RemoteCopy* SyncDriver::remote_place() {
    const std::string url = options_.text(save::option::sync_url, "");
    const std::string user = options_.text(save::option::sync_user, "");
    const std::string folder = options_.text(save::option::sync_folder, "");
    std::string key;
    if (!url.empty() && make_remote_) {
        // The account number is part of the key, so a change of it makes a new place even when
        // address and user stay the same. The leading word keeps an address and a folder of the
        // same text apart.
        key = "url\n" + url + '\n' + user + '\n' + std::to_string(status_.account);
    } else if (url.empty() && !folder.empty() && make_folder_) {
        key = "folder\n" + folder;
    } else {
        remote_.reset();
        remote_for_.clear();
        status_.where.clear();
        return nullptr;
    }
    // A maker that gave null is asked again at the next call, since the key alone does not count
    // as a place.
    if (!remote_ || remote_for_ != key) {
        remote_.reset();
        remote_ = url.empty() ? make_folder_(folder) : make_remote_(url, user);
        status_.where = remote_ && !url.empty() ? remote_->where() : std::string();
        remote_for_ = key;
    }
    return remote_.get();
}

void SyncDriver::tick() {
    save::RemoteCopy* remote = remote_place();
    if (!remote && options_.text(save::option::sync_folder, "").empty()) {
        status_.problem.clear();
        return;
    }
    const double now = platform_.clock.now();
    // The exchange comes first so that the flag is cleared whenever this line runs; after another
    // true condition it would be skipped and would cause a second round. The last test catches a
    // clock set back: without it, an hour's step back would put the next round off by that hour.
    if (std::exchange(status_.changed, false) || save_.stores() != stores_seen_ ||
        now - last_ >= between_rounds(remote) || now < last_) {
        due_ = true;
    }
    if (!remote) {
        if (due_) {
            sync_now();
        }
        return;
    }
    // The server's round runs on; what it brought is merged at the frame after it ends.
    if (remote->busy()) {
        return;
    }
    say_problem(remote->last_error());
    const bool news = remote->take_news();
    // Before the place has been listed there is nothing to merge against, so a due sync only
    // starts a round and the merge waits for a later tick.
    if (!remote->listed()) {
        if (due_) {
            due_ = false;
            last_ = now;
            remote->poke();
        }
        return;
    }
    if (due_ || news) {
        // Remembered because only a due sync starts another round below. If news alone did so,
        // each round that brought some would lead straight to the next.
        const bool was_due = std::exchange(due_, false);
        last_ = now;
        merge(*remote, remote->where());
        // A sync that wrote nothing still looks for the others' news.
        if (was_due && !remote->busy()) {
            remote->poke();
        }
    }
}

std::optional<long long> SyncDriver::frames_until_due(int fps) {
    save::RemoteCopy* remote = remote_place();
    if (!remote && options_.text(save::option::sync_folder, "").empty()) {
        return std::nullopt;
    }
    if (due_ || status_.changed || save_.stores() != stores_seen_) {
        return 1;
    }
    // A server's round ends on its worker: looked at a few times a second meanwhile.
    if (remote && remote->busy()) {
        // At 30 frames a second this is 7 frames; the lower bound keeps a rate under 4 from giving
        // 0.
        return std::max(1, fps / 4);
    }
    constexpr double seconds_per_day = 86400;
    const double now = platform_.clock.now();
    if (now < last_) {
        return 1;
    }
    // Clock values are in days, hence the factor: right after a good round, 5 minutes are 5 / 1440
    // * 86400 * 30 = 9000 frames. Rounding up avoids waking a frame too early, and the lower bound
    // covers a time already past.
    const double wait = (last_ + between_rounds(remote) - now) * seconds_per_day * fps;
    return std::max(1LL, static_cast<long long>(std::ceil(wait)));
}

double SyncDriver::between_rounds(const save::RemoteCopy* remote) {
    return remote != nullptr && remote->last_error() ? retry : every;
}

bool SyncDriver::sync_now() {
    save::RemoteCopy* remote = remote_place();
    const std::string folder = options_.text(save::option::sync_folder, "");
    if (!remote && folder.empty()) {
        return false;
    }
    due_ = false;
    last_ = platform_.clock.now();
    if (remote) {
        remote->round_and_wait();
        // Dropped on purpose: the merge below covers it, and the next tick would otherwise merge
        // the same news again.
        remote->take_news();
        if (remote->listed()) {
            merge(*remote, remote->where());
            // What the merge left to send goes out in a second round, so the call does not return
            // with it still waiting.
            if (remote->owes()) {
                remote->round_and_wait();
            }
        }
        say_problem(remote->last_error());
        return true;
    }
    save::FolderPlace place{std::filesystem::path(folder)};
    merge(place, folder);
    return true;
}

void SyncDriver::say_problem(const std::error_code& ec) {
    if (!ec) {
        status_.problem.clear();
        return;
    }
    // Only values of the remote category are RemoteFault numbers; an error of another category,
    // such as a file error, would be misread by the cast below.
    if (ec.category() != save::remote_category()) {
        status_.problem = ec.message();
        return;
    }
    switch (static_cast<save::RemoteFault>(ec.value())) {
        case save::RemoteFault::timed_out:
            status_.problem = lang::tr("The sync server did not answer in time.");
            break;
        case save::RemoteFault::login_refused:
            status_.problem = lang::tr("The sync server refused the user name or password.");
            break;
        case save::RemoteFault::forbidden:
            status_.problem = lang::tr("The sync server does not let this user write there.");
            break;
        case save::RemoteFault::not_found:
            status_.problem = lang::tr("The sync server has no such address.");
            break;
        case save::RemoteFault::full: status_.problem = lang::tr("The sync server is full."); break;
        case save::RemoteFault::redirected:
            status_.problem =
                lang::tr("The sync server sent the app to another address; give that one.");
            break;
        case save::RemoteFault::insecure:
            status_.problem = lang::tr(
                "The sync address must start with https:// (http:// only on this device).");
            break;
        case save::RemoteFault::untrusted:
            status_.problem = lang::tr(
                "The sync server's certificate could not be verified; the app did not connect.");
            break;
        case save::RemoteFault::cross_origin:
            status_.problem = lang::tr(
                "The sync server does not answer this page: it must allow this page's origin "
                "(the README shows how).");
            break;
        case save::RemoteFault::leave_needed:
            status_.problem = lang::tr(
                "The browser asks again before the app may use the sync folder: press Sync to "
                "allow it.");
            break;
        // Faults without advice of their own share the general message, as does a value the switch
        // does not know.
        case save::RemoteFault::unreachable:
        case save::RemoteFault::none:
        case save::RemoteFault::server:
        default: status_.problem = lang::tr("The sync server could not be reached."); break;
    }
}

void SyncDriver::merge(save::SyncPlace& place, const std::string& where) {
    // A record that could not be read waits for the user's answer to the offer of a copy, or for
    // the first store that keeps it aside: a sync would write over it first.
    save_.open();
    const bool unreadable = save_.unreadable();
    save_.close();
    if (unreadable) {
        return;
    }
    const std::string device = device_();
    const save::SyncOutcome out = save::sync_record(save_, place, device, last_);
    // Counted after the sync, so that the stores it made itself do not look like new changes and
    // make the next tick due.
    stores_seen_ = save_.stores();
    save::ComfortLog comfort(save_.path().parent_path() / save::ComfortLog::file_name);
    const std::error_code comfort_error = save::sync_comfort(comfort, place, device);
    // Said on the options screen, and tried again at the next sync.
    const std::error_code unreachable = out.unreachable ? out.unreachable : comfort_error;
    // The record's error goes before the comfort log's when both failed, and the status is cleared
    // only when both succeeded.
    if (unreachable) {
        say_problem(unreachable);
    } else {
        status_.problem.clear();
    }
    std::string left;
    std::vector<std::string> alone = out.damaged;
    // Only what looks like ours is worth a word: a copy another program made of a device's file
    // (a conflict copy) holds workouts that are not merged.
    for (const std::string& name : out.foreign) {
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test.
        if (name.rfind("back-workout", 0) == 0) {
            alone.push_back(name);
        }
    }
    for (const std::string& name : alone) {
        std::string said = where;
        said += '/';
        said += name;
        // The place is part of what is remembered, so the same name is told again after a move to
        // another folder, but not at each round in the same one. The names new to this run are
        // joined with commas into a single box.
        if (said_.insert(std::move(said)).second) {
            left += left.empty() ? "" : ", ";
            left += name;
        }
    }
    if (!left.empty()) {
        platform_.dialogs.message_box(lang::fill(
            lang::tr("{1} in the sync folder is not a device's record and was left alone."),
            {left}));
    }
}

}  // namespace loop
