#include "platform/web/web_device.h"

#include <emscripten.h>

#include <memory>
#include <string>

namespace platform::web {

namespace {

// The page script (app.js) owns the audio context, the tab and the wake lock.
EM_JS(void, bw_js_click, (), { BW.click(); });
EM_JS(void, bw_js_open_link, (const char* url), { BW.openLink(UTF8ToString(url)); });
EM_JS(int, bw_js_is_ios, (), { return BW.isIos() ? 1 : 0; });
EM_JS(int, bw_js_reduce_motion, (), { return BW.reduceMotion() ? 1 : 0; });
EM_JS(int, bw_js_can_vibrate, (), { return BW.canVibrate() ? 1 : 0; });
EM_JS(void, bw_js_keep_awake, (), { BW.keepAwake(); });
EM_JS(void, bw_js_log, (const char* line), { console.log(UTF8ToString(line)); });
// A reminder's line in the reminders file is what the service worker knows it by.
EM_JS(int, bw_js_show_reminder,
      (const char* title, const char* text, const char* tag, const char* line), {
          return BW.showReminder(UTF8ToString(title), UTF8ToString(text), UTF8ToString(tag),
                                 UTF8ToString(line))
                     ? 1
                     : 0;
      });
EM_JS(int, bw_js_reminder_reach, (), { return BW.reminderReach(); });
EM_JS(int, bw_js_can_ask_reminders, (), { return BW.canAskReminders() ? 1 : 0; });
EM_JS(void, bw_js_ask_reminders, (), { BW.askReminders(); });

class WebSound final : public Sound {
public:
    void click() override { bw_js_click(); }
};

class TabLinks final : public Links {
public:
    void open(std::string_view url) override { bw_js_open_link(std::string(url).c_str()); }
};

class BrowserSystem final : public System {
public:
    bool is_ios() const override { return bw_js_is_ios() != 0; }
    bool reduce_motion() const override { return bw_js_reduce_motion() != 0; }
    bool can_vibrate() const override { return bw_js_can_vibrate() != 0; }
    void power_saving_off() override { bw_js_keep_awake(); }
};

class ConsoleLog final : public DebugLog {
public:
    void write(std::string_view line) override { bw_js_log(std::string(line).c_str()); }
};

// The browser's notifications, shown by the service worker: by the page while it is open, and by
// the worker's periodic wake-ups while it is not.
class WebNotifier final : public ReminderNotifier {
public:
    bool show(const Reminder& r) override {
        std::string line = ReminderFile::serialise({r});
        line.pop_back();  // its line break
        return bw_js_show_reminder(r.title.c_str(), r.text.c_str(), r.tag.c_str(), line.c_str()) !=
               0;
    }
    // A click on a notification focuses the page from the worker.
    bool take_opened() override { return false; }
    Notifications::Reach reach() const override {
        using Reach = Notifications::Reach;
        switch (bw_js_reminder_reach()) {
            case 0: return Reach::anywhere;
            case 2: return Reach::not_allowed;
            case 3: return Reach::while_open;
            default: return Reach::in_app;
        }
    }
    bool can_ask() const override { return bw_js_can_ask_reminders() != 0; }
    void ask() override { bw_js_ask_reminders(); }
};

}  // namespace

DevicePorts web_device() {
    DevicePorts ports;
    ports.sound = std::make_unique<WebSound>();
    ports.links = std::make_unique<TabLinks>();
    ports.system = std::make_unique<BrowserSystem>();
    ports.log = std::make_unique<ConsoleLog>();
    ports.notifier = std::make_unique<WebNotifier>();
    return ports;
}

}  // namespace platform::web
