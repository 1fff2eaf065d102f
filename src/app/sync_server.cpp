/*
 * Links the sync code to WebDAV and to the stored passwords: one function makes transports that
 * look up their password when asked, the other stores a password under the same URL and user.
 */
#include "app/sync_server.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "net/credentials.h"
#include "net/webdav.h"

namespace app {

loop::RemoteMaker sync_server(const std::filesystem::path& data_dir) {
    // Both closures hold copies, because they may run after the caller's path, URL and user are
    // gone.
    return [data_dir](const std::string& url, const std::string& user) {
        net::DavAddress address;
        address.url = url;
        address.user = user;
        // On the worker thread: the keyring may take its time.
        address.find_password = [data_dir, url, user]() {
            if (const std::optional<std::string> kept =
                    net::Credentials(data_dir).password(url, user)) {
                return *kept;
            }
            // getenv gives null for an unset variable, which std::string can't take; the password
            // is then empty.
            const char* given = std::getenv("BW_SYNC_PASSWORD");
            return std::string(given != nullptr ? given : "");
        };
        return std::make_unique<save::RemotePlace>(net::dav_transport(std::move(address)));
    };
}

std::function<bool(const platform::SyncServer&)> password_keeper(
    const std::filesystem::path& data_dir) {
    return [data_dir](const platform::SyncServer& server) {
        return net::Credentials(data_dir).keep(server.url, server.user, server.password);
    };
}

}  // namespace app
