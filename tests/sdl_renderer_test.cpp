#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/line_fields.h"
#include "platform/card_stack.h"
#include "platform/display_list.h"
#include "platform/frame_pacer.h"
#include "platform/letterbox.h"
#include "platform/number_entry.h"
#include "platform/reminder_file.h"
#include "platform/sdl/lru_cache.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/text_wrap.h"
#include "platform/simulated_facebook.h"

namespace {

namespace fs = std::filesystem;
using platform::Align;
using platform::Colour;
using platform::Font;
using platform::Point;
using namespace platform;
using namespace platform::sdl;

struct Rgba {
    Uint8 r, g, b, a;
};
constexpr Rgba kBackground{200, 210, 220, 255};

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("bw_sdl_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// An assets folder: a light background, a 40 x 40 red image "dot", and a font entry whose file is
// missing, so text must come from the fallback face.
void make_assets(const fs::path& dir) {
    write_file(dir / "palette.txt", "# colours\nbackground 200 210 220\n");
    write_file(dir / "fonts" / "fonts.txt", "font_text no_such_face.ttf 30\n");
    fs::create_directories(dir / "images" / "dot");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir / "images" / "dot" / "0.png").c_str()), 0);
    SDL_FreeSurface(s);
}

Rgba pixel(SDL_Surface* s, int x, int y) {
    Uint32 value = 0;
    std::memcpy(&value, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    Rgba c{};
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// The bounding box of pixels far from the background in a band of rows.
struct Ink {
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
    bool any() const { return x1 >= 0; }
};
Ink ink_in(SDL_Surface* s, int top, int bottom, Rgba bg) {
    Ink ink;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const Rgba c = pixel(s, x, y);
            if (std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 120) {
                ink.x0 = std::min(ink.x0, x);
                ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y);
                ink.y1 = std::max(ink.y1, y);
            }
        }
    }
    return ink;
}

// A Renderer on a 640 x 960 software surface, as the screenshot path uses.
class SoftwareCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        make_assets(assets_.path());
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, layout_width, layout_height, 32,
                                                  SDL_PIXELFORMAT_RGBA32);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr);
        renderer_ = std::make_unique<Renderer>(sdl_, assets_.path());
    }
    void TearDown() override {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
        TTF_Quit();
    }
    Ink draw_and_find(const platform::DisplayList& list, int top, int bottom) {
        renderer_->draw(list);
        SDL_RenderPresent(sdl_);
        return ink_in(surface_, top, bottom, kBackground);
    }

    TempDir assets_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

TEST(Screenshot, WritesTheWholeLayoutWithoutADisplay) {
    TempDir assets;
    make_assets(assets.path());
    platform::DisplayList frame;
    frame.image("dot", 0, {100, 100});
    frame.image("not_drawn_yet", 0, {320, 600});
    frame.text(Font::title, {320, 230}, Align::centre, Colour::black, "Quendra Back Workout");
    const fs::path out = assets.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(platform::sdl::save_screenshot(frame, {}, false, assets.path(), out, error))
        << error;

    SDL_Surface* loaded = IMG_Load(out.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 960);
    const Rgba corner = pixel(png, 2, 950);
    EXPECT_EQ(corner.r, 200);
    EXPECT_EQ(corner.g, 210);
    EXPECT_EQ(corner.b, 220);
    // A 40 x 40 pixel image covers 20 x 20 layout units around its centre.
    const Ink dot = ink_in(png, 80, 120, kBackground);
    EXPECT_EQ(dot.x0, 90);
    EXPECT_EQ(dot.x1, 109);
    EXPECT_EQ(dot.y0, 90);
    EXPECT_EQ(dot.y1, 109);
    EXPECT_EQ(pixel(png, 100, 100).r, 255);
    // The image with no file still shows, as a placeholder box about 200 wide.
    const Ink box = ink_in(png, 560, 640, kBackground);
    ASSERT_TRUE(box.any());
    EXPECT_NEAR(box.x0, 220, 2);
    EXPECT_NEAR(box.x1, 420, 2);
    // The title text is drawn, from the fallback face.
    EXPECT_TRUE(ink_in(png, 225, 290, kBackground).any());
    SDL_FreeSurface(png);
}

// Over the frame, as the window draws them: the ad banner once added, and the open dialogs as
// cards, the newest on top, over a dimmed frame.
TEST(Screenshot, DrawsTheBannerAndTheNewestOpenDialogOverTheFrame) {
    TempDir assets;
    make_assets(assets.path());
    const platform::OpenDialog message{0, "Posted to your wall.", 0};
    const platform::OpenDialog question{1, "How many pull ups can you do?", 4};
    struct Case {
        const char* name;
        std::vector<platform::OpenDialog> open;
        bool banner;
        bool dimmed;
        bool number_pad;
    };
    const Case cases[] = {{"nothing", {}, false, false, false},
                          {"banner", {}, true, false, false},
                          {"message", {message}, false, true, false},
                          {"question", {question}, false, true, true},
                          {"question over a message", {message, question}, false, true, true},
                          {"message over a question", {question, message}, false, true, false}};
    int message_height = 0;
    for (const Case& c : cases) {
        const fs::path out = assets.path() / "shot.png";
        std::string error;
        ASSERT_TRUE(platform::sdl::save_screenshot({}, c.open, c.banner, assets.path(), out, error))
            << c.name << ": " << error;
        SDL_Surface* loaded = IMG_Load(out.c_str());
        ASSERT_NE(loaded, nullptr) << c.name;
        SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        const Rgba corner = pixel(png, 2, 2);
        EXPECT_EQ(corner.r < kBackground.r, c.dimmed) << c.name;
        if (!c.dimmed) {
            // The banner strip runs under the lowest buttons, 905 to 955.
            EXPECT_EQ(pixel(png, 20, 930).b != kBackground.b, c.banner) << c.name;
        }
        // The card's height, from its white fill just inside its left edge.
        int height = 0;
        for (int y = 0; y < png->h; ++y) {
            const Rgba p = pixel(png, 70, y);
            height += p.r == 255 && p.g == 255 && p.b == 255 ? 1 : 0;
        }
        SDL_FreeSurface(png);
        if (!c.dimmed) {
            EXPECT_EQ(height, 0) << c.name;
        } else if (!c.number_pad) {
            EXPECT_GT(height, 150) << c.name;
            message_height = height;
        } else {
            EXPECT_GT(height, message_height + 300) << c.name;
        }
    }
}

TEST(Screenshot, ReportsAnUnwritableFile) {
    TempDir assets;
    std::string error;
    EXPECT_FALSE(platform::sdl::save_screenshot(
        {}, {}, false, assets.path(), assets.path() / "no" / "such" / "dir" / "x.png", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(SoftwareCanvas, PlacesTextByItsTopAndAlignment) {
    struct Case {
        const char* name;
        Point at;
        Align align;
    };
    for (const Case& c :
         {Case{"left", {100, 300}, Align::left}, Case{"centre", {320, 300}, Align::centre},
          Case{"centre right", {500, 300}, Align::centre}}) {
        platform::DisplayList list;
        list.text(Font::text, c.at, c.align, Colour::black, "MMMMMM");
        const Ink ink = draw_and_find(list, 0, layout_height);
        ASSERT_TRUE(ink.any()) << c.name;
        EXPECT_GE(ink.y0, 300) << c.name;
        EXPECT_LT(ink.y0, 300 + 12) << c.name;
        if (c.align == Align::left) {
            EXPECT_GE(ink.x0, 100) << c.name;
            EXPECT_LT(ink.x0, 100 + 6) << c.name;
        } else {
            EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, c.at.x, 3) << c.name;
        }
    }
}

TEST_F(SoftwareCanvas, ALineBreakStartsALineBelowAlignedTheSame) {
    platform::DisplayList list;
    list.text(Font::text, {320, 300}, Align::centre, Colour::black, "MM\nMMMMMMMM");
    const double skip = renderer_->line_skip(Face::text);
    ASSERT_GT(skip, 20);
    const int second_top = 300 + static_cast<int>(skip);
    const Ink first = draw_and_find(list, 0, second_top);
    const Ink second = draw_and_find(list, second_top, layout_height);
    ASSERT_TRUE(first.any());
    ASSERT_TRUE(second.any());
    EXPECT_GT(second.x1 - second.x0, 3 * (first.x1 - first.x0));
    EXPECT_NEAR((first.x0 + first.x1) / 2.0, 320, 3);
    EXPECT_NEAR((second.x0 + second.x1) / 2.0, 320, 3);
}

TEST_F(SoftwareCanvas, TextCacheReusesTexturesAndStaysBounded) {
    const auto* a = renderer_->text_texture(Face::text, black, "Workout For Today");
    ASSERT_NE(a, nullptr);
    const std::size_t size = renderer_->text_cache_size();
    EXPECT_EQ(renderer_->text_texture(Face::text, black, "Workout For Today"), a);
    EXPECT_EQ(renderer_->text_texture(Face::text, black, "Workout For Today")->texture.get(),
              a->texture.get());
    EXPECT_EQ(renderer_->text_cache_size(), size);
    // Font and colour are part of the key.
    EXPECT_NE(renderer_->text_texture(Face::heading, black, "Workout For Today"), a);
    EXPECT_NE(renderer_->text_texture(Face::text, white, "Workout For Today"), a);
    EXPECT_EQ(renderer_->text_texture(Face::text, black, ""), nullptr);

    for (std::size_t i = 0; i < Renderer::text_cache_capacity + 100; ++i) {
        ASSERT_NE(renderer_->text_texture(Face::text, black, std::to_string(i)), nullptr);
    }
    EXPECT_EQ(renderer_->text_cache_size(), Renderer::text_cache_capacity);
}

TEST(LruCache, EvictsTheLeastRecentlyUsed) {
    LruCache<int, std::string> cache(3);
    cache.insert(1, "one");
    cache.insert(2, "two");
    cache.insert(3, "three");
    ASSERT_NE(cache.find(1), nullptr);  // 1 is now the newest; 2 the oldest
    cache.insert(4, "four");
    EXPECT_EQ(cache.size(), 3U);
    EXPECT_EQ(cache.find(2), nullptr);
    ASSERT_NE(cache.find(1), nullptr);
    EXPECT_EQ(*cache.find(1), "one");
    cache.insert(3, "drei");  // replacing keeps the size
    EXPECT_EQ(cache.size(), 3U);
    EXPECT_EQ(*cache.find(3), "drei");
}

TEST(Letterbox, MapsWindowPointsThroughTheBars) {
    struct Case {
        const char* name;
        double w, h;
        Point window;
        std::optional<Point> layout;
    };
    const std::vector<Case> cases{
        {"same size", 640, 960, {320, 480}, Point{320, 480}},
        {"half size", 320, 480, {160, 240}, Point{320, 480}},
        {"start window", 480, 720, {0, 0}, Point{0, 0}},
        {"bars left and right", 1280, 960, {320, 0}, Point{0, 0}},
        {"in the left bar", 1280, 960, {319, 500}, std::nullopt},
        {"in the right bar", 1280, 960, {960, 500}, std::nullopt},
        {"wide and scaled", 1920, 960, {960 + 160, 480}, Point{480, 480}},
        {"bars top and bottom", 640, 1920, {100, 480 + 900}, Point{100, 900}},
        {"in the top bar", 640, 1920, {100, 479}, std::nullopt},
        {"below the layout", 640, 1920, {100, 1440}, std::nullopt},
        {"no window", 0, 0, {0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = layout_point(c.window, c.w, c.h);
        ASSERT_EQ(got.has_value(), c.layout.has_value()) << c.name;
        if (got) {
            EXPECT_NEAR(got->x, c.layout->x, 1e-9) << c.name;
            EXPECT_NEAR(got->y, c.layout->y, 1e-9) << c.name;
        }
    }
    // A touch in the middle of a wide window lands in the middle of the layout.
    const Point touch = Letterbox::touch_to_window(0.5, 0.75, 1280, 960);
    const auto p = layout_point(touch, 1280, 960);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 320, 1e-9);
    EXPECT_NEAR(p->y, 720, 1e-9);
}

TEST(NumberEntry, TakesOnlySmallWholeNumbers) {
    struct Case {
        long long preset;
        const char* keys;  // digits; '<' is backspace
        const char* text;
    };
    const std::vector<Case> cases{
        {2, "", "2"},       {2, "5", "5"},  // the preset is selected: typing replaces it
        {2, "50", "50"},    {2, "999", "999"}, {2, "1000", "100"},  // 1000 is past the limit
        {9, "9990", "999"}, {0, "7", "7"},     {2, "07", "7"},      // no leading zero
        {0, "0", "0"},      {2, "<", ""},                           // and a backspace clears it
        {123, "<", ""},     {123, "<<4", "4"}, {2, "34<", "3"},    {2, "34<<<", ""},
        {-3, "", ""},       {1000, "", ""},    {1000, "12", "12"},
    };
    for (const Case& c : cases) {
        NumberEntry e(c.preset);
        for (const char* k = c.keys; *k != '\0'; ++k) {
            if (*k == '<') {
                e.backspace();
            } else {
                e.type_digit(*k - '0');
            }
        }
        const std::string label = std::to_string(c.preset) + " then " + c.keys;
        EXPECT_EQ(e.text(), c.text) << label;
        EXPECT_EQ(e.can_confirm(), !e.text().empty()) << label;
        if (e.text().empty()) {
            EXPECT_FALSE(e.value()) << label;
        } else {
            EXPECT_EQ(e.value(), std::stoll(c.text)) << label;
            EXPECT_LE(*e.value(), NumberEntry::limit) << label;
        }
    }
    NumberEntry e(5);
    EXPECT_FALSE(e.type_digit(10));
    EXPECT_FALSE(e.type_digit(-1));
    EXPECT_EQ(e.text(), "5");
}

TEST(WrapText, BreaksAtBlanksWithinTheWidth) {
    // Every character is 10 units wide; lines hold 10 characters.
    const auto width = [](std::string_view s) { return 10.0 * static_cast<double>(s.size()); };
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"", {""}},
        {"short", {"short"}},
        {"ten chars!", {"ten chars!"}},
        {"one two three four", {"one two", "three four"}},
        {"a enormouslylongword b", {"a", "enormouslylongword", "b"}},
        {"in /home/someone/.local/data.ini here",
         {"in /home/", "someone/", ".local/", "data.ini", "here"}},
        {"at /a/b/c", {"at /a/b/c"}},
        {"keeps\nbreaks here", {"keeps", "breaks", "here"}},
        {"  extra   blanks  ", {"extra", "blanks"}},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n")) {
            text.replace(at, 2, "\n");
        }
        EXPECT_EQ(wrap_text(text, 100, width), c.lines) << c.text;
    }
}

TEST(ReminderFile, ParsesForgivinglyAndRoundTrips) {
    const std::string text =
        "20000.5\tTime to Workout!\tDay 3\tdaily_reward\n"
        "not a number\tTitle\tText\ttag\n"
        "20001\tonly three\tfields\n"
        "20001x\tTitle\tText\ttag\n"
        "\n"
        "20002.25\tTab\\there\tline\\nbreak and \\\\ slash\tdaily_reward\r\n"
        "inf\tTitle\tText\ttag\n"
        "20003\tno final newline\tText\ttag";
    const auto got = ReminderFile::parse(text);
    ASSERT_EQ(got.size(), 3U);
    EXPECT_EQ(got[0].fire_time, 20000.5);
    EXPECT_EQ(got[0].title, "Time to Workout!");
    EXPECT_EQ(got[0].tag, "daily_reward");
    EXPECT_EQ(got[1].title, "Tab\there");
    EXPECT_EQ(got[1].text, "line\nbreak and \\ slash");
    EXPECT_EQ(got[1].tag, "daily_reward");
    EXPECT_EQ(got[2].title, "no final newline");

    const auto again = ReminderFile::parse(ReminderFile::serialise(got));
    ASSERT_EQ(again.size(), got.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(again[i].fire_time, got[i].fire_time) << i;
        EXPECT_EQ(again[i].title, got[i].title) << i;
        EXPECT_EQ(again[i].text, got[i].text) << i;
    }
    // A fire time keeps its second.
    const double t = 20000 + 12345.0 / 86400;
    EXPECT_EQ(ReminderFile::parse(ReminderFile::serialise({{t, "a", "b", "c"}}))[0].fire_time, t);
}

TEST(ReminderFile, TakesOutOnlyWhatHasComeDue) {
    TempDir dir;
    ReminderFile file(dir.path() / "reminders.txt");
    EXPECT_TRUE(file.take_due(1e9).empty());
    EXPECT_FALSE(fs::exists(dir.path() / "reminders.txt"));

    ASSERT_TRUE(file.add({30, "third", "", "t"}));
    ASSERT_TRUE(file.add({10, "first", "", "t"}));
    ASSERT_TRUE(file.add({20, "second", "", "t"}));
    EXPECT_TRUE(file.take_due(9.5).empty());
    const auto due = file.take_due(20);
    ASSERT_EQ(due.size(), 2U);
    EXPECT_EQ(due[0].title, "first");
    EXPECT_EQ(due[1].title, "second");
    EXPECT_TRUE(file.take_due(25).empty());
    const auto left = file.load();
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].title, "third");
    EXPECT_EQ(file.take_due(30).size(), 1U);
    EXPECT_TRUE(file.load().empty());
}

// Writes beyond a few bytes fail while it lives (root too is held to it); reading is unaffected.
class SmallFileLimit {
public:
    SmallFileLimit() {
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallFileLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    SmallFileLimit(const SmallFileLimit&) = delete;
    SmallFileLimit& operator=(const SmallFileLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST(ReminderFile, ADueReminderIsHandedOutOnceEvenWhenTheFileCannotBeRewritten) {
    TempDir dir;
    const fs::path path = dir.path() / "reminders.txt";
    ReminderFile file(path);
    ASSERT_TRUE(file.add({10, "due", "", "t"}));
    ASSERT_TRUE(file.add({50, "later", "", "t"}));
    {
        const SmallFileLimit limit;
        ASSERT_EQ(file.take_due(20).size(), 1U);
        EXPECT_EQ(ReminderFile::parse(base::read_whole_file(path)).size(), 2U)
            << "still in the file";
        EXPECT_TRUE(file.take_due(30).empty()) << "shown once";
        EXPECT_EQ(file.load().size(), 1U);
    }
    // The next rewrite that goes through drops it for good, and adds what came meanwhile.
    ASSERT_TRUE(file.add({60, "new", "", "t"}));
    const auto left = ReminderFile::parse(base::read_whole_file(path));
    ASSERT_EQ(left.size(), 2U);
    EXPECT_EQ(left[0].title, "later");
    EXPECT_EQ(left[1].title, "new");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));
    const auto due = file.take_due(100);
    EXPECT_EQ(due.size(), 2U);
}

TEST(FramePacer, KeepsFixedTimesAndSkipsAfterAStall) {
    constexpr std::uint64_t hz = 1000;
    FramePacer pacer(hz, 5000, 30);
    std::uint64_t deadline = 0;
    for (int i = 1; i <= 30; ++i) {
        deadline = pacer.next(5000 + static_cast<std::uint64_t>(i) * 33);
        EXPECT_EQ(deadline, 5000 + static_cast<std::uint64_t>(i) * 1000 / 30) << i;
    }
    EXPECT_EQ(deadline, 6000U);  // thirty frames are exactly one second: no drift
    // Half a frame late: the deadlines stay on the grid, the late frame simply starts at once.
    EXPECT_EQ(pacer.next(6033 + 16), 6033U);
    EXPECT_EQ(pacer.next(6060), 6066U);
    // A stall of a second: start again from now instead of a burst of catch-up frames.
    EXPECT_EQ(pacer.next(7100), 7100U);
    EXPECT_EQ(pacer.next(7110), 7133U);
}

TEST(SimulatedFacebook, LoginAsksOnceAndAnAllowedSessionSurvivesARun) {
    TempDir dir;
    {
        CardStack cards;
        SimulatedFacebook facebook(cards, dir.path());
        EXPECT_EQ(facebook.status(), "IDLE");
        facebook.login({"publish_stream"});
        facebook.login({"publish_stream"});  // the agent asks again while the card is up
        EXPECT_EQ(cards.count(), 1U);
        EXPECT_NE(facebook.status(), "IDLE");
        EXPECT_NE(facebook.status(), "DENIED");
        cards.key(CardStack::Key::escape);  // Don't allow
        EXPECT_EQ(facebook.status(), "DENIED");
        EXPECT_FALSE(fs::exists(dir.path() / SimulatedFacebook::session_file));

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
    TempDir dir;
    CardStack cards;
    SimulatedFacebook facebook(cards, dir.path());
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
    EXPECT_TRUE(facebook.take_results().empty());
    const std::string text = base::read_whole_file(dir.path() / SimulatedFacebook::posts_file);
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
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
    TempDir dir;
    // A folder where the posts file should be: nothing can be appended to it.
    fs::create_directory(dir.path() / SimulatedFacebook::posts_file);
    CardStack cards;
    SimulatedFacebook facebook(cards, dir.path());
    const int id = facebook.graph_request("me/feed", "POST", {{"message", "lost"}});
    const std::vector<platform::GraphResult> results = facebook.take_results();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].request, id);
    EXPECT_FALSE(results[0].ok);
}

}  // namespace
