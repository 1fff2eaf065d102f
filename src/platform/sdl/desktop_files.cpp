/*
 * Writes backups and exports to the documents folder and brings backup files back into the
 * session. choose_file finds the newest backup by the date in its name, dropped is given a path,
 * and both hand the result of read_chosen to the session. Choosing a sync folder is asynchronous:
 * choose_folder starts it and poll, called regularly, delivers the answer. The session has to be
 * set before a file is chosen or dropped, as session_ is used without a check.
 */
#include "platform/sdl/desktop_files.h"

#include <string>
#include <system_error>
#include <utility>

#include "base/atomic_file.h"
#include "device/device_session.h"
#include "lang/catalogue.h"
#include "lang/error_reason.h"
#include "save/data_folder.h"
#include "save/record_copy.h"
#include "save/save_file.h"

namespace platform::sdl {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view no_backup = lang::mark("No backup to restore");

// Compares year, then month, then day: 1 February 2024 is later than 31 December 2023 because the
// years already differ.
bool later(const base::CalendarDate& a, const base::CalendarDate& b) {
    if (a.year != b.year) {
        return a.year > b.year;
    }
    return a.month != b.month ? a.month > b.month : a.day > b.day;
}

// Reading is capped at the largest size of a save file. A failure is not thrown but travels in the
// result's error, with the content left empty, for the session to deal with.
ChosenFile read_chosen(const fs::path& path) {
    ChosenFile file;
    file.name = path.string();
    file.path = path.string();
    base::FileText read = base::read_file(path, save::SaveFile::max_size);
    if (read.error) {
        file.error = read.error;
    } else {
        file.content = std::move(read.text);
    }
    return file;
}

}  // namespace

std::optional<FoundBackup> newest_backup(const fs::path& folder) {
    std::optional<FoundBackup> newest;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing: the loop ends and
    // whatever was found so far is returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto date = save::backup_date(it->path().filename().string());
        std::error_code type_ec;
        // Names without a backup date and anything but regular files are passed over. On equal
        // dates the first one met stays.
        if (date && it->is_regular_file(type_ec) && (!newest || later(*date, newest->date))) {
            newest = FoundBackup{it->path(), *date};
        }
    }
    return newest;
}

DesktopFiles::DesktopFiles(fs::path documents) : documents_(std::move(documents)) {}

// Without a folder set, the user's documents folder is looked up on each call. Callers catch
// exceptions from here and show the reason.
fs::path DesktopFiles::folder() const {
    return documents_.empty() ? user_documents_folder() : documents_;
}

HandedFile DesktopFiles::hand_over(std::string_view name, std::string_view content) {
    fs::path dir;
    try {
        dir = folder();
    } catch (const std::exception& e) {
        return {false, {}, {}, e.what()};
    }
    if (const std::error_code ec = save::make_data_folder(dir)) {
        return {false,
                {},
                {},
                lang::fill(lang::tr("the folder {1} cannot be made ({2})"),
                           {dir.string(), lang::error_reason(ec)})};
    }
    // Drops any folder part of the name, so the file lands directly in dir.
    const fs::path path = dir / fs::path(name).filename();
    if (const base::FileResult written = base::write_atomically(path, content); !written) {
        return {false,
                {},
                {},
                lang::fill(lang::tr("{1} cannot be written ({2})"),
                           {path.string(), lang::error_reason(written.error)})};
    }
    return {true, path.string(), {}, {}};
}

void DesktopFiles::choose_file() {
    fs::path dir;
    try {
        dir = folder();
    } catch (const std::exception& e) {
        session_->cards().card(std::string(lang::tr(no_backup)), e.what(), {});
        return;
    }
    const std::optional<FoundBackup> found = newest_backup(dir);
    if (!found) {
        session_->cards().card(
            std::string(lang::tr(no_backup)),
            lang::fill(
                lang::tr(
                    "There is none in {1}. Back up first, or drop a backup file on the window."),
                {dir.string()}),
            {});
        return;
    }
    // The app asks whether to merge it, as for any file the user hands in.
    session_->hand_in(read_chosen(found->path));
}

void DesktopFiles::dropped(const fs::path& path) {
    session_->hand_in(read_chosen(path));
}

}  // namespace platform::sdl

namespace platform::sdl {

bool DesktopFiles::can_choose_folder() const {
    // The portal is made on first use and then kept, so choose and poll work on the same object.
    if (!portal_) {
        portal_ = std::make_unique<FolderPortal>();
    }
    return portal_->available();
}

void DesktopFiles::choose_folder() {
    // can_choose_folder has to run first, as it creates the portal that the second test uses.
    // Either failure leads to the same card, which names the command-line way.
    if (!can_choose_folder() || !portal_->choose(lang::tr("Choose the folder to sync through"))) {
        session_->cards().card(std::string(lang::tr("No folder chooser")),
                               std::string(lang::tr("Set the sync folder with back-workout "
                                                    "--sync-folder DIR.")),
                               {});
    }
}

void DesktopFiles::poll() {
    // Until a folder chooser has been asked about there is no portal and nothing to poll.
    if (portal_) {
        if (std::optional<std::string> folder = portal_->poll()) {
            session_->sync_folder_chosen(std::move(*folder));
        }
    }
}

}  // namespace platform::sdl
