// The window driven as a user at the keyboard would drive it, on SDL's display-less video driver.

#include "platform/sdl/window.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ratio>
#include <string>
#include <variant>
#include <vector>

#include "agents/ad_control.h"
#include "base/local_time.h"
#include "device/device_session.h"
#include "device/letterbox.h"
#include "device/simulated_ads.h"
#include "loop/frame_loop.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/overlays.h"
#include "platform/sdl/renderer.h"
#include "save/ini_document.h"
#include "shell/screen.h"
#include "test_files.h"

namespace {

using platform::FocusItem;
using platform::Key;

SDL_KeyboardEvent key_event(SDL_Keycode code, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_KeyboardEvent e{};
    e.type = SDL_KEYDOWN;
    e.state = SDL_PRESSED;
    e.repeat = repeat ? 1 : 0;
    e.keysym.sym = code;
    e.keysym.mod = mod;
    return e;
}

TEST(KeyMap, MapsTheKeysTheAppAnswersAndActsOnceForAHeldPress) {
    struct Case {
        SDL_Keycode code;
        Uint16 mod;
        std::optional<Key> first;     // pressed
        std::optional<Key> repeated;  // held down
    };
    const std::vector<Case> cases = {
        {SDLK_TAB, KMOD_NONE, Key::tab, Key::tab},
        {SDLK_TAB, KMOD_LSHIFT, Key::back_tab, Key::back_tab},
        {SDLK_TAB, KMOD_RSHIFT, Key::back_tab, Key::back_tab},
        {SDLK_RETURN, KMOD_NONE, Key::enter, std::nullopt},
        {SDLK_KP_ENTER, KMOD_NONE, Key::enter, std::nullopt},
        {SDLK_SPACE, KMOD_NONE, Key::space, std::nullopt},
        {SDLK_ESCAPE, KMOD_NONE, Key::escape, std::nullopt},
        {SDLK_LEFT, KMOD_NONE, Key::left, Key::left},
        {SDLK_RIGHT, KMOD_NONE, Key::right, Key::right},
        {SDLK_UP, KMOD_NONE, Key::up, Key::up},
        {SDLK_DOWN, KMOD_NONE, Key::down, Key::down},
        {SDLK_BACKSPACE, KMOD_NONE, Key::backspace, Key::backspace},
        {SDLK_KP_BACKSPACE, KMOD_NONE, Key::backspace, Key::backspace},
        {SDLK_0, KMOD_NONE, Key::digit_0, Key::digit_0},
        {SDLK_9, KMOD_NONE, Key::digit_9, Key::digit_9},
        {SDLK_KP_0, KMOD_NONE, Key::digit_0, Key::digit_0},
        {SDLK_KP_1, KMOD_NONE, Key::digit_1, Key::digit_1},
        {SDLK_KP_9, KMOD_NONE, Key::digit_9, Key::digit_9},
        {SDLK_a, KMOD_NONE, std::nullopt, std::nullopt},
        {SDLK_F1, KMOD_NONE, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string name = SDL_GetKeyName(c.code);
        EXPECT_EQ(platform::sdl::key_of(key_event(c.code, c.mod)), c.first) << name;
        EXPECT_EQ(platform::sdl::key_of(key_event(c.code, c.mod, true)), c.repeated) << name;
    }
}

// The session's clock, moved by hand so that no test waits out the simulations' delays.
class HandClock final : public platform::Clock {
public:
    double now() const override { return now_; }
    platform::CalendarDate local_date(double date_time) const override {
        return base::local_date_of(date_time);
    }
    void advance(std::chrono::milliseconds by) {
        now_ += std::chrono::duration<double, std::ratio<86400>>(by).count();
    }

private:
    double now_ = base::system_now();
};

class WindowKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    void SetUp() override {
        const platform::sdl::WindowOptions options{dir_.path(), BW_ASSET_DIR, 3,
                                                   dir_.path() / "documents", clock_};
        window_.emplace(options);
        loop_.emplace(dir_.path(), window_->platform());
    }

    void key(SDL_Keycode code, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.key = key_event(code, mod, repeat);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // As the window's loop runs them, without waiting.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(window_->poll(input_));
            loop_->feed(input_);
            const bool changed = loop_->step();
            window_->present(loop_->last_frame(), changed);
        }
    }

    std::vector<FocusItem> focus() const {
        std::vector<FocusItem> out;
        for (const platform::DrawItem& item : loop_->last_frame().items()) {
            if (const auto* f = std::get_if<FocusItem>(&item)) {
                out.push_back(*f);
            }
        }
        return out;
    }

    bool interstitial_shown() {
        for (const shell::Screen* s : loop_->runtime().live_screens()) {
            if (const auto* ads = dynamic_cast<const agents::AdControl*>(s)) {
                return ads->inter();
            }
        }
        return false;
    }

    std::string top_screen() { return std::string(loop_->runtime().live_screens().back()->name()); }

    std::string focused() {
        const auto f = loop_->runtime().focus();
        for (const auto& b : loop_->runtime().live_buttons()) {
            if (f && b.screen == f->screen && b.index == f->index) {
                return b.button.name;
            }
        }
        return {};
    }

    std::vector<std::string> chosen() {
        std::vector<std::string> out;
        for (const auto& b : loop_->runtime().live_buttons()) {
            if (b.button.chosen) {
                out.push_back(b.button.name);
            }
        }
        return out;
    }

    // The text drawn after a label, as the record page puts a value beside its label.
    std::string after(const std::string& label) {
        std::vector<std::string> texts;
        for (const platform::DrawItem& item : loop_->last_frame().items()) {
            if (const auto* t = std::get_if<platform::TextItem>(&item)) {
                texts.push_back(t->text);
            }
        }
        const auto at = std::find(texts.begin(), texts.end(), label);
        return at == texts.end() || at + 1 == texts.end() ? "(no " + label + ")" : *(at + 1);
    }

    std::string saved() { return test_support::slurp(dir_.path() / "savedata.ini"); }

    // As a user at the keyboard: once the new screen takes keys, Tab to the button, then Return.
    void choose(const std::string& name) {
        frames(shell::Screen::guard_frames);
        for (int i = 0; i < 16 && focused() != name; ++i) {
            key(SDLK_TAB);
            frames(1);
        }
        ASSERT_EQ(focused(), name) << "on " << top_screen();
        key(SDLK_RETURN);
        frames(2);
    }

    test_support::TestFolder dir_{"bw-window-"};
    std::shared_ptr<HandClock> clock_ = std::make_shared<HandClock>();
    std::optional<platform::sdl::Window> window_;
    std::optional<loop::FrameLoop> loop_;
    platform::DeviceInput input_;
};

TEST_F(WindowKeys, TabMovesTheRingReturnPressesAndTheOpenCardTakesTheKeysFirst) {
    frames(15);
    EXPECT_TRUE(focus().empty());  // a pointer user sees no ring

    key(SDLK_TAB);
    frames(1);
    const std::vector<FocusItem> first{{40, 607, 560, 66}};  // around the Today's Training picture
    EXPECT_EQ(focus(), first);
    key(SDLK_TAB);
    key(SDLK_TAB, KMOD_LSHIFT);
    frames(1);
    EXPECT_EQ(focus(), first);

    key(SDLK_RETURN, KMOD_NONE, true);  // a held Return left over from elsewhere presses nothing
    frames(2);
    EXPECT_EQ(top_screen(), "start_control");
    key(SDLK_RETURN);
    frames(2);
    EXPECT_EQ(top_screen(), "training_control");

    // The placement card is open: Tab is the card's, the digits replace the preset.
    key(SDLK_TAB);
    key(SDLK_1);
    key(SDLK_KP_2);
    key(SDLK_RETURN, KMOD_NONE, true);
    frames(2);
    EXPECT_EQ(loop_->runtime().globals().beginningset, 0);
    EXPECT_TRUE(focus().empty());
    key(SDLK_KP_ENTER);
    frames(2);
    EXPECT_EQ(loop_->runtime().globals().beginningset, 12);
    EXPECT_TRUE(focus().empty());  // a new screen starts with no ring

    // Escape leads back to the main menu.
    key(SDLK_ESCAPE);
    frames(2);
    EXPECT_EQ(top_screen(), "start_control");
}

TEST_F(WindowKeys, AWholeFirstDayTheSettingsAndAResetFromTheKeyboardAlone) {
    // The interstitial comes up over the start menu once it is ready; it takes the keys until
    // Escape closes it, so the rest of the run meets no card but the placement question.
    frames(1);
    clock_->advance(platform::SimulatedAds::load_time - std::chrono::milliseconds(100));
    frames(2);
    ASSERT_FALSE(interstitial_shown());
    clock_->advance(std::chrono::milliseconds(100));
    frames(2);
    ASSERT_TRUE(interstitial_shown());
    key(SDLK_TAB);
    frames(1);
    EXPECT_TRUE(focus().empty());
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(top_screen(), "start_control");

    choose("Today's Training");
    ASSERT_EQ(top_screen(), "training_control");
    key(SDLK_3);
    key(SDLK_RETURN);
    frames(2);
    EXPECT_EQ(loop_->runtime().globals().beginningset, 3);
    choose("Start Today");
    for (int set = 1; set <= 3; ++set) {
        ASSERT_EQ(top_screen(), "set_control") << "set " << set;
        choose("Done");
        if (set < 3) {
            ASSERT_EQ(top_screen(), "rest_control") << "after set " << set;
            choose("Continue");
        }
    }
    ASSERT_EQ(top_screen(), "feedback_control");
    choose("Just Right");
    ASSERT_EQ(top_screen(), "day_done_control");
    // The check-in's card takes the keys first: the back felt a 3.
    key(SDLK_3);
    key(SDLK_RETURN);
    frames(2);
    const std::string rated = test_support::slurp(dir_.path() / "comfort.txt");
    EXPECT_EQ(std::count(rated.begin(), rated.end(), '\n'), 1) << rated;
    EXPECT_NE(rated.find(" 3 "), std::string::npos) << rated;
    frames(shell::Screen::guard_frames);
    key(SDLK_ESCAPE);
    frames(2);
    ASSERT_EQ(top_screen(), "record_control");
    EXPECT_EQ(after("Total Number of Training Days"), "1");
    EXPECT_NE(after("Total Number of Reps Done"), "0");
    EXPECT_NE(saved().find("\nDay=1\n"), std::string::npos) << saved();
    frames(shell::Screen::guard_frames);
    key(SDLK_ESCAPE);
    frames(2);
    ASSERT_EQ(top_screen(), "start_control");

    // 3 pull ups placed the day at Normal; Right moves the focus to Hard and Return takes it.
    choose("Settings");
    ASSERT_EQ(top_screen(), "setting_control");
    EXPECT_EQ(chosen(), (std::vector<std::string>{"Normal", "Level 1"}));
    for (int i = 0; i < 16 && focused() != "Normal"; ++i) {
        key(SDLK_TAB);
        frames(1);
    }
    key(SDLK_RIGHT);
    frames(1);
    EXPECT_EQ(focused(), "Hard");
    key(SDLK_RETURN);
    frames(2);
    EXPECT_EQ(chosen(), (std::vector<std::string>{"Hard", "Level 1"}));
    EXPECT_NE(saved().find("\nProgress=113\n"), std::string::npos) << saved();

    // Escape on the reset question erases nothing and leads to the main menu.
    choose("Reset Everything");
    ASSERT_EQ(top_screen(), "reset_control");
    frames(shell::Screen::guard_frames);
    key(SDLK_ESCAPE);
    frames(2);
    EXPECT_EQ(top_screen(), "start_control");
    EXPECT_NE(saved().find("\nDay=1\n"), std::string::npos) << saved();

    choose("Settings");
    choose("Reset Everything");
    choose("Reset Everything");
    EXPECT_EQ(top_screen(), "start_control");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "savedata.ini"));
    choose("Records");
    ASSERT_EQ(top_screen(), "record_control");
    EXPECT_EQ(after("Total Number of Training Days"), "0");
    EXPECT_EQ(after("Total Number of Reps Done"), "0");
}

// The window's cues play through the mixer beside the click, each from its own file.
TEST_F(WindowKeys, EachCueSoundsThroughTheMixer) {
    ASSERT_EQ(Mix_Playing(-1), 0);
    for (const platform::Cue cue : {platform::Cue::chime, platform::Cue::tick,
                                    platform::Cue::rest_end, platform::Cue::finish}) {
        window_->platform().sound.cue(cue);
        EXPECT_EQ(Mix_Playing(-1), 1) << platform::cue_name(cue);
        Mix_HaltChannel(-1);
    }
}

}  // namespace

TEST_F(WindowKeys, ADroppedFileMergesOnceAskedAndTheOptionsBackUpAndMergeTheNewestBackup) {
    const std::string backup =
        "[save1]\nFirsttime=0\nProgress=212\nDay=1\nTotal=12\n[Date]\n0=20/12/2026\n"
        "[Dailytotal]\n0=12\n";
    const std::filesystem::path elsewhere = dir_.path() / "elsewhere.ini";
    test_support::spit(elsewhere, backup);
    const auto drop = [](const std::filesystem::path& path) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup(path.c_str());
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    frames(15);

    // Escape on the card merges nothing; Return on it merges (into no record yet: the file is the
    // record) and shows the record page.
    drop(elsewhere);
    frames(1);
    key(SDLK_ESCAPE);
    frames(2);
    EXPECT_EQ(top_screen(), "start_control");
    drop(dir_.path() / "missing.ini");
    drop(elsewhere);
    frames(1);
    key(SDLK_RETURN);  // the newest card first: the file that is there
    frames(2);
    EXPECT_EQ(saved(), backup);
    EXPECT_EQ(top_screen(), "record_control");
    EXPECT_EQ(after("Total Number of Reps Done"), "12");
    key(SDLK_RETURN);  // the message that says so
    key(SDLK_RETURN);  // the card of the missing file: it cannot be read, and says so
    frames(2);
    key(SDLK_RETURN);
    frames(1);
    EXPECT_EQ(saved(), backup);

    choose("Continue");
    choose("Settings");
    choose("Options");
    choose("Back up");
    const std::filesystem::path documents = dir_.path() / "documents";
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(documents)) {
        written.push_back(entry.path());
    }
    ASSERT_EQ(written.size(), 1U);
    EXPECT_EQ(written[0].filename().string().rfind("back-workout-backup-", 0), 0U);
    EXPECT_EQ(test_support::slurp(written[0]), backup);
    key(SDLK_RETURN);  // the message with the path

    // An older backup is not the one offered; the newest is merged into the record, which is
    // kept aside as it was.
    test_support::spit(documents / "back-workout-backup-2001-01-01.ini",
                       "[save1]\nDay=1\nTotal=1\n[Date]\n0=1/1/2001\n[Dailytotal]\n0=1\n");
    test_support::spit(documents / "back-workout-backup-2030-01-01.ini",
                       "[save1]\nDay=1\nTotal=9\n[Date]\n0=1/1/2030\n[Dailytotal]\n0=9\n");
    choose("Restore");
    key(SDLK_RETURN);
    frames(2);
    const save::IniDocument merged = save::IniDocument::parse(saved());
    EXPECT_EQ(merged.get("Date", "0"), "20/12/2026");
    EXPECT_EQ(merged.get("Date", "1"), "1/1/2030");
    EXPECT_EQ(merged.get("Date", "2"), std::nullopt);
    EXPECT_EQ(merged.get("save1", "Total"), "21");
    EXPECT_EQ(test_support::slurp(dir_.path() / "savedata.ini.replaced"), backup);
    EXPECT_EQ(top_screen(), "record_control");
}

// A click on every card the window shows: at each button's centre, just inside and just outside
// each of its edges and in the gaps between, a click answers with the button under it, or with
// nothing. The buttons' rectangles are written out in layout units, so that a button that grows
// over its neighbour or into the gap fails here.
class WindowClicks : public WindowKeys {
protected:
    struct Spot {
        SDL_FRect rect;
        std::string answer;
    };
    struct Kind {
        const char* name;
        std::function<void()> open;
        std::vector<Spot> buttons;  // in rows, left to right
        std::string missed;         // the answer to a click on no button
        // What more the answer shows, from what seen() says after the click.
        std::function<std::string(std::string)> follow = [](std::string s) { return s; };
    };

    void SetUp() override {
        WindowKeys::SetUp();
        // The only window of the process; at the layout's own size a window unit is a layout unit.
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; window == nullptr && id < 100000; ++id) {
            window = SDL_GetWindowFromID(id);
        }
        ASSERT_NE(window, nullptr);
        SDL_SetWindowSize(window, platform::layout_width, platform::layout_height);
        ASSERT_TRUE(window_->poll(input_));
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        ASSERT_EQ(w, platform::layout_width);
        ASSERT_EQ(h, platform::layout_height);
    }

    // What the device hands the app after the last event, and whether a card is still open (an
    // open card swallows Tab).
    std::string seen() {
        EXPECT_TRUE(window_->poll(input_));
        std::string out;
        for (const platform::DialogAnswer& a : input_.answers) {
            out += a.confirmed ? "confirmed " + std::to_string(a.value) + ", " : "refused, ";
        }
        out += input_.files.empty() ? "" : "file, ";
        key(SDLK_TAB);
        EXPECT_TRUE(window_->poll(input_));
        return out + (input_.events.empty() ? "open" : "closed");
    }

    std::string click(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
        EXPECT_EQ(SDL_PushEvent(&e), 1);
        return seen();
    }

    void close_cards() {
        for (int i = 0; i < 4 && seen() == "open"; ++i) {
            key(SDLK_ESCAPE);
        }
    }
};

TEST_F(WindowClicks, EachCardAnswersAClickWithTheButtonUnderItAndNothingBesideIt) {
    platform::Platform& p = window_->platform();
    // The whole-number card: a digit replaces the preset, seen when Return then confirms it.
    const auto then_return = [this](std::string first) {
        if (first != "open") {
            return first;
        }
        key(SDLK_RETURN);
        return "open, then " + seen();
    };
    const auto with_login = [&p](std::string first) { return first + ", " + p.facebook.status(); };
    const auto keyed = [](int d) {
        return "open, then confirmed " + std::to_string(d) + ", closed";
    };
    const std::vector<Kind> kinds = {
        {"whole number",
         [&] { p.dialogs.ask_whole_number("How many pull ups did you do?", 7); },
         {{{124, 346, 120, 68}, keyed(1)},
          {{260, 346, 120, 68}, keyed(2)},
          {{396, 346, 120, 68}, keyed(3)},
          {{124, 430, 120, 68}, keyed(4)},
          {{260, 430, 120, 68}, keyed(5)},
          {{396, 430, 120, 68}, keyed(6)},
          {{124, 514, 120, 68}, keyed(7)},
          {{260, 514, 120, 68}, keyed(8)},
          {{396, 514, 120, 68}, keyed(9)},
          {{260, 598, 120, 68}, keyed(0)},
          {{396, 598, 120, 68}, "open, then open"},  // Delete: nothing left to confirm
          {{115, 686, 190, 70}, "confirmed 7, closed"},
          {{335, 686, 190, 70}, "refused, closed"}},
         "open, then confirmed 7, closed",
         then_return},
        {"message",
         [&] { p.dialogs.message_box("Your record was saved."); },
         {{{225, 471, 190, 70}, "closed"}},
         "open"},
        {"yes or no question",
         [&] { p.dialogs.ask_yes_no("Erase everything?", "Erase", "Keep"); },
         {{{115, 471, 190, 70}, "confirmed 0, closed"}, {{335, 471, 190, 70}, "refused, closed"}},
         "open"},
        {"Facebook login",
         [&] { p.facebook.login({"publish_stream"}); },
         {{{115, 514, 190, 70}, "closed, AUTHORISED"}, {{335, 514, 190, 70}, "closed, DENIED"}},
         "open, OPENING",
         with_login},
        {"interstitial",
         [&] {
             p.ads.load_interstitial();
             clock_->advance(platform::SimulatedAds::load_time);
             p.ads.show_interstitial();
         },
         {{{500, 30, 110, 60}, "closed"}},
         "open"},
        {"reminder come due",
         [&] {
             p.notifications.schedule(p.clock.now(), "Back Workout", "Your next workout is due.",
                                      "next");
             for (int i = 0; i <= platform::DeviceSession::frames_per_second; ++i) {
                 ASSERT_TRUE(window_->poll(input_));
             }
         },
         {{{225, 498, 190, 70}, "closed"}},
         "open"},
    };
    for (const Kind& kind : kinds) {
        // The buttons' rectangles are whole layout units: x to x + w - 1 is inside.
        struct Probe {
            int x;
            int y;
            std::size_t button;
            const char* where;
        };
        std::vector<Probe> probes;
        for (std::size_t i = 0; i < kind.buttons.size(); ++i) {
            const SDL_FRect& r = kind.buttons[i].rect;
            const int left = static_cast<int>(r.x);
            const int top = static_cast<int>(r.y);
            const int right = left + static_cast<int>(r.w) - 1;
            const int bottom = top + static_cast<int>(r.h) - 1;
            const int cx = (left + right) / 2;
            const int cy = (top + bottom) / 2;
            probes.insert(probes.end(), {{cx, cy, i, "centre"},
                                         {left, cy, i, "left edge"},
                                         {left - 1, cy, i, "left of it"},
                                         {right, cy, i, "right edge"},
                                         {right + 1, cy, i, "right of it"},
                                         {cx, top, i, "top edge"},
                                         {cx, top - 1, i, "above it"},
                                         {cx, bottom, i, "bottom edge"},
                                         {cx, bottom + 1, i, "below it"}});
            if (i + 1 < kind.buttons.size() && kind.buttons[i + 1].rect.y == r.y) {
                probes.push_back({(right + static_cast<int>(kind.buttons[i + 1].rect.x)) / 2, cy, i,
                                  "in the gap after it"});
            }
        }
        for (const Probe& at : probes) {
            std::string expected = kind.missed;
            for (const Spot& spot : kind.buttons) {
                const SDL_Point point{at.x, at.y};
                const SDL_Rect rect{static_cast<int>(spot.rect.x), static_cast<int>(spot.rect.y),
                                    static_cast<int>(spot.rect.w), static_cast<int>(spot.rect.h)};
                if (SDL_PointInRect(&point, &rect) == SDL_TRUE) {
                    expected = spot.answer;
                }
            }
            kind.open();
            EXPECT_EQ(kind.follow(click(at.x, at.y)), expected)
                << kind.name << ", button " << at.button << ", " << at.where << " (" << at.x << ", "
                << at.y << ")";
            close_cards();
        }
    }
}

// The sync server's form as a user at the window fills it: typed text, Backspace, Tab and
// Shift+Tab between the fields, a click into one, a paste, then Return; text comes in only while
// the form is open.
TEST_F(WindowClicks, TheServerFormTakesTypingTabsClicksAndAPasteAndSubmitsOnReturn) {
    const platform::SyncServer preset{"https://dav.example.org/", "", {}};
    const std::string words = "Where the record syncs.";
    std::optional<platform::SyncServer> sent;
    window_->platform().sync_servers.ask(preset, words,
                                         [&sent](const platform::SyncServer& s) { sent = s; });
    // Where the window puts the fields: the same card laid out by the same code.
    platform::CardStack same;
    same.ask_server(preset, words, {});
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, platform::layout_width, platform::layout_height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::vector<platform::sdl::Overlays::Field> fields;
    {
        platform::sdl::Renderer renderer(sdl, BW_ASSET_DIR);
        platform::sdl::Overlays overlays(same);
        overlays.attach(renderer);
        fields = overlays.layout(*same.top()).fields;
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    ASSERT_EQ(fields.size(), 3U);

    const auto type = [this](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    const auto click_in = [this, &fields](std::size_t field) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = static_cast<int>(fields[field].box.x + 20);
        e.button.y = static_cast<int>(fields[field].box.y + fields[field].box.h / 2);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    // The user field has the focus, the first one empty; the address keeps what was set.
    type("anna");
    key(SDLK_BACKSPACE);
    type("e");
    key(SDLK_TAB);  // on to the password
    type("pass word");
    key(SDLK_TAB);  // round to the address, the caret at its end
    type("dav/");
    key(SDLK_TAB, KMOD_SHIFT);  // back round to the password
    key(SDLK_LEFT);
    key(SDLK_LEFT);
    key(SDLK_DELETE);  // the "r"
    // Digits come as text; their key presses type nothing more.
    key(SDLK_1);
    type("1");
    SDL_SetClipboardText("\xC3\xA9t\xC3\xA9\n");  // a line break that came with the copy
    click_in(1);
    key(SDLK_v, KMOD_CTRL);
    ASSERT_TRUE(window_->poll(input_));
    EXPECT_EQ(SDL_IsTextInputActive(), SDL_TRUE);
    EXPECT_FALSE(sent);
    key(SDLK_RETURN);
    ASSERT_TRUE(window_->poll(input_));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->url, "https://dav.example.org/dav/");
    EXPECT_EQ(sent->user, "anne\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(sent->password, "pass wo1d");
    EXPECT_EQ(SDL_IsTextInputActive(), SDL_FALSE);

    // Escape leaves it, telling nobody.
    sent.reset();
    window_->platform().sync_servers.ask(preset, words,
                                         [&sent](const platform::SyncServer& s) { sent = s; });
    type("x");
    key(SDLK_ESCAPE);
    EXPECT_EQ(seen(), "closed");
    EXPECT_FALSE(sent);
}
