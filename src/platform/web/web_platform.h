#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/card_stack.h"
#include "platform/platform.h"
#include "platform/reminder_file.h"
#include "platform/simulated_ads.h"

namespace platform::web {

// The ports in a browser: the click through Web Audio, the browser's clock, links in a new tab, the
// screen kept awake; the dialogs as cards in the page; and the same simulations of the phone
// services as on the desktop (reminders, Facebook, ads) with their files in data_dir.
class WebPlatform {
public:
    WebPlatform(CardStack& cards, const std::filesystem::path& data_dir, std::uint64_t seed);
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    Platform& platform() { return platform_; }
    SimulatedAds& ads();
    ReminderFile& reminders();

private:
    struct Ports;
    std::unique_ptr<Ports> ports_;
    Platform platform_;
};

}  // namespace platform::web
