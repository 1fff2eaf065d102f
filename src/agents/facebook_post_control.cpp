#include "agents/facebook_post_control.h"

#include "lang/catalogue.h"
#include "shell/build_settings.h"
#include "shell/drawing.h"
#include "shell/runtime.h"

namespace agents {

namespace {

constexpr const char* publish_permission = "publish_stream";
// A client that reports a whole page as its status still gets a readable log line.
constexpr std::size_t max_logged_status = 200;

}  // namespace

std::string FacebookPostControl::variant_name(Variant variant) {
    return variant == Variant::level ? "level" : "record";
}

void FacebookPostControl::remove_all(shell::Runtime& runtime, Variant variant) {
    runtime.remove_if<FacebookPostControl>([variant](const FacebookPostControl& agent) {
        return agent.variant_ == variant && agent.request_ == 0;
    });
}

void FacebookPostControl::created() {
    shell_.platform.facebook.init();
    shell_.globals.AskedForLogin = false;
    permissions_ = {publish_permission};
    set_timer(poll_timer, first_poll_frames);
}

void FacebookPostControl::timer(int n) {
    if (n == poll_timer) {
        poll();
    } else if (n == outcome_timer) {
        // No word from the client: the user must not be left thinking it worked.
        finish(failed_text);
    }
}

void FacebookPostControl::poll() {
    const std::string status = shell_.platform.facebook.status();
    std::string line = "facebook status: ";
    if (status.size() > max_logged_status) {
        line.append(status, 0, max_logged_status).append("...");
    } else {
        line += status;
    }
    shell_.platform.log.write(line);

    if (status == "AUTHORISED") {
        post();
    } else if (status == "IDLE" || status == "FAILED") {
        login();
        set_timer(poll_timer, poll_frames);
    } else if (status == "DENIED") {
        if (shell_.globals.AskedForLogin) {
            // The user refused the login this agent (or a newer one) asked for.
            remove_self();
            return;
        }
        login();
        set_timer(poll_timer, poll_frames);
    } else {
        set_timer(poll_timer, poll_frames);
    }
}

void FacebookPostControl::login() {
    shell_.platform.facebook.login(permissions_);
    shell_.globals.AskedForLogin = true;
}

std::string FacebookPostControl::message() const {
    const shell::AppGlobals& g = shell_.globals;
    std::string text;
    if (variant_ == Variant::level) {
        text = "I have finished level " + shell::whole(static_cast<double>(g.level)) + ". ";
    }
    return text + "I have done a total of " + shell::whole(g.total) + " reps of back workout in " +
           shell::whole(g.daysfollowed) + " training days.";
}

void FacebookPostControl::post() {
    namespace settings = shell::settings;
    const platform::PostFields fields{
        {"message", message()},
        {"picture", std::string(settings::post_picture)},
        {"link", std::string(settings::post_link)},
        {"name", std::string(settings::post_name)},
        {"caption", std::string(settings::post_caption)},
        {"description", std::string(settings::post_description)},
    };
    request_ = shell_.platform.facebook.graph_request("me/feed", "POST", fields);
    // The post has gone out: however the user moves on, they hear how it went.
    outlive_scene();
    set_timer(outcome_timer, outcome_frames);
}

void FacebookPostControl::graph_answered(const shell::GraphResult& result) {
    if (request_ == 0 || result.request != request_) {
        return;
    }
    finish(result.ok ? posted_text : failed_text);
}

void FacebookPostControl::finish(const char* text) {
    shell_.platform.dialogs.message_box(lang::tr(text));
    remove_self();
}

void FacebookPostControl::destroyed() {
    // However the agent ends: posted, given up, or its screen was left.
    permissions_.clear();
    permissions_.shrink_to_fit();
}

}  // namespace agents
