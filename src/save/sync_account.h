#pragma once

// The WebDAV address a record syncs through, and its password where no keyring keeps it: every
// adapter's form and transport reads the same rules and the same file.

#include <filesystem>
#include <optional>
#include <string>

#include "save/options.h"

namespace save {

// The address as the user may see it: scheme, host and path, never a password.
std::string shown_url(const std::string& url);
// https anywhere; plain http only to this machine (the password would cross the network in the
// clear).
bool allowed_url(const std::string& url);

enum class ServerSetting {
    kept,
    insecure,    // the address is not allowed_url
    has_login,   // a user or password is written into the address, which would keep it in clear
    not_stored,  // the options could not be written (see Options::last_error)
};
// Sets the WebDAV address (empty: none) and its user in the options, each where given; an address
// ends the sync through a folder, one place at a time. Nothing changes when the address is refused.
ServerSetting set_sync_server(Options& options, const std::optional<std::string>& url,
                              const std::optional<std::string>& user);

// The password file of the data folder, private (0600): one address, its user and the password.
constexpr const char* password_file_name = "sync-password";
std::optional<std::string> password_in_file(const std::filesystem::path& data_dir,
                                            const std::string& url, const std::string& user);
// False when it could not be written, or a field holds a line break. An empty password forgets
// the file.
bool keep_password_in_file(const std::filesystem::path& data_dir, const std::string& url,
                           const std::string& user, const std::string& password);
void forget_password_file(const std::filesystem::path& data_dir);

}  // namespace save
