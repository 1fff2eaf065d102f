#pragma once

// The record as files on a desktop: backups and exports in the user's documents folder, a restore
// from the newest backup there or from a file dropped on the window. No SDL type appears here.

#include <filesystem>
#include <memory>
#include <optional>

#include "base/calendar_date.h"
#include "platform/sdl/folder_portal.h"
#include "ports/platform.h"

namespace platform {
class DeviceSession;
}

namespace platform::sdl {

// The user's documents folder as the desktop names it (user-dirs.dirs, else ~/Documents).
std::filesystem::path user_documents_folder();

struct FoundBackup {
    std::filesystem::path path;
    base::CalendarDate date;
};
// The backup in folder with the latest date in its name; none when it holds none.
std::optional<FoundBackup> newest_backup(const std::filesystem::path& folder);

class DesktopFiles final : public RecordFiles {
public:
    // An empty folder stands for the user's documents folder, looked up at each use.
    explicit DesktopFiles(std::filesystem::path documents);

    // Where the cards are asked and chosen files handed in; before the first use.
    void attach(DeviceSession& session) { session_ = &session; }

    // Written atomically and private, in the documents folder, made when missing.
    HandedFile hand_over(std::string_view name, std::string_view content) override;
    // The newest backup there, handed in for the app to ask about.
    void choose_file() override;
    // A file dropped on the window, handed in for the app to ask about.
    void dropped(const std::filesystem::path& path);
    // Through the desktop's file chooser portal, where one runs; the folder is handed in once the
    // user chose it (see poll).
    bool can_choose_folder() const override;
    void choose_folder() override;
    // Each frame: hands in a folder the portal answered with.
    void poll();

private:
    std::filesystem::path folder() const;

    std::filesystem::path documents_;
    DeviceSession* session_ = nullptr;
    // Made at the first question of it: a run that never asks opens no bus for it.
    mutable std::unique_ptr<FolderPortal> portal_;
};

}  // namespace platform::sdl
