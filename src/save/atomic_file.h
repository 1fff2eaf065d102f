#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace save {

// The steps of a durable replace. A test can stop a write after any of them, as a crash would.
enum class WriteStep { opened, half_written, written, synced, renamed };

// Replaces target with content so that a crash at any instant leaves either the old file or the new
// one: a temporary file beside it, written, flushed and fsynced, renamed over it, then the folder
// fsynced. Gives false when the file could not be replaced; the old one is then untouched.
bool write_atomically(const std::filesystem::path& target, std::string_view content,
                      std::optional<WriteStep> crash_after = std::nullopt);

}  // namespace save
