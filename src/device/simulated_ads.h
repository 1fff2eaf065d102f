#pragma once

// Stands in for the phone's mobile ads service, which a desktop or a browser does not have: the
// banner is a strip the adapter draws under the lowest buttons, and the interstitial becomes ready
// a few seconds after it is loaded (by the session's clock) and is shown as a full-screen card.

#include <chrono>
#include <optional>
#include <string>

#include "device/cards.h"
#include "lang/catalogue.h"
#include "ports/platform.h"

namespace platform {

class SimulatedAds final : public AdsClient {
public:
    static constexpr std::chrono::seconds load_time{3};
    // What the simulated ads say, in every adapter: the banner strip's text, and the
    // interstitial's lines (who it is from, what it is, what it stands for).
    static constexpr const char* banner_text = lang::mark("Ad (simulated)").data();
    static constexpr const char* interstitial_text =
        lang::mark("Advertisement\nAd (simulated)\nA full-screen ad would be shown here.").data();

    SimulatedAds(Cards& cards, const Clock& clock) : cards_(cards), clock_(clock) {}

    // No ad network to name the units to.
    void init(std::string_view /*unit1*/, std::string_view /*unit2*/) override {}
    void add_banner() override { banner_ = true; }
    void load_interstitial() override;
    // "None" before a load and after a show, "Loading", then "Ready".
    std::string interstitial_status() override;
    void show_interstitial() override;

    bool banner_shown() const { return banner_; }

private:
    Cards& cards_;
    const Clock& clock_;
    bool banner_ = false;
    std::optional<double> ready_at_;  // a date-time of the clock
};

}  // namespace platform
