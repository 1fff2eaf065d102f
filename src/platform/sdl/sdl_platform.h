#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/platform.h"
#include "platform/reminder_file.h"
#include "platform/sdl/overlays.h"
#include "platform/simulated_ads.h"

namespace platform::sdl {

// The ports of the window: real sound, clock, links and system calls; the dialogs as overlay cards;
// and the simulations of the phone services (reminders, Facebook, ads) with their files in
// data_dir.
class SdlPlatform {
public:
    SdlPlatform(Overlays& overlays, const std::filesystem::path& data_dir,
                const std::filesystem::path& assets_dir, std::optional<std::uint64_t> seed);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    Platform& platform() { return platform_; }
    SimulatedAds& ads();
    ReminderFile& reminders();

private:
    struct Ports;
    std::unique_ptr<Ports> ports_;
    Platform platform_;
};

}  // namespace platform::sdl
