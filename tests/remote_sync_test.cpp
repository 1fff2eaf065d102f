// The window's sync through a server: the frame loop goes on while a round waits on the network,
// merges what the round fetched once it ends, and keeps what it owes while the server is away.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "loop/frame_loop.h"
#include "platform/headless/headless_platform.h"
#include "save/options.h"
#include "save/remote_place.h"
#include "test_files.h"

namespace {

// A server in memory; closed, every request waits until it opens; away, every request fails.
struct Server {
    std::mutex mutex;
    std::condition_variable opened;
    bool closed = false;
    bool away = false;
    std::map<std::string, std::string> files;
    int version = 0;

    std::error_code wait() {
        std::unique_lock lock(mutex);
        opened.wait(lock, [&] { return !closed; });
        return away ? save::make_error_code(save::RemoteFault::unreachable) : std::error_code();
    }
    void open() {
        {
            std::lock_guard lock(mutex);
            closed = false;
        }
        opened.notify_all();
    }
};

class Transport final : public save::RemoteTransport {
public:
    explicit Transport(Server& s) : s_(s) {}
    std::error_code list(std::vector<save::RemoteEntry>& out) override {
        if (std::error_code ec = s_.wait()) return ec;
        std::lock_guard lock(s_.mutex);
        out.clear();
        for (const auto& [name, text] : s_.files) {
            out.push_back({name, name + std::to_string(s_.version), text.size()});
        }
        return {};
    }
    std::error_code get(const std::string& name, std::string& text) override {
        if (std::error_code ec = s_.wait()) return ec;
        std::lock_guard lock(s_.mutex);
        text = s_.files.at(name);
        return {};
    }
    std::error_code put(const std::string& name, std::string_view text) override {
        if (std::error_code ec = s_.wait()) return ec;
        std::lock_guard lock(s_.mutex);
        s_.files[name] = std::string(text);
        ++s_.version;
        return {};
    }
    std::string where() const override { return "https://cloud.example.org/dav/"; }
    void cancel() override {}

private:
    Server& s_;
};

const std::string phone_file = "back-workout-00000000000000aa.ini";
const std::string phone_record =
    "[save1]\nDay=1\nTotal=5\nFirsttime=0\n[Date]\n0=1/12/2026\n[Dailytotal]\n0=5\n";

class RemoteSyncTest : public ::testing::Test {
protected:
    RemoteSyncTest() {
        test_support::spit(dir_ / "savedata.ini", "[save1]\nFirsttime=0\n");
        save::Options options(dir_ / save::Options::file_name);
        options.set_text(save::option::sync_url, "https://cloud.example.org/dav/");
        server_.files[phone_file] = phone_record;
        loop_ = std::make_unique<loop::FrameLoop>(dir_, headless_.platform());
        loop_->sync_through_folders([this](const std::string& url, const std::string& user) {
            made_.push_back(url + " " + user);
            return std::make_unique<save::RemotePlace>(std::make_unique<Transport>(server_));
        });
    }
    // Steps frames until the record holds the phone's day, at most a few seconds of them.
    bool stepped_until_merged() {
        for (int i = 0; i < 3000; ++i) {
            loop_->step();
            if (test_support::slurp(dir_ / "savedata.ini").find("1/12/2026") != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::string own_on_server() {
        std::lock_guard lock(server_.mutex);
        for (const auto& [name, text] : server_.files) {
            if (name != phone_file) return text;
        }
        return {};
    }

    test_support::TestFolder folder_{"bw-remote-sync-"};
    const std::filesystem::path& dir_ = folder_.path();
    platform::headless::HeadlessPlatform headless_{{}};
    Server server_;
    std::vector<std::string> made_;  // the address and user of each transport made
    std::unique_ptr<loop::FrameLoop> loop_;
};

TEST_F(RemoteSyncTest, FramesGoOnWhileTheServerHoldsAndTheRoundIsMergedAfter) {
    server_.closed = true;
    // With every request held, frames still come: none waits on the server.
    for (int i = 0; i < 30; ++i) {
        loop_->step();
    }
    EXPECT_EQ(test_support::slurp(dir_ / "savedata.ini").find("1/12/2026"), std::string::npos);
    server_.open();
    ASSERT_TRUE(stepped_until_merged());
    EXPECT_TRUE(loop_->runtime().sync_status().problem.empty());
    // The merged record goes back as this device's file at the next round.
    for (int i = 0; i < 3000 && own_on_server().find("1/12/2026") == std::string::npos; ++i) {
        loop_->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(own_on_server().find("1/12/2026"), std::string::npos);
}

// What lets an adapter sleep between frames: a round that runs is looked at a few times a second,
// and once all is done the next is due in five minutes.
TEST_F(RemoteSyncTest, TheNextRoundIsDueInFiveMinutesAndOneThatRunsIsLookedAtOften) {
    constexpr int fps = 30;
    server_.closed = true;
    loop_->step();
    loop::SyncDriver& sync = *loop_->sync();
    EXPECT_EQ(sync.frames_until_due(fps), fps / 4);
    server_.open();
    ASSERT_TRUE(stepped_until_merged());
    std::optional<long long> due;
    for (int i = 0; i < 3000 && (due = sync.frames_until_due(fps)) && *due < fps; ++i) {
        loop_->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(due);
    EXPECT_NEAR(static_cast<double>(*due), 5 * 60 * fps, 1);
    headless_.advance_clock(5.0 / (24 * 60));
    EXPECT_EQ(sync.frames_until_due(fps), 1);
}

TEST_F(RemoteSyncTest, AServerAwayIsSaidAndTheRecordKeptUntilItIsBack) {
    server_.away = true;
    for (int i = 0; i < 3000 && loop_->runtime().sync_status().problem.empty(); ++i) {
        loop_->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(loop_->runtime().sync_status().problem, "The sync server could not be reached.");
    EXPECT_EQ(test_support::slurp(dir_ / "savedata.ini"), "[save1]\nFirsttime=0\n");
    {
        std::lock_guard lock(server_.mutex);
        server_.away = false;
    }
    // Tried again a minute later.
    headless_.advance_clock(61.0 / (24 * 60 * 60));
    ASSERT_TRUE(stepped_until_merged());
    EXPECT_TRUE(loop_->runtime().sync_status().problem.empty());
}

// What the options screen's form and Sync line change reaches the sync at its next frame: a new
// address or user, or the same ones with a password just given, make a new transport; a folder
// chosen ends the sync through the server.
TEST_F(RemoteSyncTest, ANewAddressUserOrPasswordMakesANewTransportAndAFolderEndsIt) {
    loop_->step();
    save::Options& options = loop_->runtime().shell().options;
    shell::SyncStatus& status = loop_->runtime().sync_status();
    options.set_text(save::option::sync_user, "anna");
    loop_->step();
    options.set_text(save::option::sync_url, "https://other.example.org/dav/");
    loop_->step();
    ++status.account;  // the form kept a new password for the same address and user
    loop_->step();
    loop_->step();
    EXPECT_EQ(made_,
              (std::vector<std::string>{
                  "https://cloud.example.org/dav/ ", "https://cloud.example.org/dav/ anna",
                  "https://other.example.org/dav/ anna", "https://other.example.org/dav/ anna"}));
    const test_support::TestFolder shared{"bw-remote-folder-"};
    loop_->sync_through(shared.path().string());
    EXPECT_EQ(options.text(save::option::sync_url, "-"), "");
    EXPECT_EQ(options.text(save::option::sync_folder, ""), shared.path().string());
}

}  // namespace
