/*
 * Drives shell::Runtime one frame at a time on the headless platform and checks the order in which
 * screens are called, when timers and guards come due, how scenes change, and how keys and focus
 * turn into presses. Probe screens append their calls to one log owned by the fixture, so a
 * typical test sets up screens, queues input, runs frame() and compares the log with a list.
 * Queued input waits for the next frame(), which makes the queueing order and the frame count part
 * of each scenario. Drawing is read back from last_frame(), clicks and log lines from
 * take_events().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "base/uniform_random.h"
#include "platform/headless/headless_platform.h"
#include "save/save_file.h"
#include "shell/runtime.h"
#include "test_files.h"

namespace {

using shell::Point;
using shell::Runtime;
using shell::Scene;

// A screen that writes every call it gets into a shared log, and runs hooks the test gives it.
class Probe final : public shell::Screen {
public:
    // The tag comes back as variant(), which remove_all matches on, and starts each log line. The
    // log is held by reference, so lines from several probes land in one vector in call order.
    Probe(shell::Shell& shell, std::string tag, std::vector<std::string>& log)
        : Screen(shell), tag_(std::move(tag)), log_(log) {}

    std::string_view name() const override { return "probe"; }
    std::string variant() const override { return tag_; }
    void created() override {
        log_.push_back(tag_ + ".created@" + std::to_string(shell_.runtime.frame_number()));
        if (on_created) on_created(*this);
    }
    // The line is logged before the hook runs, so what the hook causes comes after it: a timer
    // hook that removes b gives "a.timer0@1" and then "b.destroyed".
    void timer(int n) override {
        log_.push_back(tag_ + ".timer" + std::to_string(n) + "@" +
                       std::to_string(shell_.runtime.frame_number()));
        if (on_timer) on_timer(*this, n);
    }
    void update() override { log_.push_back(tag_ + ".update"); }
    // The position goes into presses, as the log line carries none. Both are recorded before the
    // hook, which may remove the screen.
    void pressed(Point at) override {
        presses.push_back(at);
        log_.push_back(tag_ + ".pressed");
        if (on_pressed) on_pressed(*this);
    }
    // This can log although it is const, because log_ is a reference and constness does not reach
    // what it refers to.
    void drawn(shell::Canvas&) const override { log_.push_back(tag_ + ".drawn"); }
    void destroyed() override { log_.push_back(tag_ + ".destroyed"); }
    shell::ScreenDescription description() const override { return offer; }

    // These four pass on to the base class's guard, timer and removal functions, so that a test or
    // a hook can call them from outside the screen.
    void arm(int n) { arm_guard(n); }
    bool open() const { return guard_open(); }
    void timer_in(int n, int frames) { set_timer(n, frames); }
    void remove() { remove_self(); }

    // A hook that is not set is skipped; calling an empty std::function would throw.
    std::function<void(Probe&)> on_created;
    std::function<void(Probe&, int)> on_timer;
    std::function<void(Probe&)> on_pressed;
    std::vector<Point> presses;
    // A test can change this between frames, and description() then hands out the new value.
    shell::ScreenDescription offer;

private:
    std::string tag_;
    std::vector<std::string>& log_;
};

class RuntimeTest : public ::testing::Test {
protected:
    platform::headless::HeadlessPlatform headless_{{}};
    test_support::TestFolder folder_{"bw-runtime-"};
    save::SaveFile save_{folder_.path() / "savedata.ini"};
    // Members are built in the order they are declared: the folder must exist before save_ takes
    // its path, and save_ and headless_ before the runtime that is given both.
    Runtime runtime_{save_, headless_.platform()};
    std::vector<std::string> log_;

    Probe& probe(const std::string& tag) { return runtime_.create<Probe>(tag, log_); }
    // Hands over the log and leaves an empty one, so the next comparison sees only the calls made
    // since.
    std::vector<std::string> take() { return std::exchange(log_, {}); }
};

TEST_F(RuntimeTest, FrameRunsTimersThenPressesThenUpdatesThenDrawing) {
    Probe& a = probe("a");
    a.timer_in(0, 1);
    // Drops "a.created@0", which would otherwise lead the comparison below.
    take();
    runtime_.frame();  // frame 0
    runtime_.queue_press({1, 1});
    runtime_.frame();  // frame 1: the timer is due and the press is queued
    EXPECT_EQ(take(), (std::vector<std::string>{"a.update", "a.drawn", "a.timer0@1", "a.pressed",
                                                "a.update", "a.drawn"}));
}

TEST_F(RuntimeTest, CreatedRunsBeforeCreateReturnsAndTimersCountFromTheCurrentFrame) {
    bool created_first = false;
    Probe& a = probe("a");
    // One line in the log as soon as probe() returns means that created() ran inside create() and
    // not in the first frame.
    created_first = log_.size() == 1;
    EXPECT_TRUE(created_first);
    a.timer_in(1, 3);  // set before the first frame: counts from frame 0
    // Runs frames 0 to 4. The timer comes due in frame 0 + 3 = 3, so it shows up once.
    for (int i = 0; i < 5; ++i) runtime_.frame();
    const auto log = take();
    EXPECT_NE(std::find(log.begin(), log.end(), "a.timer1@3"), log.end());
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.starts_with("a.timer"); }),
              1);
}

TEST_F(RuntimeTest, ZeroFrameTimersFireAtTheNextTimerStageThatCanStillCome) {
    // Set before the first frame, 0 frames is frame 0; set by a press, an update or a timer
    // handler, the timer stage of that frame is over, so it is the next one.
    Probe& early = probe("early");
    early.timer_in(0, 0);
    Probe& a = probe("a");
    a.on_pressed = [](Probe& self) { self.timer_in(0, 0); };
    // Frame 0 handles the press, whose 0 frames become frame 1. The handler there asks for -5
    // frames, which is treated like 0 and becomes frame 2. The check on n keeps timer 1 from
    // arming itself again.
    a.on_timer = [](Probe& self, int n) {
        if (n == 0) self.timer_in(1, -5);
    };
    runtime_.queue_press({0, 0});
    for (int i = 0; i < 4; ++i) runtime_.frame();
    std::vector<std::string> timers;
    for (const std::string& line : take()) {
        if (line.find(".timer") != std::string::npos) timers.push_back(line);
    }
    EXPECT_EQ(timers, (std::vector<std::string>{"early.timer0@0", "a.timer0@1", "a.timer1@2"}));
}

TEST_F(RuntimeTest, RemovedScreenGetsNoFurtherCallInTheSameFrame) {
    Probe& a = probe("a");
    Probe& b = probe("b");
    a.timer_in(0, 0 + 1);
    b.timer_in(0, 1);
    // a's timer removes b before b's timer, press, update and draw come round.
    a.on_timer = [&b](Probe&, int) { b.remove(); };
    runtime_.frame();
    runtime_.queue_press({0, 0});
    take();
    runtime_.frame();
    // "b.destroyed" stands between a's timer and a's press, so removal takes effect within the
    // timer stage and does not wait for the end of the frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.timer0@1", "b.destroyed", "a.pressed",
                                                "a.update", "a.drawn"}));
    EXPECT_EQ(runtime_.live_screens().size(), 1U);
}

TEST_F(RuntimeTest, ScreenCreatedByAPressDoesNotGetThatPress) {
    Probe& a = probe("a");
    // b is created while the press is being handed out. It is in time for the update and the draw
    // of the same frame, but the press went to the screens that were there before.
    a.on_pressed = [this](Probe& self) {
        self.remove();
        probe("b");
    };
    runtime_.queue_press({0, 0});
    runtime_.frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"a.created@0", "a.pressed", "a.destroyed",
                                                "b.created@0", "b.update", "b.drawn"}));
}

TEST_F(RuntimeTest, RestOfHandlerRunsAfterRemovalAndPressesClick) {
    Probe& a = probe("a");
    bool after = false;
    // The lambda and its captured reference live inside the Probe, so a removed screen's object
    // has to last until its handler returns; otherwise the line after remove() would use freed
    // memory.
    a.on_pressed = [&after](Probe& self) {
        self.remove();
        after = true;
    };
    runtime_.queue_press({0, 0});
    runtime_.frame();
    EXPECT_TRUE(after);
    EXPECT_EQ(headless_.take_events(), std::vector<std::string>{"click"});
}

TEST_F(RuntimeTest, GuardOpensAfterFifteenFramesAndCanBeReArmed) {
    Probe& a = probe("a");
    a.arm(0);
    // Frames 0 to 14 are guarded; the timer stage of frame 15 opens the guard before its presses.
    for (int i = 0; i < 15; ++i) {
        runtime_.frame();
        EXPECT_FALSE(a.open()) << "after frame " << i;
    }
    runtime_.frame();
    EXPECT_TRUE(a.open());
    // Arming again closes the guard at once, without waiting for a frame.
    a.arm(0);
    EXPECT_FALSE(a.open());
    const auto log = take();
    // The guard's own timer does not reach the screen's timer handler.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.starts_with("a.timer"); }),
              0);
}

TEST_F(RuntimeTest, SceneSwitchAtFrameEndEndsEveryScreenButPersistentOnes) {
    // The function is kept and runs when its scene is entered: start at launch(), record after the
    // switch.
    runtime_.set_scene(Scene::start, [this](Runtime&) { probe("start"); });
    runtime_.set_scene(Scene::record, [this](Runtime&) { probe("record"); });
    runtime_.launch();
    runtime_.create_persistent<Probe>("ads", log_);
    Probe& extra = probe("extra");
    extra.on_pressed = [this](Probe&) {
        // This only notes the request. The handler goes on, and all three screens still get their
        // update and draw.
        runtime_.switch_scene(Scene::record);
        log_.push_back("after-switch");
    };
    take();
    runtime_.queue_press({0, 0});
    runtime_.frame();
    const auto log = take();
    const std::vector<std::string> want = {
        "start.pressed",   "ads.pressed",     "extra.pressed",   "after-switch", "start.update",
        "ads.update",      "extra.update",    "start.drawn",     "ads.drawn",    "extra.drawn",
        "start.destroyed", "extra.destroyed", "record.created@0"};
    // The old scene ends after drawing while the frame number is still 0, hence
    // "record.created@0". ads gets no destroyed call, and comes first in live_screens() because it
    // is older than the new screen.
    EXPECT_EQ(log, want);
    ASSERT_EQ(runtime_.live_screens().size(), 2U);
    EXPECT_EQ(runtime_.live_screens()[0]->variant(), "ads");
    EXPECT_EQ(runtime_.scene(), Scene::record);
}

TEST_F(RuntimeTest, RestartOpensStartAgainAndKeepsPersistentScreens) {
    int starts = 0;
    runtime_.set_scene(Scene::start, [this, &starts](Runtime&) {
        ++starts;
        probe("start");
    });
    runtime_.launch();
    runtime_.create_persistent<Probe>("ads", log_);
    runtime_.switch_scene(Scene::training);  // a restart in the same frame wins
    runtime_.restart();
    runtime_.frame();
    // One start comes from launch() and one from restart(). The two live screens are ads and the
    // second start, the first having been ended.
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(runtime_.scene(), Scene::start);
    ASSERT_EQ(runtime_.live_screens().size(), 2U);
}

TEST_F(RuntimeTest, RemoveAllTakesOnlyTheGivenTypeAndVariant) {
    // Its name and variant equal those of the probes tagged "level", so only the C++ type tells
    // them apart. Matching by name would remove this one too.
    class Other final : public shell::Screen {
    public:
        using Screen::Screen;
        std::string_view name() const override { return "probe"; }
        std::string variant() const override { return "level"; }
    };
    probe("level");
    probe("record");
    runtime_.create<Other>();
    probe("level");
    // Takes the first and the last probe and leaves record and Other in their order. Without a
    // variant, the later call takes whatever Probe is left.
    runtime_.remove_all<Probe>("level");
    ASSERT_EQ(runtime_.live_screens().size(), 2U);
    EXPECT_EQ(runtime_.live_screens()[0]->variant(), "record");
    EXPECT_NE(dynamic_cast<const Other*>(runtime_.live_screens()[1]), nullptr);
    runtime_.remove_all<Probe>();
    ASSERT_EQ(runtime_.live_screens().size(), 1U);
    runtime_.remove_all<Other>();
    EXPECT_TRUE(runtime_.live_screens().empty());
}

TEST_F(RuntimeTest, AnImageOutsideTheCatalogueIsAProgrammingError) {
    class Bad final : public shell::Screen {
    public:
        using Screen::Screen;
        std::string_view name() const override { return "bad"; }
        void drawn(shell::Canvas& c) const override { c.image("not_an_image", 0, {0, 0}); }
    };
    runtime_.create<Bad>();
    // Strict images are on unless switched off, so the unknown name throws out of frame() itself.
    EXPECT_THROW(runtime_.frame(), std::logic_error);

    // A release build goes on: the window draws a placeholder, and the log says so once.
    runtime_.set_strict_images(false);
    headless_.take_events();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NO_THROW(runtime_.frame());
    }
    EXPECT_EQ(headless_.take_events(),
              std::vector<std::string>{"log \"image outside the catalogue: not_an_image\""});
    // The image still counts as one drawn item, and items do not pile up from frame to frame.
    EXPECT_EQ(runtime_.last_frame().items().size(), 1U);
}

// Three buttons across the top; the last two a row of choices.
shell::ScreenDescription three_buttons() {
    shell::ScreenDescription d;
    // The centres, which the key tests expect as press positions, are (50, 25), (150, 25) and
    // (250, 25). B and C share the row number 1; A is left out of the row.
    d.buttons.push_back({"A", {0, 0, 100, 50}});
    d.buttons.push_back({"B", {100, 0, 100, 50}, true, true, 1});
    d.buttons.push_back({"C", {200, 0, 100, 50}, true, false, 1});
    return d;
}

// Picks the focus marks out of the mixed items of the last frame. An empty result means that no
// focus was drawn.
std::vector<platform::FocusItem> focus_drawn(const Runtime& runtime) {
    std::vector<platform::FocusItem> out;
    for (const auto& item : runtime.last_frame().items()) {
        if (const auto* f = std::get_if<platform::FocusItem>(&item)) {
            out.push_back(*f);
        }
    }
    return out;
}

TEST_F(RuntimeTest, TabAndShiftTabMoveAFocusDrawnOnlyOnceAKeyHasMovedIt) {
    using platform::Key;
    probe("a").offer = three_buttons();
    runtime_.frame();
    EXPECT_TRUE(focus_drawn(runtime_).empty());
    // The steps share one runtime, so each goes on from the focus the one before left: A, then C
    // by way of B, around to A, and back to C. Space and Down, and then Escape, leave it on C, the
    // end of its row on a screen that offers no way back.
    struct Step {
        std::vector<Key> keys;
        double focused_x;
    };
    // From no focus, Tab takes the first and Shift+Tab the last; both wrap at the ends.
    const Step steps[] = {
        {{Key::tab}, 0},        {{Key::tab, Key::tab}, 200},    {{Key::tab}, 0},
        {{Key::back_tab}, 200}, {{Key::space, Key::down}, 200}, {{Key::escape}, 200},
    };
    for (const Step& step : steps) {
        for (const Key k : step.keys) {
            runtime_.queue_key(k);
        }
        runtime_.frame();
        ASSERT_EQ(focus_drawn(runtime_).size(), 1U);
        EXPECT_EQ(focus_drawn(runtime_).front(), (platform::FocusItem{step.focused_x, 0, 100, 50}));
        // Over everything the screens drew.
        EXPECT_TRUE(
            std::holds_alternative<platform::FocusItem>(runtime_.last_frame().items().back()));
    }

    // A second runtime starts without a focus, a state the first one left at its first Tab.
    Runtime fresh{save_, headless_.platform()};
    fresh.create<Probe>("b", log_).offer = three_buttons();
    fresh.queue_key(Key::back_tab);
    fresh.frame();
    EXPECT_EQ(focus_drawn(fresh).front().x, 200);
}

TEST_F(RuntimeTest, ReturnAndSpacePressTheFocusedButtonAtItsCentreInQueueOrder) {
    using platform::Key;
    Probe& a = probe("a");
    a.offer = three_buttons();
    runtime_.queue_key(Key::enter);  // nothing is focused yet
    runtime_.queue_press({1, 2});
    runtime_.queue_key(Key::tab);
    runtime_.queue_key(Key::enter);
    runtime_.queue_key(Key::tab);
    runtime_.queue_key(Key::space);
    headless_.take_events();
    runtime_.frame();
    // Only Enter and Space with a focus add a press: Tab reaches A at (50, 25), then B at (150,
    // 25). The Enter before the first Tab gives neither a press nor a click.
    EXPECT_EQ(a.presses, (std::vector<Point>{{1, 2}, {50, 25}, {150, 25}}));
    // The same click as a press.
    EXPECT_EQ(headless_.take_events(), (std::vector<std::string>{"click", "click", "click"}));
}

TEST_F(RuntimeTest, ArrowsMoveAlongARowOfChoicesAndStopAtItsEnds) {
    using platform::Key;
    probe("a").offer = three_buttons();
    // Each call goes on from the focus of the last one. -1 stands for no focus and cannot be
    // mistaken for a button, whose x is 0, 100 or 200.
    const auto focused_after = [this](std::vector<Key> keys) {
        for (const Key k : keys) {
            runtime_.queue_key(k);
        }
        runtime_.frame();
        const auto f = focus_drawn(runtime_);
        return f.empty() ? -1.0 : f.front().x;
    };
    EXPECT_EQ(focused_after({Key::right}), -1);           // no focus: arrows do nothing
    EXPECT_EQ(focused_after({Key::tab, Key::right}), 0);  // A is in no row
    EXPECT_EQ(focused_after({Key::tab, Key::right}), 200);
    EXPECT_EQ(focused_after({Key::right, Key::down}), 200);
    EXPECT_EQ(focused_after({Key::up}), 100);
    // Left on B changes nothing: B is first in its row, and arrows neither wrap nor cross to A.
    EXPECT_EQ(focused_after({Key::left}), 100);
}

TEST_F(RuntimeTest, EscapePressesTheNewestScreensWayBackAndAGoneScreenTakesItsFocus) {
    using platform::Key;
    Probe& a = probe("a");
    a.offer = three_buttons();
    // An index into the screen's buttons, so 2 means C.
    a.offer.escape = 2;
    Probe& b = probe("b");
    b.offer.buttons.push_back({"D", {0, 800, 640, 100}});
    Probe& c = probe("c");  // offers nothing, so no way back
    runtime_.queue_key(Key::escape);
    runtime_.frame();
    EXPECT_EQ(a.presses, (std::vector<Point>{{250, 25}}));
    // Escape becomes an ordinary press at the button's centre, and a press reaches the other live
    // screens as well, c included.
    EXPECT_EQ(c.presses, a.presses);

    // Now b, newer than a, offers a way back, so Escape takes D at (0 + 640 / 2, 800 + 100 / 2) =
    // (320, 850). Shift+Tab from no focus lands on D too, as the last button.
    b.offer.escape = 0;
    runtime_.queue_key(Key::back_tab);
    runtime_.queue_key(Key::escape);
    runtime_.frame();
    EXPECT_EQ(a.presses.back(), (Point{320, 850}));
    ASSERT_EQ(focus_drawn(runtime_).size(), 1U);
    EXPECT_EQ(focus_drawn(runtime_).front().y, 800);

    b.remove();
    runtime_.frame();
    EXPECT_TRUE(focus_drawn(runtime_).empty());
    // With the focus gone along with b, Tab starts again at the first button, A.
    runtime_.queue_key(Key::tab);
    runtime_.frame();
    EXPECT_EQ(focus_drawn(runtime_).front().x, 0);
}

TEST_F(RuntimeTest, AnAdaptersFocusOnALiveButtonIsTheOneKeysGoOnFrom) {
    using platform::Key;
    Probe& a = probe("a");
    a.offer = three_buttons();
    runtime_.frame();
    // Buttons count from 0, so 3 is one past the last of the three.
    runtime_.focus_button(3);  // no such button: nothing focused
    runtime_.frame();
    EXPECT_TRUE(focus_drawn(runtime_).empty());
    runtime_.focus_button(1);
    runtime_.frame();
    ASSERT_EQ(focus_drawn(runtime_).size(), 1U);
    EXPECT_EQ(focus_drawn(runtime_).front().x, 100);
    // Tab moves on from B, where the adapter put the focus, to C, and Enter presses it there.
    runtime_.queue_key(Key::tab);
    runtime_.queue_key(Key::enter);
    runtime_.frame();
    EXPECT_EQ(a.presses, (std::vector<Point>{{250, 25}}));
}

// Buttons by the rectangles they are seen in: the picture where there is one, else the area.
TEST(ReadingOrder, RowsTopToBottomEachLeftToRightWhereverTheyAreTested) {
    const auto button = [](double x, double y, double w, double h) {
        shell::DescribedButton b;
        b.area = {x, y, w, h};
        return b;
    };
    // order lists indices into buttons. In the two-row case, button 3 is topmost at 600 to 670,
    // and button 2 has its middle at 635, so they share a row and x decides: 3, 2. Buttons 0 and 1
    // follow in the row at 800.
    struct Case {
        const char* what;
        std::vector<shell::DescribedButton> buttons;
        std::vector<std::size_t> order;
    };
    // Its area starts at y 800 but its picture at 100, so it is read before a button at 300.
    shell::DescribedButton pictured = button(0, 800, 640, 100);  // a band drawn small at the top
    pictured.picture = shell::Area{40, 100, 560, 60};
    const std::vector<Case> cases{
        {"none", {}, {}},
        {"two rows, each left to right, whatever the order of the tests",
         {button(0, 800, 640, 100), button(430, 815, 210, 85), button(235, 602, 170, 66),
          button(0, 600, 230, 70)},
         {3, 2, 0, 1}},
        {"a middle below a row's first starts the next row",
         {button(100, 0, 100, 50), button(0, 50, 100, 50)},
         {0, 1}},
        {"a button with no height stands alone",
         {button(300, 10, 10, 0), button(0, 10, 10, 0)},
         {0, 1}},
        {"the picture, not the band", {button(0, 300, 640, 100), pictured}, {1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::reading_order(c.buttons), c.order) << c.what;
    }
}

TEST(UniformRandom, ChoosesWithinTheCountAndSurvivesNothingToChooseFrom) {
    base::UniformRandom random(7);
    // With nothing to choose from the result is still 0, which is no valid index into an empty
    // list, so a caller has to check for that itself.
    EXPECT_EQ(random.choose(0), 0U);
    for (int i = 0; i < 100; ++i) {
        EXPECT_LT(random.choose(3), 3U);
    }
    EXPECT_EQ(random.choose(1), 0U);
}

}  // namespace
