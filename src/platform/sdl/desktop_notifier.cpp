#include "platform/sdl/desktop_notifier.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::sdl {

namespace {

constexpr const char* service = "org.freedesktop.Notifications";
constexpr const char* object = "/org/freedesktop/Notifications";
constexpr std::uint64_t call_timeout_us = 5'000'000;

}  // namespace

struct DesktopNotifier::Bus {
    sd_bus* bus = nullptr;
    sd_bus_slot* action_match = nullptr;
    std::vector<std::uint32_t> shown;  // ids the service gave our notifications
    bool opened = false;

    // The slot goes before the connection it is registered on; both calls accept null, as after a
    // failed open.
    ~Bus() {
        sd_bus_slot_unref(action_match);
        sd_bus_flush_close_unref(bus);
    }

    static int on_action(sd_bus_message* m, void* self, sd_bus_error* /*error*/) {
        auto& b = *static_cast<Bus*>(self);
        std::uint32_t id = 0;
        const char* action = nullptr;
        // The signal may concern another program's notification, so the id must be one that show()
        // recorded. The action key is the one show() sends.
        if (sd_bus_message_read(m, "us", &id, &action) >= 0 && action != nullptr &&
            std::strcmp(action, "default") == 0 &&
            std::find(b.shown.begin(), b.shown.end(), id) != b.shown.end()) {
            b.opened = true;
        }
        return 0;
    }
};

DesktopNotifier::DesktopNotifier() : bus_(std::make_unique<Bus>()) {
    const int r = sd_bus_open_user(&bus_->bus);
    if (r < 0) {
        bus_->bus = nullptr;
        error_ = std::string("no session bus: ") + std::strerror(-r);
        return;
    }
    // A choice of the default action arrives as a signal; without the match the window just stays
    // where it is.
    sd_bus_match_signal(bus_->bus, &bus_->action_match, nullptr, object, service, "ActionInvoked",
                        &Bus::on_action, bus_.get());
}

DesktopNotifier::~DesktopNotifier() = default;

bool DesktopNotifier::show(const Reminder& reminder) {
    sd_bus* bus = bus_->bus;
    if (bus == nullptr) {
        return false;
    }
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error err{};  // as SD_BUS_ERROR_NULL, which is a C compound literal
    // The text goes as a string argument; nothing reads it as a command line.
    int r = sd_bus_message_new_method_call(bus, &call, service, object, service, "Notify");
    if (r >= 0) {
        r = sd_bus_message_append(call, "susssasa{sv}i", "Back Workout", 0U, desktop_app_id,
                                  reminder.title.c_str(), reminder.text.c_str(), 2, "default",
                                  "Open Back Workout", 1, "desktop-entry", "s", desktop_app_id, -1);
    }
    late_ = false;
    if (r >= 0) {
        r = sd_bus_call(bus, call, call_timeout_us, &err, &reply);
        // The call went out; a service that answers after the time-out has shown it.
        late_ = r == -ETIMEDOUT;
    }
    std::uint32_t id = 0;
    if (r >= 0) {
        r = sd_bus_message_read(reply, "u", &id);
    }
    if (r >= 0) {
        bus_->shown.push_back(id);
        error_.clear();
    } else {
        error_ = sd_bus_error_is_set(&err)
                     ? std::string(err.message != nullptr ? err.message : err.name)
                     : std::string(std::strerror(-r));
    }
    sd_bus_error_free(&err);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    return r >= 0;
}

bool DesktopNotifier::take_opened() {
    if (bus_->bus != nullptr) {
        // Above 0 means that something was processed, so the loop runs until nothing is pending or
        // an error comes. Several choices collapse into one true.
        while (sd_bus_process(bus_->bus, nullptr) > 0) {
        }
    }
    return std::exchange(bus_->opened, false);
}

}  // namespace platform::sdl
