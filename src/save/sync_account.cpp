/*
 * Handles the address, user and password of a sync server. An address is taken apart by split, and
 * its parts decide both what may be displayed and whether its scheme and host are acceptable.
 * set_sync_server runs these checks before it writes to the options. The password travels
 * separately, in a small file of the data folder that also names the address and user it belongs
 * to. Reader and writer of that file share one layout of three newline-ended lines, so they must
 * change together.
 */
#include "save/sync_account.h"

#include <arpa/inet.h>

#include <cstdint>
#include <string_view>

#include "base/ascii.h"
#include "base/atomic_file.h"

namespace save {

namespace {

struct Parts {
    std::string scheme, host, rest;  // rest: from the first '/' after the host on
};

// Without "://" all parts stay empty; callers take the empty scheme as the sign that this is no
// address.
Parts split(const std::string& url) {
    Parts p;
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) {
        return p;
    }
    p.scheme = url.substr(0, colon);
    std::size_t start = colon + 3;
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority =
        url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A user or password written into the address is never shown.
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
        // Cutting at the last '@' drops the whole login even when the password holds one:
        // "ann:p@q@host" leaves "host".
        authority = authority.substr(at + 1);
    }
    p.host = authority;
    p.rest = end == std::string::npos ? "/" : url.substr(end);
    return p;
}

// Drops the port and lowers the case for comparing. The brackets of an IPv6 host go first, since
// its own colons would look like the start of a port: "[::1]:8080" gives "::1", "LocalHost:80"
// gives "localhost".
std::string host_name(const std::string& authority) {
    if (!authority.empty() && authority.front() == '[') {
        return base::ascii_lower(authority.substr(1, authority.find(']') - 1));
    }
    return base::ascii_lower(authority.substr(0, authority.find(':')));
}

// By address, not by a name's first letters: 127.0.0.1.example.org is a host like any other.
bool loopback(const std::string& host) {
    in_addr v4{};
    return host == "localhost" || host == "::1" ||
           (inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24U) == 127U);
}

// The file holds one address, its user and the password, a line each.
struct Kept {
    std::string url, user, password;
};

std::optional<Kept> read_kept(const std::filesystem::path& path) {
    const base::FileText file = base::read_file(path, std::uintmax_t{64} * 1024);
    if (file.error) {
        return std::nullopt;
    }
    Kept k;
    std::size_t at = 0;
    for (std::string* field : {&k.url, &k.user, &k.password}) {
        const std::size_t end = file.text.find('\n', at);
        if (end == std::string::npos) {
            // Each field must end in a newline, the password too, so a file cut short yields
            // nothing rather than part of a password.
            return std::nullopt;
        }
        *field = file.text.substr(at, end - at);
        at = end + 1;
    }
    return k;
}

}  // namespace

std::string shown_url(const std::string& url) {
    const Parts p = split(url);
    if (p.scheme.empty()) {
        return {};
    }
    return p.scheme + "://" + p.host + p.rest;
}

bool allowed_url(const std::string& url) {
    const Parts p = split(url);
    const std::string scheme = base::ascii_lower(p.scheme);
    return scheme == "https" || (scheme == "http" && loopback(host_name(p.host)));
}

ServerSetting set_sync_server(Options& options, const std::optional<std::string>& url,
                              const std::optional<std::string>& user) {
    if (url && !url->empty()) {
        if (!allowed_url(*url)) {
            return ServerSetting::insecure;
        }
        if (shown_url(*url) != *url) {
            return ServerSetting::has_login;
        }
    }
    bool kept = true;
    if (url) {
        // The folder is cleared only after a non-empty address was stored; an empty address leaves
        // the folder setting alone.
        kept = options.set_text(option::sync_url, *url) &&
               (url->empty() || options.set_text(option::sync_folder, ""));
    }
    if (user) {
        // Once an earlier write has failed the user is not written.
        kept = kept && options.set_text(option::sync_user, *user);
    }
    return kept ? ServerSetting::kept : ServerSetting::not_stored;
}

std::optional<std::string> password_in_file(const std::filesystem::path& data_dir,
                                            const std::string& url, const std::string& user) {
    const std::optional<Kept> k = read_kept(data_dir / password_file_name);
    // Both must match exactly, so a password kept for one server or user is not handed out for
    // another.
    if (k && k->url == url && k->user == user) {
        return k->password;
    }
    return std::nullopt;
}

bool keep_password_in_file(const std::filesystem::path& data_dir, const std::string& url,
                           const std::string& user, const std::string& password) {
    if (password.empty()) {
        forget_password_file(data_dir);
        return true;
    }
    // The reader splits at newlines: a password "a\nb" would come back as "a", and a newline in
    // the address would shift the fields after it.
    if (url.find('\n') != std::string::npos || user.find('\n') != std::string::npos ||
        password.find('\n') != std::string::npos) {
        return false;
    }
    return static_cast<bool>(base::write_atomically(data_dir / password_file_name,
                                                    url + '\n' + user + '\n' + password + '\n'));
}

void forget_password_file(const std::filesystem::path& data_dir) {
    std::error_code ignored;
    // The error_code overload reports failure without throwing a filesystem error, and the result
    // is dropped.
    std::filesystem::remove(data_dir / password_file_name, ignored);
}

}  // namespace save
