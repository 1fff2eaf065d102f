#pragma once

// The WebDAV address a record syncs through, and its password where no keyring keeps it: every
// adapter's form and transport reads the same rules and the same file.

#include <filesystem>
#include <optional>
#include <string>

namespace save {

// The address as the user may see it: scheme, host and path, never a password.
std::string shown_url(const std::string& url);
// https anywhere; plain http only to this machine (the password would cross the network in the
// clear).
bool allowed_url(const std::string& url);

// The password file of the data folder, private (0600): one address, its user and the password.
constexpr const char* password_file_name = "sync-password";
std::optional<std::string> password_in_file(const std::filesystem::path& data_dir,
                                            const std::string& url, const std::string& user);
// False when it could not be written, or a field holds a line break.
bool keep_password_in_file(const std::filesystem::path& data_dir, const std::string& url,
                           const std::string& user, const std::string& password);
void forget_password_file(const std::filesystem::path& data_dir);

}  // namespace save
