#include "platform/sdl/desktop_theme.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <utility>

namespace platform::sdl {

namespace {

constexpr const char* portal = "org.freedesktop.portal.Desktop";
constexpr const char* portal_object = "/org/freedesktop/portal/desktop";
constexpr const char* settings = "org.freedesktop.portal.Settings";
constexpr const char* appearance = "org.freedesktop.appearance";
constexpr const char* color_scheme = "color-scheme";
// A portal that is started on demand may take a moment; one that is not there answers at once.
constexpr std::uint64_t read_timeout_us = 3'000'000;
constexpr std::uint32_t prefer_dark = 1;

// The value inside `levels` variants, each around the next; false when it is not a uint32.
bool read_scheme(sd_bus_message* m, int levels, std::uint32_t& value) {
    for (int i = 0; i < levels; ++i) {
        const char* inner = i + 1 < levels ? "v" : "u";
        if (sd_bus_message_enter_container(m, SD_BUS_TYPE_VARIANT, inner) <= 0) {
            return false;
        }
    }
    return sd_bus_message_read(m, "u", &value) > 0;
}

}  // namespace

struct DesktopTheme::Bus {
    sd_bus* bus = nullptr;
    sd_bus_slot* changed = nullptr;
    Theme theme = Theme::light;

    ~Bus() {
        sd_bus_slot_unref(changed);
        sd_bus_flush_close_unref(bus);
    }

    // ReadOne gives the value in one variant; portals older than it have only Read, which wraps
    // it in a second.
    void read() {
        for (const auto& [method, levels] : {std::pair{"ReadOne", 1}, std::pair{"Read", 2}}) {
            sd_bus_message* call = nullptr;
            sd_bus_message* reply = nullptr;
            sd_bus_error err{};
            int r =
                sd_bus_message_new_method_call(bus, &call, portal, portal_object, settings, method);
            if (r >= 0) {
                r = sd_bus_message_append(call, "ss", appearance, color_scheme);
            }
            if (r >= 0) {
                r = sd_bus_call(bus, call, read_timeout_us, &err, &reply);
            }
            std::uint32_t value = 0;
            const bool read = r >= 0 && read_scheme(reply, levels, value);
            const bool no_method = sd_bus_error_has_name(&err, SD_BUS_ERROR_UNKNOWN_METHOD) != 0;
            sd_bus_error_free(&err);
            sd_bus_message_unref(reply);
            sd_bus_message_unref(call);
            if (read) {
                theme = of_scheme(value);
                return;
            }
            if (!no_method) {
                return;  // no portal, or no such setting: light
            }
        }
    }

    static int on_changed(sd_bus_message* m, void* self, sd_bus_error* /*error*/) {
        auto& b = *static_cast<Bus*>(self);
        const char* name_space = nullptr;
        const char* key = nullptr;
        std::uint32_t value = 0;
        if (sd_bus_message_read(m, "ss", &name_space, &key) > 0 && name_space != nullptr &&
            key != nullptr && std::strcmp(name_space, appearance) == 0 &&
            std::strcmp(key, color_scheme) == 0 && read_scheme(m, 1, value)) {
            b.theme = of_scheme(value);
        }
        return 0;
    }
};

Theme DesktopTheme::of_scheme(std::uint32_t value) {
    return value == prefer_dark ? Theme::dark : Theme::light;
}

DesktopTheme::DesktopTheme(const std::string& bus_address) : bus_(std::make_unique<Bus>()) {
    int r = 0;
    if (bus_address.empty()) {
        r = sd_bus_open_user(&bus_->bus);
    } else {
        r = sd_bus_new(&bus_->bus);
        if (r >= 0) {
            r = sd_bus_set_address(bus_->bus, bus_address.c_str());
        }
        if (r >= 0) {
            r = sd_bus_set_bus_client(bus_->bus, 1);
        }
        if (r >= 0) {
            r = sd_bus_start(bus_->bus);
        }
    }
    if (r < 0) {
        sd_bus_flush_close_unref(bus_->bus);
        bus_->bus = nullptr;
        return;
    }
    // Only the portal's signal counts: the match names its sender, which the bus checks.
    sd_bus_match_signal(bus_->bus, &bus_->changed, portal, portal_object, settings,
                        "SettingChanged", &Bus::on_changed, bus_.get());
    bus_->read();
}

DesktopTheme::~DesktopTheme() = default;

Theme DesktopTheme::current() {
    if (bus_->bus != nullptr) {
        while (sd_bus_process(bus_->bus, nullptr) > 0) {
        }
    }
    return bus_->theme;
}

}  // namespace platform::sdl
