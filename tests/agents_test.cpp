/*
 * Tests the agent that posts a workout result to Facebook, frame by frame and without a network.
 * The fixture runs a Runtime on the headless platform, with the Facebook port replaced by a client
 * whose status and results the tests set. A test creates an agent, lets frames pass and then looks
 * at the messages and log lines that came out, at the client's counters and at how many agents are
 * left. Exact frame counts matter, because the agent's polls and its time limit are measured in
 * frames, thirty to the second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "agents/facebook_post_control.h"
#include "platform/headless/headless_platform.h"
#include "save/save_file.h"
#include "shell/runtime.h"
#include "test_files.h"

namespace {

using agents::FacebookPostControl;
using Variant = FacebookPostControl::Variant;

// A client whose status and outcomes the test sets by hand; it answers only when told to.
class HandFacebook final : public platform::FacebookClient {
public:
    void init() override {}
    std::string status() override { return status_; }
    void login(const std::vector<std::string>& /*permissions*/) override { ++logins; }
    int graph_request(std::string_view /*path*/, std::string_view /*method*/,
                      const platform::PostFields& /*fields*/) override {
        ++posts;
        // Ids run from 1 upwards, so last_request is the id of the newest post and a test can use
        // it to answer that post.
        return ++last_request;
    }
    // Hands the results over and leaves `due` empty, so an outcome is delivered once and not again
    // in the next frame.
    std::vector<platform::GraphResult> take_results() override { return std::exchange(due, {}); }

    std::string status_ = "AUTHORISED";
    int logins = 0;
    int posts = 0;
    int last_request = 0;
    std::vector<platform::GraphResult> due;
};

class FacebookAgent : public ::testing::Test {
protected:
    platform::headless::HeadlessPlatform headless_{{}};
    HandFacebook facebook_;
    // The headless ports, with facebook_ in place of their own client. Members are built in the
    // order they are declared, so headless_ and facebook_ must stay above ports_, and save_ and
    // ports_ above runtime_.
    platform::Platform ports_{headless_.platform().sound,
                              headless_.platform().speech,
                              headless_.platform().vibrator,
                              headless_.platform().clock,
                              headless_.platform().dialogs,
                              headless_.platform().notifications,
                              headless_.platform().links,
                              headless_.platform().system,
                              facebook_,
                              headless_.platform().ads,
                              headless_.platform().record_files,
                              headless_.platform().sync_servers,
                              headless_.platform().log,
                              headless_.platform().random};
    test_support::TestFolder folder_{"bw-services-"};
    save::SaveFile save_{folder_.path() / "savedata.ini"};
    shell::Runtime runtime_{save_, ports_};

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_.frame();
        }
    }
    // Takes out all pending events, so those without the prefix are lost too, and a second call
    // returns only what has come since.
    std::vector<std::string> events_like(std::string_view prefix) {
        std::vector<std::string> out;
        for (const std::string& e : headless_.take_events()) {
            if (e.starts_with(prefix)) {
                out.push_back(e);
            }
        }
        return out;
    }
    // Counts live screens of whatever type, which equals the number of agents as long as no other
    // screen is alive.
    std::size_t agents() const { return runtime_.live_screens().size(); }
};

const std::string failed_line = std::string("message \"") + FacebookPostControl::failed_text + "\"";
const std::string posted_line = std::string("message \"") + FacebookPostControl::posted_text + "\"";

TEST_F(FacebookAgent, NoOutcomeWithinThirtySecondsIsReportedAsAFailure) {
    runtime_.create<FacebookPostControl>(Variant::record);
    frames(2);  // frame 1 posts
    ASSERT_EQ(facebook_.posts, 1);
    // Counting frames from 0, the post falls in frame 1. These 899 end with frame 900, one short
    // of the limit; the next one is frame 901 = 1 + 900.
    frames(899);
    EXPECT_TRUE(events_like("message").empty());
    EXPECT_EQ(agents(), 1U);
    frames(1);  // 900 frames after the post
    EXPECT_EQ(events_like("message"), std::vector<std::string>{failed_line});
    EXPECT_EQ(agents(), 0U);

    // The outcome turns up after all: nobody asks for it any more, so nothing more is shown.
    facebook_.due.push_back({facebook_.last_request, true});
    frames(2);
    EXPECT_TRUE(events_like("message").empty());
}

TEST_F(FacebookAgent, OnlyTheOutcomeOfItsOwnRequestEndsIt) {
    runtime_.create<FacebookPostControl>(Variant::level);
    frames(2);
    // A failure under another id: had the agent taken it for its own, failed_line would turn up in
    // the check at the end.
    facebook_.due.push_back({facebook_.last_request + 7, false});  // someone else's request
    frames(1);
    EXPECT_EQ(agents(), 1U);
    facebook_.due.push_back({facebook_.last_request, true});
    frames(1);
    EXPECT_EQ(events_like("message"), std::vector<std::string>{posted_line});
    EXPECT_EQ(agents(), 0U);
}

TEST_F(FacebookAgent, AnOutcomeStillReachesTheUserAfterTheScreenIsLeft) {
    // The user presses continue between the post and its outcome: the page's continue ends the
    // agents of its variant and switches the scene, and a reset restarts the app.
    for (const bool ok : {true, false}) {
        for (const Variant variant : {Variant::level, Variant::record}) {
            runtime_.create<FacebookPostControl>(variant);
            frames(2);
            ASSERT_EQ(agents(), 1U);
            // The post is already out, so the agent has to outlive this call and wait for its
            // outcome; the last check of the round shows that it goes once the outcome is in.
            FacebookPostControl::remove_all(runtime_, variant);
            runtime_.switch_scene(shell::Scene::record);
            frames(1);
            runtime_.restart();
            frames(1);
            EXPECT_TRUE(events_like("message").empty());
            facebook_.due.push_back({facebook_.last_request, ok});
            frames(1);
            EXPECT_EQ(events_like("message"),
                      std::vector<std::string>{ok ? posted_line : failed_line});
            EXPECT_EQ(agents(), 0U);
        }
    }
    // Before its post an agent that is ended makes none.
    facebook_.status_ = "OPENING";
    runtime_.create<FacebookPostControl>(Variant::record);
    frames(2);
    FacebookPostControl::remove_all(runtime_, Variant::record);
    facebook_.status_ = "AUTHORISED";
    // Long enough to pass the next poll, 31 frames after creation, at which an agent still alive
    // would post now that the status allows it.
    frames(40);
    // Two outcomes times two variants made 4 posts in the loop; the agent ended before its post
    // adds none.
    EXPECT_EQ(facebook_.posts, 4);
    EXPECT_EQ(agents(), 0U);
}

TEST_F(FacebookAgent, StatusTextsItDoesNotKnowOnlyKeepItPolling) {
    // Near misses count as unknown too: "authorised" differs from the accepted AUTHORISED only in
    // case.
    const std::vector<std::string> odd = {"", std::string(100'000, 'x'), "\xff\xfe\x80 AUTH",
                                          "authorised", "DENIED "};
    for (const std::string& status : odd) {
        facebook_.status_ = status;
        facebook_.logins = 0;
        // Drops whatever the previous round may have left, so that the log lines counted are this
        // round's own.
        headless_.take_events();
        runtime_.create<FacebookPostControl>(Variant::level);
        // Numbered from 0, these 92 frames end exactly on the fourth poll, which is why four log
        // lines are expected.
        frames(2 + 30 * 3);  // polls at 1, 31, 61 and 91 frames after creation
        const std::vector<std::string> logs = events_like("log ");
        EXPECT_EQ(logs.size(), 4U) << status.substr(0, 20);
        for (const std::string& line : logs) {
            EXPECT_LT(line.size(), 300U) << "a huge status makes a huge log line";
        }
        EXPECT_EQ(facebook_.logins, 0) << status.substr(0, 20);
        EXPECT_EQ(facebook_.posts, 0) << status.substr(0, 20);
        EXPECT_EQ(agents(), 1U) << status.substr(0, 20);
        runtime_.remove_all<FacebookPostControl>();
        frames(1);
    }
}

struct MessageCase {
    const char* label;
    Variant variant;
    long long level;
    long long total;
    long long days;
    const char* message;
};

TEST_F(FacebookAgent, TheMessageWritesItsNumbersAsPlainWholeNumbers) {
    // The record rows set a level as well, yet their text must not mention it. In the last row, a
    // double printed in a stream's default format would come out as 1e+15.
    const MessageCase cases[] = {
        {"record 120 in 6", Variant::record, 3, 120, 6,
         "I have done a total of 120 reps of back workout in 6 training days."},
        {"level after 331", Variant::level, 3, 320, 6,
         "I have finished level 3. I have done a total of 320 reps of back workout in 6 training "
         "days."},
        {"one day still says days", Variant::record, 1, 4, 1,
         "I have done a total of 4 reps of back workout in 1 training days."},
        {"nothing yet", Variant::record, 1, 0, 0,
         "I have done a total of 0 reps of back workout in 0 training days."},
        {"huge counts, no exponent", Variant::level, 8, 1'000'000'000'000'000, 1'000'000'000,
         "I have finished level 8. I have done a total of 1000000000000000 reps of back workout "
         "in 1000000000 training days."},
    };
    for (const MessageCase& c : cases) {
        runtime_.globals().level = c.level;
        runtime_.globals().total = c.total;
        runtime_.globals().daysfollowed = c.days;
        // No frame runs in this test, so nothing is posted; message() is called directly and has
        // to reflect the globals set just above.
        const auto& agent = runtime_.create<FacebookPostControl>(c.variant);
        EXPECT_EQ(agent.message(), c.message) << c.label;
    }
}

}  // namespace
