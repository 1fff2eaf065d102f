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
EM_JS(void, bw_js_keep_awake, (), { BW.keepAwake(); });
EM_JS(void, bw_js_keep_storage, (), { BW.keepStorage(); });
EM_JS(void, bw_js_log, (const char* line), { console.log(UTF8ToString(line)); });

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
    void power_saving_off() override { bw_js_keep_awake(); }
    void keep_storage() override { bw_js_keep_storage(); }
};

class ConsoleLog final : public DebugLog {
public:
    void write(std::string_view line) override { bw_js_log(std::string(line).c_str()); }
};

}  // namespace

DevicePorts web_device() {
    return {std::make_unique<WebSound>(), std::make_unique<TabLinks>(),
            std::make_unique<BrowserSystem>(), std::make_unique<ConsoleLog>(), nullptr};
}

}  // namespace platform::web
