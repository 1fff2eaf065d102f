// The window's colour scheme from a settings portal on a private session bus: a fake portal
// answers the read at start and sends a change, as the desktop's does.

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/sdl/desktop_theme.h"

namespace {

using platform::Theme;
using platform::sdl::DesktopTheme;

// The fake claims this bus name, answers at this path and sends its signals from the same path and
// interface.
constexpr const char* portal = "org.freedesktop.portal.Desktop";
constexpr const char* object = "/org/freedesktop/portal/desktop";
constexpr const char* settings = "org.freedesktop.portal.Settings";

// A session bus of the test's own, gone with it.
class PrivateBus {
public:
    // The daemon forks into the background, so the shell command ends and pclose returns while the
    // bus lives on. It prints the address first and the process id second, one to a line, and the
    // two reads depend on that order. On failure address_ stays empty, which is what SetUp tests
    // for.
    PrivateBus() {
        FILE* out =
            popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (out == nullptr) {
            return;
        }
        char line[512];
        if (std::fgets(line, sizeof line, out) != nullptr) {
            address_ = line;
            // fgets keeps the newline, which is no part of the address. For a line of nothing but
            // a newline the search gives npos, npos + 1 wraps to 0, and the whole string goes.
            address_.erase(address_.find_last_not_of("\n") + 1);
        }
        if (std::fgets(line, sizeof line, out) != nullptr) {
            pid_ = std::atoi(line);
        }
        pclose(out);
    }
    ~PrivateBus() {
        // kill with process 0 would signal the test's own process group, so a daemon that never
        // started must be left out.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
        }
    }
    const std::string& address() const { return address_; }

private:
    std::string address_;
    int pid_ = 0;
};

sd_bus* connect(const std::string& address) {
    sd_bus* bus = nullptr;
    // Set up by hand to reach the given address rather than the user's own session bus. Being a
    // bus client makes sd-bus say Hello and get a unique name, without which the daemon routes
    // nothing. The caller owns the result.
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, address.c_str()) < 0 ||
        sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
        sd_bus_unref(bus);
        return nullptr;
    }
    return bus;
}

// Answers ReadOne with the scheme, or has no ReadOne (an older portal) and answers Read.
struct FakePortal {
    std::uint32_t scheme = 0;
    bool only_read = false;
    // Counts answered calls only: a refused ReadOne followed by Read is still one read.
    int reads = 0;

    // sd-bus hands back as self the pointer that serve() registered, so a test can change the
    // fake's fields between calls without registering again.
    static int on_call(sd_bus_message* m, void* self, sd_bus_error* error) {
        auto& p = *static_cast<FakePortal*>(self);
        const char* ns = nullptr;
        const char* key = nullptr;
        sd_bus_message_read(m, "ss", &ns, &key);
        const bool ours = std::strcmp(ns, "org.freedesktop.appearance") == 0 &&
                          std::strcmp(key, "color-scheme") == 0;
        sd_bus_message* reply = nullptr;
        // With only_read set, ReadOne falls through to the unknown-method error, and the caller
        // has to try Read.
        if (sd_bus_message_is_method_call(m, settings, "ReadOne") && !p.only_read && ours) {
            ++p.reads;
            sd_bus_message_new_method_return(m, &reply);
            sd_bus_message_append(reply, "v", "u", p.scheme);
        } else if (sd_bus_message_is_method_call(m, settings, "Read") && ours) {
            ++p.reads;
            sd_bus_message_new_method_return(m, &reply);
            // Read wraps its value twice, a variant inside a variant, where ReadOne gives a single
            // one. The container is the outer variant and the append writes the inner.
            sd_bus_message_open_container(reply, 'v', "v");
            sd_bus_message_append(reply, "v", "u", p.scheme);
            sd_bus_message_close_container(reply);
        } else {
            return sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_METHOD, "no such method");
        }
        sd_bus_send(nullptr, reply, nullptr);
        sd_bus_message_unref(reply);
        // A positive result tells sd-bus the call is handled; the negative one above makes it send
        // the error as the reply.
        return 1;
    }
};

class DesktopThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus_.address().empty()) {
            GTEST_SKIP() << "no dbus-daemon to make a private bus with";
        }
        portal_bus_ = connect(bus_.address());
        ASSERT_NE(portal_bus_, nullptr);
    }
    // Also runs after a skip, when the pointer is still null, which sd-bus accepts.
    void TearDown() override { sd_bus_flush_close_unref(portal_bus_); }

    void serve() {
        // Registered for as long as the connection lives, so one call per test is enough.
        ASSERT_GE(sd_bus_add_object(portal_bus_, nullptr, object, &FakePortal::on_call, &fake_), 0);
        ASSERT_GE(sd_bus_request_name(portal_bus_, portal, 0), 0);
    }
    // The portal answers while the theme reads at start, then stops.
    Theme started_theme(DesktopTheme*& made) {
        // The constructor's read needs an answer while this thread is inside it, hence the server
        // thread. A bus connection must not be used from two threads at once, so the join comes
        // before a test sends anything on portal_bus_. The caller owns made.
        bool done = false;
        std::thread server([&] {
            while (!__atomic_load_n(&done, __ATOMIC_ACQUIRE)) {
                while (sd_bus_process(portal_bus_, nullptr) > 0) {
                }
                // Waits at most 20 ms, so the thread soon sees done even when no message comes.
                sd_bus_wait(portal_bus_, 20'000);
            }
        });
        made = new DesktopTheme(bus_.address());
        __atomic_store_n(&done, true, __ATOMIC_RELEASE);
        server.join();
        return made->current();
    }
    void change(const char* key, std::uint32_t value) {
        ASSERT_GE(sd_bus_emit_signal(portal_bus_, object, settings, "SettingChanged", "ssv",
                                     "org.freedesktop.appearance", key, "u", value),
                  0);
        // Nobody processes this connection once the server thread has ended, so the signal has to
        // be pushed out here.
        sd_bus_flush(portal_bus_);
    }
    // The signal is on its way through the bus; a few tries let it arrive.
    static Theme settled(DesktopTheme& theme, Theme want) {
        // Gives up after 100 tries, about a second, and returns the last value for the caller's
        // check to report. It returns at once if the wanted theme is already there, so it proves
        // something only when a change is expected.
        Theme now = theme.current();
        for (int i = 0; i < 100 && now != want; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            now = theme.current();
        }
        return now;
    }

    PrivateBus bus_;
    sd_bus* portal_bus_ = nullptr;
    FakePortal fake_;
};

TEST(DesktopThemeScheme, OnlyPreferDarkIsDark) {
    EXPECT_EQ(DesktopTheme::of_scheme(0), Theme::light);
    EXPECT_EQ(DesktopTheme::of_scheme(1), Theme::dark);
    EXPECT_EQ(DesktopTheme::of_scheme(2), Theme::light);
    EXPECT_EQ(DesktopTheme::of_scheme(7), Theme::light);
}

TEST_F(DesktopThemeTest, NoPortalIsLight) {
    // Nobody called serve(), so the portal's name has no owner and the read gets no scheme.
    DesktopTheme theme(bus_.address());
    EXPECT_EQ(theme.current(), Theme::light);
}

TEST_F(DesktopThemeTest, ReadsAtStartThenFollowsTheChangeSignal) {
    for (const bool only_read : {false, true}) {
        SCOPED_TRACE(only_read ? "a portal with Read only" : "ReadOne");
        fake_ = {1, only_read, 0};
        // The second pass reuses the name and object of the first; only the fields of fake_
        // differ.
        if (!only_read) {
            serve();
        }
        DesktopTheme* made = nullptr;
        EXPECT_EQ(started_theme(made), Theme::dark);
        std::unique_ptr<DesktopTheme> theme(made);
        EXPECT_EQ(fake_.reads, 1);
        change("color-scheme", 2);
        EXPECT_EQ(settled(*theme, Theme::light), Theme::light);
        // Another key of the namespace changes nothing.
        change("accent-color", 1);
        change("color-scheme", 1);
        EXPECT_EQ(settled(*theme, Theme::dark), Theme::dark);
    }
}

TEST_F(DesktopThemeTest, ASignalFromAnotherSenderChangesNothing) {
    fake_ = {1, false, 0};
    serve();
    DesktopTheme* made = nullptr;
    ASSERT_EQ(started_theme(made), Theme::dark);
    std::unique_ptr<DesktopTheme> theme(made);
    sd_bus* impostor = connect(bus_.address());
    ASSERT_NE(impostor, nullptr);
    // Same path, interface, member and arguments as the portal's own signal: only the sender
    // differs.
    ASSERT_GE(sd_bus_emit_signal(impostor, object, settings, "SettingChanged", "ssv",
                                 "org.freedesktop.appearance", "color-scheme", "u", 2U),
              0);
    sd_bus_flush(impostor);
    // The portal's own change comes after it: once that is in, the impostor's has had its turn.
    change("accent-color", 0);
    // settled() would return at once here, since dark is already the current theme, so the wait is
    // a fixed one.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(theme->current(), Theme::dark);
    sd_bus_flush_close_unref(impostor);
}

}  // namespace
