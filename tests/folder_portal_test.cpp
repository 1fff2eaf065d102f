// The folder the desktop's chooser answers with, as a local path.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/folder_portal.h"

namespace {

TEST(FolderPortal, TakesOnlyThisMachinesFileUrisWithTheirEscapesDecoded) {
    struct Case {
        std::string uri;
        std::optional<std::string> path;
    };
    // The expected "über" is split after \xBC because a hex escape takes in every hex digit that
    // follows, and the b and e of "ber" are hex digits. The refused escapes are one cut short, one
    // that is not hex, and a zero byte, which would end the path early as a C string.
    const std::vector<Case> cases = {
        {"file:///home/ann/Sync", "/home/ann/Sync"},
        {"file:///home/ann/My%20Sync/%C3%BCber",
         "/home/ann/My Sync/\xC3\xBC"
         "ber"},
        {"file://localhost/srv/sync", "/srv/sync"},
        {"file://server/share", std::nullopt},
        {"https://example.org/sync", std::nullopt},
        {"file:///a%2", std::nullopt},
        {"file:///a%zz", std::nullopt},
        {"file:///a%00b", std::nullopt},
        {"file://", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(platform::sdl::local_path_of_uri(c.uri), c.path);
    }
}

// On a bus with a test portal (tests/portal_checks starts one and says what it answers).
TEST(FolderPortal, AsksThePortalForAFolderAndTakesItsAnswerOnce) {
    const char* answer = std::getenv("BW_TEST_PORTAL_ANSWER");
    if (answer == nullptr) {
        GTEST_SKIP() << "run by tests/portal_checks, on a bus with a test portal";
    }
    platform::sdl::FolderPortal portal;
    ASSERT_TRUE(portal.available());
    ASSERT_TRUE(portal.choose("Choose the folder to sync through"));
    std::optional<std::string> chosen;
    // Polls up to 200 times, 10 ms apart, so the portal has about two seconds to answer. A
    // cancelled choice never fills chosen, so that run waits the full time.
    for (int i = 0; i < 200 && !chosen; ++i) {
        chosen = portal.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (std::string(answer) == "cancel") {
        EXPECT_FALSE(chosen);
    } else {
        // An answer that came too late leaves chosen empty and fails here.
        EXPECT_EQ(chosen, std::string(answer));
    }
    EXPECT_FALSE(portal.poll()) << "an answer is taken once";
}

}  // namespace
