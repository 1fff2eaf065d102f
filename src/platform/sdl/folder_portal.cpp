#include "platform/sdl/folder_portal.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::sdl {

namespace {

constexpr const char* portal = "org.freedesktop.portal.Desktop";
constexpr const char* portal_object = "/org/freedesktop/portal/desktop";
constexpr const char* chooser = "org.freedesktop.portal.FileChooser";
// Five seconds, in microseconds. This bounds the reply to the OpenFile call, not the time the user
// spends in the dialog.
constexpr std::uint64_t call_timeout_us = 5'000'000;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<std::string> local_path_of_uri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme) {
        return std::nullopt;
    }
    std::string_view rest = uri.substr(scheme.size());
    // Only this machine's files: no host, or localhost.
    if (rest.substr(0, 9) == "localhost") {
        rest.remove_prefix(9);
    }
    // Any other host fails here, and so does "localhostess/x", which is left as "ess/x" with no
    // leading slash.
    if (rest.empty() || rest.front() != '/') {
        return std::nullopt;
    }
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the string. In "/a%2" the percent sign is at 2 and 2 + 2 is
        // not below the size 4, so the escape counts as cut.
        const int high = i + 2 < rest.size() ? hex_digit(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? hex_digit(rest[i + 2]) : -1;
        // A cut escape or a NUL is no path of ours.
        if (high < 0 || low < 0 || high * 16 + low == 0) {
            return std::nullopt;
        }
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

struct FolderPortal::Bus {
    sd_bus* bus = nullptr;
    sd_bus_slot* response_match = nullptr;
    std::optional<std::string> chosen;
    unsigned asked = 0;

    // The match is released before the connection it is registered on.
    ~Bus() {
        sd_bus_slot_unref(response_match);
        sd_bus_flush_close_unref(bus);
    }

    // Response(u response, a{sv} results): 0 is a choice, with its URIs under "uris".
    static int on_response(sd_bus_message* m, void* self, sd_bus_error* /*error*/) {
        auto& b = *static_cast<Bus*>(self);
        // One request takes one answer, so the match goes first, whatever the message turns out to
        // hold.
        sd_bus_slot_unref(std::exchange(b.response_match, nullptr));
        // Starts as a refusal, so nothing but a 0 read from the message counts as a choice.
        std::uint32_t response = 1;
        if (sd_bus_message_read(m, "u", &response) < 0 || response != 0) {
            return 0;
        }
        if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) {
            return 0;
        }
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            if (sd_bus_message_read(m, "s", &key) < 0) {
                return 0;
            }
            // Entries under other keys are skipped whole, which leaves the reader at the end of
            // the entry as the exit below needs.
            if (std::strcmp(key, "uris") == 0 && sd_bus_message_enter_container(m, 'v', "as") > 0) {
                char** uris = nullptr;
                if (sd_bus_message_read_strv(m, &uris) >= 0 && uris != nullptr) {
                    if (uris[0] != nullptr) {
                        // Only the first URI is used. One that is not a local file leaves chosen
                        // empty, which poll() reports just like a cancelled dialog.
                        b.chosen = local_path_of_uri(uris[0]);
                    }
                    // sd_bus_message_read_strv hands over the array and its strings, so both are
                    // freed here.
                    for (char** u = uris; *u != nullptr; ++u) {
                        std::free(*u);
                    }
                    std::free(uris);
                }
                sd_bus_message_exit_container(m);
            } else {
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        return 0;
    }
};

FolderPortal::FolderPortal() : bus_(std::make_unique<Bus>()) {
    if (sd_bus_open_user(&bus_->bus) < 0) {
        bus_->bus = nullptr;
    }
}

// Defined here, where Bus is a complete type, because unique_ptr needs that to delete it.
FolderPortal::~FolderPortal() = default;

bool FolderPortal::available() {
    sd_bus* bus = bus_->bus;
    if (bus == nullptr) {
        return false;
    }
    // Running, or started by the bus at the first call.
    for (const char* method : {"NameHasOwner", "ListActivatableNames"}) {
        sd_bus_message* reply = nullptr;
        sd_bus_error err{};
        bool found = false;
        const bool owner = std::strcmp(method, "NameHasOwner") == 0;
        int r = owner
                    ? sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus", method, &err, &reply, "s", portal)
                    : sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus", method, &err, &reply, "");
        if (r >= 0 && owner) {
            int has = 0;
            found = sd_bus_message_read(reply, "b", &has) >= 0 && has != 0;
        } else if (r >= 0) {
            char** names = nullptr;
            if (sd_bus_message_read_strv(reply, &names) >= 0 && names != nullptr) {
                for (char** n = names; *n != nullptr; ++n) {
                    // No early exit once the name is found, since the remaining strings still have
                    // to be freed.
                    found = found || std::strcmp(*n, portal) == 0;
                    std::free(*n);
                }
                std::free(names);
            }
        }
        sd_bus_error_free(&err);
        sd_bus_message_unref(reply);
        if (found) {
            return true;
        }
    }
    return false;
}

bool FolderPortal::choose(std::string_view title) {
    sd_bus* bus = bus_->bus;
    if (bus == nullptr) {
        return false;
    }
    // For the unique name ":1.42" the colon is dropped and the dot replaced, so the first
    // request's path ends in "/request/1_42/back_workout_1".
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus, &unique) < 0 || unique == nullptr) {
        return false;
    }
    // The request's object path is known before the call, so the answer cannot come before the
    // match that takes it.
    std::string sender(unique + 1);
    for (char& c : sender) {
        c = c == '.' ? '_' : c;
    }
    // The growing number gives each request a path of its own, so a late answer to an earlier
    // dialog cannot pass for this one's.
    const std::string token = "back_workout_" + std::to_string(++bus_->asked);
    const std::string request = std::string(portal_object) + "/request/" + sender + "/" + token;
    sd_bus_slot_unref(std::exchange(bus_->response_match, nullptr));
    if (sd_bus_match_signal(bus, &bus_->response_match, portal, request.c_str(),
                            "org.freedesktop.portal.Request", "Response", &Bus::on_response,
                            bus_.get()) < 0) {
        return false;
    }
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error err{};
    const std::string words(title);
    int r = sd_bus_message_new_method_call(bus, &call, portal, portal_object, chooser, "OpenFile");
    if (r >= 0) {
        // The 2 is the number of dictionary entries that follow and must change with them.
        r = sd_bus_message_append(call, "ssa{sv}", "", words.c_str(), 2, "handle_token", "s",
                                  token.c_str(), "directory", "b", 1);
    }
    if (r >= 0) {
        r = sd_bus_call(bus, call, call_timeout_us, &err, &reply);
    }
    sd_bus_error_free(&err);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    if (r < 0) {
        // A request that failed leaves no match waiting.
        sd_bus_slot_unref(std::exchange(bus_->response_match, nullptr));
    }
    return r >= 0;
}

// Does not wait: it works through what has already arrived and stops when nothing is left or the
// bus reports an error.
std::optional<std::string> FolderPortal::poll() {
    if (bus_->bus != nullptr) {
        while (sd_bus_process(bus_->bus, nullptr) > 0) {
        }
    }
    return std::exchange(bus_->chosen, std::nullopt);
}

}  // namespace platform::sdl
