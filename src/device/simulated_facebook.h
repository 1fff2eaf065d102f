#pragma once

// Stands in for the phone's Facebook service, which a desktop or a browser does not have: the login
// is a card over the app, the session is a file in the data folder, and posts are appended to
// another file there instead of going out.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "device/cards.h"
#include "ports/platform.h"

namespace platform {

class SimulatedFacebook final : public FacebookClient {
public:
    static constexpr const char* session_file = "facebook_session.txt";
    static constexpr const char* posts_file = "facebook_posts.txt";

    // Told, once, when the session file is there but cannot be read; it then counts as no session.
    using Teller = std::function<void(const std::string& line)>;
    // The file holds one word.
    static constexpr std::uintmax_t max_session_size = 4096;

    SimulatedFacebook(Cards& cards, std::filesystem::path data_dir, Teller tell = {});

    void init() override;
    // "IDLE" with no session, "OPENING" while the login card is up, then "AUTHORISED" or "DENIED".
    std::string status() override { return status_; }
    void login(const std::vector<std::string>& permissions) override;
    // Appends the post to posts_file; the outcome is a failure when the file cannot be written.
    int graph_request(std::string_view path, std::string_view method,
                      const PostFields& fields) override;
    std::vector<GraphResult> take_results() override;

private:
    void answer(bool allowed);

    Cards& cards_;
    std::filesystem::path data_dir_;
    Teller tell_;
    bool told_ = false;
    std::string status_ = "IDLE";
    bool asking_ = false;
    int next_request_ = 1;
    std::vector<GraphResult> results_;
};

}  // namespace platform
