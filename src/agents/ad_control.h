#pragma once

#include "shell/screen.h"

namespace agents {

// Drives the ads client: one banner, added when created and never removed, and one interstitial,
// shown in the first frame the client has it ready. Draws nothing and takes no input; created once
// per run, it lives through scene switches and restarts.
class AdControl final : public shell::Screen {
public:
    explicit AdControl(shell::Shell& shell) : Screen(shell) {}

    std::string_view name() const override { return "ad_control"; }
    shell::ClickOrder click_order() const override { return shell::ClickOrder::none; }

    void created() override;
    void update() override;
    // Until the interstitial is shown, the client is asked a few times a second whether it is
    // ready.
    std::optional<long long> frames_to_change() const override;

    // Once the interstitial has been shown: a run shows one at most.
    bool inter() const { return inter_; }

private:
    bool inter_ = false;
};

}  // namespace agents
