#pragma once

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
};

// The address as the user may see it: scheme, host and path, never a password.
std::string shown_url(const std::string& url);
// https anywhere; plain http only to this machine (the password would cross the network in the
// clear).
bool allowed_url(const std::string& url);

// WebDAV through libcurl: PROPFIND to list, GET, and PUT under a temporary name then MOVE over the
// device's file, so that no device ever reads half a file.
std::unique_ptr<save::RemoteTransport> dav_transport(DavAddress address);

}  // namespace net
