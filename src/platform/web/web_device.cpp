#include "platform/web/web_device.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lang/catalogue.h"
#include "lang/language.h"

namespace platform::web {

namespace {

// The page script (app/device.js) owns the audio context, the tab and the wake lock.
EM_JS(void, bw_js_click, (), { BW.click(); });
EM_JS(void, bw_js_cue, (const char* name), { BW.cue(UTF8ToString(name)); });
EM_JS(void, bw_js_speak, (const char* text, const char* language),
      { BW.speak(UTF8ToString(text), UTF8ToString(language)); });
EM_JS(void, bw_js_vibrate, (int ms), { BW.vibrate(ms); });
EM_JS(void, bw_js_open_link, (const char* url), { BW.openLink(UTF8ToString(url)); });
EM_JS(int, bw_js_is_ios, (), { return BW.isIos() ? 1 : 0; });
EM_JS(int, bw_js_reduce_motion, (), { return BW.reduceMotion() ? 1 : 0; });
EM_JS(int, bw_js_prefers_dark, (), { return BW.prefersDark() ? 1 : 0; });
EM_JS(int, bw_js_can_vibrate, (), { return BW.canVibrate() ? 1 : 0; });
// The browser's preferences, most wanted first, one per line, into out; returns their length.
EM_JS(int, bw_js_languages, (char* out, int size), {
    const list = BW.languages();
    stringToUTF8(list, out, size);
    return lengthBytesUTF8(list);
});
EM_JS(void, bw_js_keep_awake, (), { BW.keepAwake(); });
EM_JS(void, bw_js_keep_storage, (), { BW.keepStorage(); });
EM_JS(void, bw_js_log, (const char* line), { console.log(UTF8ToString(line)); });
EM_JS(void, bw_js_hand_over, (const char* name, const char* data, int size),
      { BW.handOver(UTF8ToString(name), HEAPU8.slice(data, data + size)); });
EM_JS(void, bw_js_choose_file, (), { BW.chooseFile(); });
// A folder to sync through, where the browser offers one (the File System Access API); the page
// keeps its handle and hands in its name through bw_sync_folder_chosen.
EM_JS(int, bw_js_can_choose_folder, (), { return BW.canChooseFolder() ? 1 : 0; });
EM_JS(void, bw_js_choose_folder, (), { BW.chooseFolder(); });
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
    void cue(Cue cue) override { bw_js_cue(std::string(cue_name(cue)).c_str()); }
};

// The Web Speech API queues the text and speaks it in the app's language.
class WebSpeech final : public Speech {
public:
    void speak(std::string_view text) override {
        bw_js_speak(std::string(text).c_str(), lang::web_tag(lang::current()).c_str());
    }
};

class WebVibrator final : public Vibrator {
public:
    void vibrate(int milliseconds) override { bw_js_vibrate(milliseconds); }
};

class TabLinks final : public Links {
public:
    void open(std::string_view url) override { bw_js_open_link(std::string(url).c_str()); }
};

class BrowserSystem final : public System {
public:
    bool is_ios() const override { return bw_js_is_ios() != 0; }
    bool reduce_motion() const override { return bw_js_reduce_motion() != 0; }
    // The browser's prefers-color-scheme, which the page keeps as it changes.
    Theme theme() const override { return bw_js_prefers_dark() != 0 ? Theme::dark : Theme::light; }
    bool can_vibrate() const override { return bw_js_can_vibrate() != 0; }
    std::string language() const override {
        std::array<char, 512> list{};
        const int length = bw_js_languages(list.data(), static_cast<int>(list.size()));
        // A list too long for the buffer is cut; its first choices are what count.
        std::vector<std::string> tags;
        std::string_view rest(
            list.data(), std::min<std::size_t>(static_cast<std::size_t>(length), list.size() - 1));
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            tags.emplace_back(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        return std::string(lang::language_from_preferences({tags.begin(), tags.end()}).code);
    }
    void power_saving_off() override { bw_js_keep_awake(); }
    void keep_storage() override { bw_js_keep_storage(); }
};

// A download, or the share sheet on a phone that offers it; the browser shows either itself.
class PageFiles final : public RecordFiles {
public:
    HandedFile hand_over(std::string_view name, std::string_view content) override {
        bw_js_hand_over(std::string(name).c_str(), content.data(),
                        static_cast<int>(content.size()));
        return {true, {}, {}, {}};
    }
    // The page's file picker; the file comes in through bw_file_chosen.
    void choose_file() override { bw_js_choose_file(); }
    // The data folder lives in the browser's storage.
    bool paths_reachable() const override { return false; }
    bool can_choose_folder() const override { return bw_js_can_choose_folder() != 0; }
    void choose_folder() override { bw_js_choose_folder(); }
    // Elsewhere: a browser that offers no folder.
    bool syncs_through_backups() const override { return true; }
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
    ports.speech = std::make_unique<WebSpeech>();
    ports.vibrator = std::make_unique<WebVibrator>();
    ports.links = std::make_unique<TabLinks>();
    ports.system = std::make_unique<BrowserSystem>();
    ports.log = std::make_unique<ConsoleLog>();
    ports.record_files = std::make_unique<PageFiles>();
    ports.notifier = std::make_unique<WebNotifier>();
    return ports;
}

}  // namespace platform::web
