/*
 * Keeps the interstitial's whole state in one optional date-time: empty is not loaded, ahead of
 * the clock is loading, reached is ready.
 */
#include "device/simulated_ads.h"

#include <chrono>
#include <ratio>

#include "lang/catalogue.h"

namespace platform {

void SimulatedAds::load_interstitial() {
    using days = std::chrono::duration<double, std::ratio<86400>>;
    // The clock counts in days, so three seconds are added as 3 / 86400 of one.
    ready_at_ = clock_.now() + std::chrono::duration_cast<days>(load_time).count();
}

std::string SimulatedAds::interstitial_status() {
    if (!ready_at_) {
        return "None";
    }
    return clock_.now() >= *ready_at_ ? "Ready" : "Loading";
}

void SimulatedAds::show_interstitial() {
    if (interstitial_status() != "Ready") {
        return;
    }
    ready_at_.reset();
    cards_.full_screen_ad(std::string(lang::tr(interstitial_text)));
}

}  // namespace platform
