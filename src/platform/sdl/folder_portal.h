#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sdl {

// The desktop's file chooser portal on the session bus, asked for a folder: the dialog is the
// desktop's own, and its answer comes later as a signal that poll() takes.
class FolderPortal {
public:
    FolderPortal();
    ~FolderPortal();
    FolderPortal(const FolderPortal&) = delete;
    FolderPortal& operator=(const FolderPortal&) = delete;

    // A portal runs (or can be started) on the session bus.
    bool available();
    // Opens the chooser; false when the portal could not be asked.
    bool choose(std::string_view title);
    // The folder the user chose, once; nothing while none is, or when they cancelled.
    std::optional<std::string> poll();

private:
    struct Bus;
    std::unique_ptr<Bus> bus_;
};

// The local path of a file:// URI, percent-escapes decoded; nothing for any other URI.
std::optional<std::string> local_path_of_uri(std::string_view uri);

}  // namespace platform::sdl
