#include "platform/web/web_device.h"

#include <emscripten.h>

#include <memory>
#include <string>

namespace platform::web {

namespace {

// The page script (app.js) owns the audio context, the tab and the wake lock.
EM_JS(void, bw_js_click, (), { BW.click(); });
EM_JS(void, bw_js_cue, (const char* name), { BW.cue(UTF8ToString(name)); });
EM_JS(void, bw_js_speak, (const char* text), { BW.speak(UTF8ToString(text)); });
EM_JS(void, bw_js_vibrate, (int ms), { BW.vibrate(ms); });
EM_JS(void, bw_js_open_link, (const char* url), { BW.openLink(UTF8ToString(url)); });
EM_JS(int, bw_js_is_ios, (), { return BW.isIos() ? 1 : 0; });
EM_JS(int, bw_js_reduce_motion, (), { return BW.reduceMotion() ? 1 : 0; });
EM_JS(int, bw_js_can_vibrate, (), { return BW.canVibrate() ? 1 : 0; });
EM_JS(void, bw_js_keep_awake, (), { BW.keepAwake(); });
EM_JS(void, bw_js_log, (const char* line), { console.log(UTF8ToString(line)); });

class WebSound final : public Sound {
public:
    void click() override { bw_js_click(); }
    void cue(Cue cue) override { bw_js_cue(std::string(cue_name(cue)).c_str()); }
};

// The Web Speech API queues the text and speaks it in the page's language.
class WebSpeech final : public Speech {
public:
    void speak(std::string_view text) override { bw_js_speak(std::string(text).c_str()); }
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
    bool can_vibrate() const override { return bw_js_can_vibrate() != 0; }
    void power_saving_off() override { bw_js_keep_awake(); }
};

class ConsoleLog final : public DebugLog {
public:
    void write(std::string_view line) override { bw_js_log(std::string(line).c_str()); }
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
    return ports;
}

}  // namespace platform::web
