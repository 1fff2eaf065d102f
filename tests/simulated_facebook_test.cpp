#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_fields.h"
#include "device/card_stack.h"
#include "device/simulated_facebook.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using platform::CardStack;
using platform::SimulatedFacebook;

TEST(SimulatedFacebook, LoginAsksOnceAndAnAllowedSessionSurvivesARun) {
    const test_support::TestFolder dir("bw-simulated-facebook-");
    {
        // This scope is the first run. Both objects are gone before the next pair is made, so the
        // status found then can come only from the folder.
        CardStack cards;
        SimulatedFacebook facebook(cards, dir.path());
        EXPECT_EQ(facebook.status(), "IDLE");
        facebook.login({"publish_stream"});
        facebook.login({"publish_stream"});  // the agent asks again while the card is up
        EXPECT_EQ(cards.count(), 1U);
        // The status while the card waits is left open; it only has to differ from both the idle
        // and the denied one.
        EXPECT_NE(facebook.status(), "IDLE");
        EXPECT_NE(facebook.status(), "DENIED");
        cards.key(CardStack::Key::escape);  // Don't allow
        EXPECT_EQ(facebook.status(), "DENIED");
        EXPECT_FALSE(fs::exists(dir.path() / SimulatedFacebook::session_file));

        // A refusal is not final: the next login asks again with a new card.
        facebook.login({"publish_stream"});
        cards.key(CardStack::Key::enter);  // Allow
        EXPECT_EQ(facebook.status(), "AUTHORISED");
        EXPECT_FALSE(cards.open());
    }
    CardStack cards;
    SimulatedFacebook facebook(cards, dir.path());
    EXPECT_EQ(facebook.status(), "AUTHORISED");
}

TEST(SimulatedFacebook, PostsAreAppendedOneLineEachAndReportedLater) {
    const test_support::TestFolder dir("bw-simulated-facebook-");
    CardStack cards;
    SimulatedFacebook facebook(cards, dir.path());
    // The tab inside the message must come back from split_fields as part of one field, not as a
    // break between two.
    const int first = facebook.graph_request("me/feed", "POST",
                                             {{"message", "I have done\ta lot"}, {"name", "BW"}});
    const int second = facebook.graph_request("me/feed", "POST", {{"message", "again"}});
    EXPECT_NE(first, second);
    const std::vector<platform::GraphResult> results = facebook.take_results();
    ASSERT_EQ(results.size(), 2U);
    EXPECT_EQ(results[0].request, first);
    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(results[1].request, second);
    EXPECT_TRUE(results[1].ok);
    // Taking the results empties the list, so each is reported once.
    EXPECT_TRUE(facebook.take_results().empty());
    const std::string text = base::read_whole_file(dir.path() / SimulatedFacebook::posts_file);
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    // Only text ended by a newline counts as a line.
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
        lines.push_back(base::split_fields(std::string_view(text).substr(start, nl - start)));
        start = nl + 1;
    }
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"me/feed", "POST", "message=I have done\ta lot",
                                                  "name=BW"}));
    EXPECT_EQ(lines[1], (std::vector<std::string>{"me/feed", "POST", "message=again"}));
}

TEST(SimulatedFacebook, APostThatCannotBeWrittenIsReportedAsFailed) {
    const test_support::TestFolder dir("bw-simulated-facebook-");
    // A folder where the posts file should be: nothing can be appended to it.
    fs::create_directory(dir.path() / SimulatedFacebook::posts_file);
    CardStack cards;
    SimulatedFacebook facebook(cards, dir.path());
    // A failing post still gets an id, and its result carries the failure.
    const int id = facebook.graph_request("me/feed", "POST", {{"message", "lost"}});
    const std::vector<platform::GraphResult> results = facebook.take_results();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].request, id);
    EXPECT_FALSE(results[0].ok);
}

}  // namespace
