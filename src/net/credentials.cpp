/*
 * Looks up, stores and forgets the sync password through libsecret, with a file in data_dir_ as
 * the fallback. password() asks the keyring first and reads the file only when that gives nothing;
 * keep() stores in the keyring first and in the file only when that fails. The keyring calls share
 * one schema and use url and user together as the key, so both strings must be the same when
 * reading as when storing.
 */
#include "net/credentials.h"

#include <libsecret/secret.h>

#include <cstdlib>

#include "save/sync_account.h"

namespace net {

namespace {

const SecretSchema* schema() {
    // Static because its address is handed out and has to outlive the call. The entry with a null
    // name ends the attribute list.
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

}  // namespace

std::optional<std::string> Credentials::password(const std::string& url,
                                                 const std::string& user) const {
    if (has_session_bus()) {
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "url", url.c_str(),
                                                   "user", user.c_str(), nullptr);
        // An error is freed and then counts as a missing entry: found is null and the file is
        // tried.
        if (error != nullptr) {
            g_error_free(error);
        }
        if (found != nullptr) {
            std::string out(found);
            secret_password_free(found);
            return out;
        }
    }
    return save::password_in_file(data_dir_, url, user);
}

bool Credentials::keep(const std::string& url, const std::string& user,
                       const std::string& password) const {
    // Forgetting goes to both places, because password() would still find a copy in the one left
    // out.
    if (password.empty()) {
        if (has_session_bus()) {
            GError* error = nullptr;
            secret_password_clear_sync(schema(), nullptr, &error, "url", url.c_str(), "user",
                                       user.c_str(), nullptr);
            if (error != nullptr) {
                g_error_free(error);
            }
        }
        return save::keep_password_in_file(data_dir_, url, user, password);
    }
    if (has_session_bus()) {
        GError* error = nullptr;
        // Gives FALSE when the keyring did not take the password, for example because no service
        // answers; the file below takes it then.
        const gboolean stored = secret_password_store_sync(
            schema(), SECRET_COLLECTION_DEFAULT, "Back Workout sync", password.c_str(), nullptr,
            &error, "url", url.c_str(), "user", user.c_str(), nullptr);
        if (error != nullptr) {
            g_error_free(error);
        }
        if (stored) {
            // No copy left behind in a file once the keyring has it.
            save::forget_password_file(data_dir_);
            return true;
        }
    }
    return save::keep_password_in_file(data_dir_, url, user, password);
}

}  // namespace net
