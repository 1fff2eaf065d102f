#include "net/credentials.h"

#include <libsecret/secret.h>

#include <cstdlib>

#include "base/atomic_file.h"

namespace net {

namespace {

const SecretSchema* schema() {
    static const SecretSchema s = {"org.backworkout.Sync",
                                   SECRET_SCHEMA_NONE,
                                   {{"url", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

// Only where a session bus is named: elsewhere asking would try to start one.
bool has_session_bus() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus != nullptr && *bus != '\0';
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
            return std::nullopt;
        }
        *field = file.text.substr(at, end - at);
        at = end + 1;
    }
    return k;
}

}  // namespace

std::optional<std::string> Credentials::password(const std::string& url,
                                                 const std::string& user) const {
    if (has_session_bus()) {
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "url", url.c_str(),
                                                   "user", user.c_str(), nullptr);
        if (error != nullptr) {
            g_error_free(error);
        }
        if (found != nullptr) {
            std::string out(found);
            secret_password_free(found);
            return out;
        }
    }
    const std::optional<Kept> k = read_kept(data_dir_ / file_name);
    if (k && k->url == url && k->user == user) {
        return k->password;
    }
    return std::nullopt;
}

bool Credentials::keep(const std::string& url, const std::string& user,
                       const std::string& password) const {
    if (has_session_bus()) {
        GError* error = nullptr;
        const gboolean stored = secret_password_store_sync(
            schema(), SECRET_COLLECTION_DEFAULT, "Back Workout sync", password.c_str(), nullptr,
            &error, "url", url.c_str(), "user", user.c_str(), nullptr);
        if (error != nullptr) {
            g_error_free(error);
        }
        if (stored) {
            // No copy left behind in a file once the keyring has it.
            std::error_code ignored;
            std::filesystem::remove(data_dir_ / file_name, ignored);
            return true;
        }
    }
    if (url.find('\n') != std::string::npos || user.find('\n') != std::string::npos ||
        password.find('\n') != std::string::npos) {
        return false;
    }
    return static_cast<bool>(
        base::write_atomically(data_dir_ / file_name, url + '\n' + user + '\n' + password + '\n'));
}

}  // namespace net
