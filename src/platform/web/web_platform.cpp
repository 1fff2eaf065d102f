/*
 * Builds the set of ports through which the app reaches the browser. Small adapter classes forward
 * either to the page script or to the shared CardStack, and the simulated services keep their
 * files in the data folder. Ports owns one object of each kind, and the constructor fills the
 * Platform from them, so they live as long as the WebPlatform does.
 */
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <string>

#include "platform/local_time.h"
#include "platform/simulated_facebook.h"
#include "platform/uniform_random.h"

namespace platform::web {

namespace {

// The page script (app.js) owns the audio context, the tab and the wake lock.
EM_JS(void, bw_js_click, (), { BW.click(); });
EM_JS(void, bw_js_open_link, (const char* url), { BW.openLink(UTF8ToString(url)); });
EM_JS(int, bw_js_is_ios, (), { return BW.isIos() ? 1 : 0; });
EM_JS(int, bw_js_reduce_motion, (), { return BW.reduceMotion() ? 1 : 0; });
EM_JS(void, bw_js_keep_awake, (), { BW.keepAwake(); });
EM_JS(void, bw_js_log, (const char* line), { console.log(UTF8ToString(line)); });

class WebSound final : public Sound {
public:
    void click() override { bw_js_click(); }
};

class BrowserClock final : public Clock {
public:
    double now() const override { return system_now(); }
    CalendarDate local_date(double date_time) const override { return local_date_of(date_time); }
};

class CardDialogs final : public Dialogs {
public:
    explicit CardDialogs(CardStack& cards) : cards_(cards) {}
    int ask_whole_number(std::string_view prompt, long long preset) override {
        return cards_.ask_whole_number(prompt, preset);
    }
    // The box is a card with an empty title. The text is copied into a string of its own.
    void message_box(std::string_view text) override { cards_.card({}, std::string(text), {}); }

private:
    // Held by reference, so the stack must outlive this object and the WebPlatform that owns it.
    CardStack& cards_;
};

class TabLinks final : public Links {
public:
    // A string_view need not end in a null, which UTF8ToString looks for, hence the copy.
    void open(std::string_view url) override { bw_js_open_link(std::string(url).c_str()); }
};

class BrowserSystem final : public System {
public:
    bool is_ios() const override { return bw_js_is_ios() != 0; }
    bool reduce_motion() const override { return bw_js_reduce_motion() != 0; }
    void power_saving_off() override { bw_js_keep_awake(); }
};

class ConsoleLog final : public DebugLog {
public:
    void write(std::string_view line) override { bw_js_log(std::string(line).c_str()); }
};

}  // namespace

// Defined here so that the header needs only the name and none of the adapter classes.
struct WebPlatform::Ports {
    Ports(CardStack& cards, const std::filesystem::path& data_dir, std::uint64_t seed)
        : dialogs(cards),
          notifications(data_dir / FileNotifications::file_name),
          facebook(cards, data_dir),
          ads(cards),
          random(seed) {}
    WebSound sound;
    BrowserClock clock;
    CardDialogs dialogs;
    FileNotifications notifications;
    TabLinks links;
    BrowserSystem system;
    SimulatedFacebook facebook;
    SimulatedAds ads;
    ConsoleLog log;
    UniformRandom random;
};

// ports_ is declared before platform_ in the class, so the ports exist by the time platform_ is
// initialised from them. Swapping the two members would break this.
WebPlatform::WebPlatform(CardStack& cards, const std::filesystem::path& data_dir,
                         std::uint64_t seed)
    : ports_(std::make_unique<Ports>(cards, data_dir, seed)),
      platform_{ports_->sound, ports_->clock,  ports_->dialogs,  ports_->notifications,
                ports_->links, ports_->system, ports_->facebook, ports_->ads,
                ports_->log,   ports_->random} {}

// Defaulted here, where Ports is complete, because the unique_ptr needs the full type to delete
// it.
WebPlatform::~WebPlatform() = default;

SimulatedAds& WebPlatform::ads() {
    return ports_->ads;
}

ReminderFile& WebPlatform::reminders() {
    return ports_->notifications.file();
}

}  // namespace platform::web
