#include "app/sync_server.h"

#include <cstdlib>

#include "net/credentials.h"
#include "net/webdav.h"

namespace app {

loop::RemoteMaker sync_server(const std::filesystem::path& data_dir) {
    return [data_dir](const std::string& url, const std::string& user) {
        net::DavAddress address{url, user, {}};
        if (const std::optional<std::string> kept =
                net::Credentials(data_dir).password(url, user)) {
            address.password = *kept;
        } else if (const char* given = std::getenv("BW_SYNC_PASSWORD")) {
            address.password = given;
        }
        return net::dav_transport(std::move(address));
    };
}

}  // namespace app
