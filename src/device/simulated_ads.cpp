#include "device/simulated_ads.h"
#include "lang/catalogue.h"

namespace platform {

std::string SimulatedAds::interstitial_status() {
    if (!ready_at_) {
        return "None";
    }
    return Clock::now() >= *ready_at_ ? "Ready" : "Loading";
}

void SimulatedAds::show_interstitial() {
    if (interstitial_status() != "Ready") {
        return;
    }
    ready_at_.reset();
    cards_.full_screen_ad(std::string(lang::tr(interstitial_text)));
}

}  // namespace platform
