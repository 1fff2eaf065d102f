#pragma once

#include <functional>
#include <memory>
#include <string>

#include "save/remote_place.h"

namespace net {

struct DavAddress {
    // The server's WebDAV address; the device files live in the collection back-workout/ under it.
    std::string url;
    std::string user;
    std::string password;
    // How long one request may take, in seconds, connection included.
    long timeout = 30;
    // Where the password is found when none is given, asked once on the worker thread at its
    // first request: a keyring may take its time (or ask the user to unlock it).
    std::function<std::string()> find_password;
};

// WebDAV through libcurl: PROPFIND to list, GET, and PUT under a temporary name then MOVE over the
// device's file, so that no device ever reads half a file.
std::unique_ptr<save::RemoteTransport> dav_transport(DavAddress address);

}  // namespace net
