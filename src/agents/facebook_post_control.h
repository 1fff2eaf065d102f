#pragma once

#include <string>
#include <vector>

#include "lang/catalogue.h"
#include "shell/screen.h"

namespace agents {

// The posting agent: draws nothing and takes no input. It makes sure a session that may publish
// exists, asking the user to log in where needed, posts one wall message, tells the user how it
// went, and ends.
class FacebookPostControl final : public shell::Screen {
public:
    // Level: the level just finished, from the end screens. Record: the all-time record, from the
    // record pages.
    enum class Variant { level, record };

    static constexpr int first_poll_frames = 1;
    static constexpr int poll_frames = 30;
    // How long an outcome may take before the post counts as failed: 30 seconds.
    static constexpr int outcome_frames = 900;

    static constexpr const char* posted_text =
        lang::mark("Your Record Have Been Posted To Facebook!").data();
    static constexpr const char* failed_text =
        lang::mark("Your record could not be posted to Facebook. Please try again later.").data();

    FacebookPostControl(shell::Shell& shell, Variant variant) : Screen(shell), variant_(variant) {}

    std::string_view name() const override { return "facebook_post_control"; }
    std::string variant() const override { return variant_name(variant_); }
    shell::ClickOrder click_order() const override { return shell::ClickOrder::none; }

    static std::string variant_name(Variant variant);
    // Ends every agent of that variant that has not posted yet, so it makes no post. One whose post
    // has gone out stays, through scene switches too, until it has told the user the outcome.
    static void remove_all(shell::Runtime& runtime, Variant variant);

    void created() override;
    void timer(int n) override;
    void graph_answered(const shell::GraphResult& result) override;
    void destroyed() override;

    // The wall post's message for this variant, from the globals as they are now.
    std::string message() const;

private:
    static constexpr int poll_timer = 0;
    static constexpr int outcome_timer = 1;

    void poll();
    void post();
    void login();
    void finish(const char* text);

    Variant variant_;
    std::vector<std::string> permissions_;
    int request_ = 0;  // the graph request whose outcome the agent waits for; 0 before the post
};

}  // namespace agents
