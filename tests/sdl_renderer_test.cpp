/*
 * These tests draw display lists through the SDL renderer in software and look at the resulting
 * pixels, so they need no window. Each builds a small assets folder first; then either
 * save_screenshot writes a PNG that is loaded back, or the SoftwareCanvas fixture draws straight
 * onto a surface in memory. Positions are checked through ink_in, which finds the box of pixels
 * that differ from the background, with a few units of tolerance where the font decides. The text
 * cache, the LRU cache and the line wrapping are also tested directly, without comparing pixels.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/letterbox.h"
#include "platform/sdl/lru_cache.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/text_wrap.h"
#include "ports/display_list.h"
#include "test_files.h"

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
// Must stay equal to the background line that make_assets writes to palette.txt: every search for
// ink in a light frame measures against it.
constexpr Rgba kBackground{200, 210, 220, 255};

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is closed and complete when this statement ends.
    // Tests can open it at once.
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

// Reads four bytes, so the surface must have 32 bits per pixel and x and y must lie inside it.
// Rows are found through pitch, which counts bytes and may be more than four times the width. The
// copy through memcpy avoids an unaligned or wrongly typed read.
Rgba pixel(SDL_Surface* s, int x, int y) {
    Uint32 value = 0;
    std::memcpy(&value, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    Rgba c{};
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// The bounding box of pixels far from the background in a band of rows.
struct Ink {
    // The box starts inside out, so the first pixel found sets all four sides through min and max.
    // Both ends are inclusive: x0 = 90 and x1 = 109 is 20 columns. With nothing found x1 stays -1,
    // which is what any() tests.
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
    bool any() const { return x1 >= 0; }
};
// Searches the full width of rows top up to but not including bottom, so two bands that share a
// border never count a row twice.
Ink ink_in(SDL_Surface* s, int top, int bottom, Rgba bg) {
    Ink ink;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const Rgba c = pixel(s, x, y);
            // The three channel differences are added up and alpha is ignored. Red on the light
            // background gives 55 + 210 + 220 = 485 and counts, while the faint edge pixels of
            // smoothed text stay under 120 and do not widen the box.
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
        // SDL_ttf has to be running and the assets written before the Renderer is made from them.
        // The software renderer draws into surface_, which is how the tests can read the pixels
        // back.
        ASSERT_EQ(TTF_Init(), 0);
        make_assets(assets_.path());
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, layout_width, layout_height, 32,
                                                  SDL_PIXELFORMAT_RGBA32);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr);
        renderer_ = std::make_unique<Renderer>(sdl_, assets_.path());
    }
    void TearDown() override {
        // The order matters: the Renderer holds textures that belong to sdl_ and fonts that belong
        // to SDL_ttf, so it goes first. sdl_ draws into surface_ and so has to go before it.
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
        TTF_Quit();
    }
    Ink draw_and_find(const platform::DisplayList& list, int top, int bottom) {
        renderer_->draw(list);
        // SDL may queue drawing commands, and presenting carries them out. Without it the surface
        // could still hold the pixels of the frame before.
        SDL_RenderPresent(sdl_);
        return ink_in(surface_, top, bottom, kBackground);
    }

    test_support::TestFolder assets_{"bw-sdl-"};
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

// Nothing here starts SDL or SDL_ttf, so save_screenshot has to do its own setup, text included.
TEST(Screenshot, WritesTheWholeLayoutWithoutADisplay) {
    const test_support::TestFolder assets("bw-sdl-");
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
    // A loaded PNG may have another pixel layout, such as 24 bits, and pixel() reads four bytes
    // each.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 960);
    // A spot near the lower left that nothing in this frame covers, so it shows the plain palette
    // background.
    const Rgba corner = pixel(png, 2, 950);
    EXPECT_EQ(corner.r, 200);
    EXPECT_EQ(corner.g, 210);
    EXPECT_EQ(corner.b, 220);
    // A 40 x 40 pixel image covers 20 x 20 layout units around its centre.
    const Ink dot = ink_in(png, 80, 120, kBackground);
    // The centre is 100 and half of 20 units is 10, so the dot covers 90 up to but not including
    // 110. The last column and row with ink are therefore 109.
    EXPECT_EQ(dot.x0, 90);
    EXPECT_EQ(dot.x1, 109);
    EXPECT_EQ(dot.y0, 90);
    EXPECT_EQ(dot.y1, 109);
    EXPECT_EQ(pixel(png, 100, 100).r, 255);
    // The image with no file still shows, as a placeholder box about 200 wide.
    const Ink box = ink_in(png, 560, 640, kBackground);
    ASSERT_TRUE(box.any());
    // 320 less and plus 100, with 2 units of room for how the edge of the box is drawn.
    EXPECT_NEAR(box.x0, 220, 2);
    EXPECT_NEAR(box.x1, 420, 2);
    // The title text is drawn, from the fallback face.
    EXPECT_TRUE(ink_in(png, 225, 290, kBackground).any());
    SDL_FreeSurface(png);
}

// Over the frame, as the window draws them: the ad banner once added, and the open dialogs as
// cards, the newest on top, over a dimmed frame.
TEST(Screenshot, DrawsTheBannerAndTheNewestOpenDialogOverTheFrame) {
    const test_support::TestFolder assets("bw-sdl-");
    make_assets(assets.path());
    // Of the three dialogs only the question asks for a number, so it alone is expected to bring
    // up a number pad.
    const platform::OpenDialog message{0, "Posted to your wall.", 0, {}, -1, {}};
    const platform::OpenDialog question{1, "How many pull ups can you do?", 4, {}, -1, {}};
    const platform::OpenDialog yes_no{2, "Restore the copy of 2026-12-20?", 0, {"Yes", "No"}, -1,
                                      {}};
    struct Case {
        const char* name;
        std::vector<platform::OpenDialog> open;
        bool banner;
        bool dimmed;
        bool number_pad;
    };
    // The last dialog in the list is the newest. The two cases with both dialogs differ only in
    // that order, and the number pad shows only where the question comes last. The plain message
    // must stay ahead of the cases with a pad, as their height is compared with the one it leaves
    // behind.
    const Case cases[] = {{"nothing", {}, false, false, false},
                          {"banner", {}, true, false, false},
                          {"message", {message}, false, true, false},
                          {"question", {question}, false, true, true},
                          {"question over a message", {message, question}, false, true, true},
                          {"message over a question", {question, message}, false, true, false},
                          {"yes or no", {yes_no}, false, true, false}};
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
        // Dimming darkens the whole frame, so one pixel in the corner, away from any card, is
        // enough to tell.
        EXPECT_EQ(corner.r < kBackground.r, c.dimmed) << c.name;
        // Under a dimmed frame the blue at this spot differs from the palette with or without a
        // banner, so the check would mean nothing there.
        if (!c.dimmed) {
            // The banner strip runs under the lowest buttons, 905 to 955.
            EXPECT_EQ(pixel(png, 20, 930).b != kBackground.b, c.banner) << c.name;
        }
        // The card's height, from its white fill just inside its left edge.
        int height = 0;
        for (int y = 0; y < png->h; ++y) {
            const Rgba p = pixel(png, 70, y);
            // Counts the pure white pixels in one column. The background is not pure white, so
            // with no card the count is 0.
            height += p.r == 255 && p.g == 255 && p.b == 255 ? 1 : 0;
        }
        SDL_FreeSurface(png);
        if (!c.dimmed) {
            EXPECT_EQ(height, 0) << c.name;
        } else if (!c.number_pad) {
            EXPECT_GT(height, 150) << c.name;
            message_height = height;
        } else {
            // The pad adds rows of keys below the text, so its card has to be more than 300 units
            // taller than the last plain one.
            EXPECT_GT(height, message_height + 300) << c.name;
        }
    }
}

TEST(Screenshot, ReportsAnUnwritableFile) {
    const test_support::TestFolder assets("bw-sdl-");
    std::string error;
    // The parent folders do not exist and are not created for the caller. A failure must both
    // return false and fill in the message.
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
    // Capital M reaches close to the top and sides of its cell, so its ink shows where the text
    // was placed. For left alignment up to 5 units of side bearing are accepted; for centring, the
    // middle of the ink may be 3 off. The search covers the whole layout, so text left over from
    // the case before would spoil the box: each draw has to start from a clear background.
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
    // The second line starts one line skip below the first. Splitting the search at that row gives
    // each line a box of its own, and the check that skip is above 20 rules out a uselessly thin
    // first band.
    const int second_top = 300 + static_cast<int>(skip);
    const Ink first = draw_and_find(list, 0, second_top);
    const Ink second = draw_and_find(list, second_top, layout_height);
    ASSERT_TRUE(first.any());
    ASSERT_TRUE(second.any());
    // Eight letters against two should be about four times as wide. Asking for more than three
    // leaves room for the bearings at the ends.
    EXPECT_GT(second.x1 - second.x0, 3 * (first.x1 - first.x0));
    EXPECT_NEAR((first.x0 + first.x1) / 2.0, 320, 3);
    EXPECT_NEAR((second.x0 + second.x1) / 2.0, 320, 3);
}

TEST_F(SoftwareCanvas, TextCacheReusesTexturesAndStaysBounded) {
    // Comparing addresses shows that the entry itself is reused: a second rendering of the same
    // words would look the same but sit elsewhere.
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
    // Empty text has nothing to render, so a caller must expect a null pointer and not only as a
    // sign of failure.
    EXPECT_EQ(renderer_->text_texture(Face::text, black, ""), nullptr);

    // Each number is a new key, so this puts in 100 more entries than fit. The size must then be
    // exactly the capacity. The pointer a may be stale after this loop and is not used again.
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
    // A find counts as a use, not just an insert. The order from oldest to newest is now 2, 3, 1,
    // so inserting 4 drops 2 and keeps 1, which was inserted first.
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

TEST(WrapText, BreaksAtBlanksWithinTheWidth) {
    // Every character is 10 units wide; lines hold 10 characters.
    const auto width = [](std::string_view s) { return 10.0 * static_cast<double>(s.size()); };
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Ten characters come to exactly 100 and still fit, so the limit is inclusive. "one two three"
    // would be 130, so the line breaks before "three". A word with no place to break keeps a line
    // to itself even when it is too wide, but a path may break after a slash: "in /home/" is 90,
    // and "someone/" would not fit behind it. "breaks here" is 110, so it splits again after the
    // newline. Runs of blanks and blanks at the ends are dropped, and empty text still gives one
    // empty line.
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

}  // namespace

namespace {

// The dark theme: its own colours from the palette's dark lines, its own picture where the build
// made one (else the light one), and the light theme again on the next light frame.
TEST_F(SoftwareCanvas, ADarkFrameDrawsInTheDarkPaletteAndPictures) {
    // Replaces the palette from make_assets. The light part keeps the same background and leaves
    // out focus_outer, so the light ring below has to come from a built-in colour.
    write_file(assets_.path() / "palette.txt",
               "background 200 210 220\nink 0 0 0\ndark background 10 20 30\ndark ink 250 250 "
               "250\ndark focus_outer 240 240 240\n");
    fs::create_directories(assets_.path() / "images" / "dark" / "dot");
    SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(blue, nullptr, SDL_MapRGBA(blue->format, 0, 0, 255, 255));
    ASSERT_EQ(IMG_SavePNG(blue, (assets_.path() / "images" / "dark" / "dot" / "0.png").c_str()), 0);
    SDL_FreeSurface(blue);
    // This picture is made in the light folder only, to show what a dark frame does when there is
    // no dark one.
    fs::create_directories(assets_.path() / "images" / "square");
    SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(green, nullptr, SDL_MapRGBA(green->format, 0, 255, 0, 255));
    ASSERT_EQ(IMG_SavePNG(green, (assets_.path() / "images" / "square" / "0.png").c_str()), 0);
    SDL_FreeSurface(green);
    // SetUp made its Renderer from the old files. A new one makes sure that none of the old
    // palette or pictures is still in use.
    renderer_ = std::make_unique<Renderer>(sdl_, assets_.path());

    platform::DisplayList frame;
    frame.image("dot", 0, {100, 100});
    frame.image("square", 0, {300, 100});
    // The list asks for black in both themes. It is the palette's ink that turns it light on a
    // dark frame, so a screen need not know the theme.
    frame.text(Font::title, {320, 400}, Align::centre, Colour::black, "Dark");
    frame.focus(100, 600, 200, 60);
    // One Renderer draws all three frames. Going to light and back to dark catches a picture or
    // text texture that was cached for one theme and used again in the other.
    for (const Theme theme : {Theme::dark, Theme::light, Theme::dark}) {
        SCOPED_TRACE(std::string(theme_name(theme)));
        const bool dark = theme == Theme::dark;
        frame.set_theme(theme);
        renderer_->draw(frame);
        SDL_RenderPresent(sdl_);
        const Rgba bg = pixel(surface_, 2, 950);
        EXPECT_EQ(bg.r, dark ? 10 : 200);
        EXPECT_EQ(bg.b, dark ? 30 : 220);
        const Rgba dot = pixel(surface_, 100, 100);
        EXPECT_EQ(dot.r, dark ? 0 : 255);
        EXPECT_EQ(dot.b, dark ? 255 : 0);
        EXPECT_EQ(pixel(surface_, 300, 100).g, 255) << "no dark variant: the light picture";
        // The text's ink is light on dark, dark on light.
        const Ink text = ink_in(surface_, 395, 460, bg);
        ASSERT_TRUE(text.any());
        int brightest = 0;
        for (int x = text.x0; x <= text.x1; ++x) {
            for (int y = text.y0; y <= text.y1; ++y) {
                const Rgba c = pixel(surface_, x, y);
                // Takes the strongest ink in the box, since smoothed edges lie between ink and
                // background. On dark that is the highest red, on light the highest 255 - red, so
                // ink of 250 and of 0 both pass the limit of 200.
                brightest = std::max(brightest, dark ? int(c.r) : 255 - int(c.r));
            }
        }
        EXPECT_GT(brightest, 200);
        // The focus box starts at x = 100 and spans y 600 to 660, so this point is 2 units outside
        // its left edge, halfway down, where the outer ring runs.
        const Rgba ring = pixel(surface_, 98, 630);
        EXPECT_EQ(ring.r, dark ? 240 : 15);
    }
}

}  // namespace
