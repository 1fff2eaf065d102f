/*
 * Sets the ads client up on creation, then asks on each update whether the interstitial is ready
 * and shows it at most once.
 */
#include "agents/ad_control.h"

#include "shell/build_settings.h"

namespace agents {

void AdControl::created() {
    const shell::settings::AdUnits& units =
        shell_.platform.system.is_ios() ? shell::settings::ad_units_ios : shell::settings::ad_units;
    platform::AdsClient& ads = shell_.platform.ads;
    ads.init(units.first, units.second);
    ads.add_banner();
    ads.load_interstitial();
}

void AdControl::update() {
    if (!inter_ && shell_.platform.ads.interstitial_status() == "Ready") {
        shell_.platform.ads.show_interstitial();
        inter_ = true;
    }
}

std::optional<long long> AdControl::frames_to_change() const {
    constexpr long long poll_frames = 6;
    // The flag that stops update() asking also ends the polling wait here.
    if (inter_) {
        return std::nullopt;
    }
    return poll_frames;
}

}  // namespace agents
