// Every screen in every language, drawn with the real fonts: no text may run outside the layout,
// onto another text, or across a picture it does not stand on, and the lines drawn at one height
// in one face share a baseline. The window's own cards and the full-screen ad keep their labels
// inside their buttons.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "device/card_stack.h"
#include "device/letterbox.h"
#include "lang/catalogue.h"
#include "lang/language.h"
#include "loop/frame_loop.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/overlays.h"
#include "platform/sdl/renderer.h"
#include "save/options.h"
#include "save/save_file.h"
#include "save/save_session.h"
#include "screen_routes.h"
#include "shell/image_catalogue.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr double today = 20'809.375;  // 2026-12-22T09:00, in days since 1970
// Frames run after the start and after each tap, to let the new screen appear before it is
// searched for buttons or measured.
constexpr int frames_after_tap = 16;
// Ink may touch what is next to it by this much.
constexpr double slack = 1;

// A rectangle in layout units. The right and bottom edges lie just past the last covered pixel, so
// the width is x1 - x0.
struct Box {
    double x0, y0, x1, y1;
    // A shared strip no wider than slack does not count: 0 to 10 and 9 to 20 only touch, while 0
    // to 10 and 8 to 20 overlap.
    bool overlaps(const Box& o) const {
        return x0 < o.x1 - slack && o.x0 < x1 - slack && y0 < o.y1 - slack && o.y0 < y1 - slack;
    }
    // Here slack works outwards: a box that starts at -1 in a layout that starts at 0 still counts
    // as inside, one that starts at -2 does not.
    bool inside(const Box& o) const {
        return x0 >= o.x0 - slack && x1 <= o.x1 + slack && y0 >= o.y0 - slack && y1 <= o.y1 + slack;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x0 << ", " << b.y0 << ")-(" << b.x1 << ", " << b.y1 << ")";
}

struct Line {
    std::string text;
    std::size_t item;  // lines of one text may touch each other
    Box box;
    platform::Font font;
    double y;         // where it was asked to go
    double baseline;  // where an H after it would end, as drawn
};

class LanguageFit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        // The faces the screens draw with, in the order of platform::Font.
        std::ifstream list(fs::path(BW_ASSET_DIR) / "fonts" / "fonts.txt");
        std::string key;
        std::string file;
        int points = 0;
        // The position in the file is what counts, since lines_of uses the font's enum value as an
        // index into fonts_. The key is read only to get past it, so reordering the file would
        // measure texts with the wrong face.
        while (list >> key >> file >> points) {
            fonts_.push_back(
                TTF_OpenFont((fs::path(BW_ASSET_DIR) / "fonts" / file).c_str(), points));
            ASSERT_NE(fonts_.back(), nullptr) << TTF_GetError();
        }
        ASSERT_EQ(fonts_.size(), 4U);
        std::ifstream manifest(fs::path(BW_ASSET_DIR) / "images" / "manifest.txt");
        std::string name;
        int frame = 0;
        double w = 0;
        double h = 0;
        while (manifest >> name >> frame >> w >> h) {
            // Sizes are kept by name alone, so when a name has several frames the last one listed
            // gives the size.
            sizes_[name] = {w, h};
        }
        // Without this, a manifest that could not be read would only show up later, as an
        // exception from the lookup in images_of.
        ASSERT_FALSE(sizes_.empty());
    }
    // The fonts have to be closed while SDL_ttf is still running, so TTF_Quit comes last.
    void TearDown() override {
        for (TTF_Font* f : fonts_) {
            TTF_CloseFont(f);
        }
        TTF_Quit();
    }

    // The ink of a line as the renderer draws it at (x, y), placed by its baseline as the
    // renderer places it: the box of its pixels that are not clear, and its baseline.
    std::optional<std::pair<Box, double>> ink(TTF_Font* font, const std::string& line, double x,
                                              double y) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{0, 0, 0, 255});
        if (s == nullptr) {
            return std::nullopt;
        }
        y -= platform::sdl::text_rise(font, line, s->h);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        // An H rises no higher than the line and stands on its baseline: the foot of its right
        // stem, in the image of the line with it, is where the line stands.
        double baseline = y;
        if (SDL_Surface* h =
                TTF_RenderUTF8_Blended(font, (line + "H").c_str(), SDL_Color{0, 0, 0, 255})) {
            SDL_Surface* hr = SDL_ConvertSurfaceFormat(h, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(h);
            const auto* px = static_cast<const std::uint8_t*>(hr->pixels);
            for (int col = hr->w - 1, found = -1; col >= 0 && found < 0; --col) {
                for (int row = 0; row < hr->h; ++row) {
                    if (px[row * hr->pitch + col * 4 + 3] > 40) {
                        found = row;
                    }
                }
                baseline = y + found + 1;
            }
            SDL_FreeSurface(hr);
        }
        int x0 = rgba->w;
        int y0 = rgba->h;
        int x1 = -1;
        int y1 = -1;
        const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
        for (int row = 0; row < rgba->h; ++row) {
            for (int col = 0; col < rgba->w; ++col) {
                if (pixels[row * rgba->pitch + col * 4 + 3] > 40) {
                    x0 = std::min(x0, col);
                    x1 = std::max(x1, col);
                    y0 = std::min(y0, row);
                    y1 = std::max(y1, row);
                }
            }
        }
        SDL_FreeSurface(rgba);
        if (x1 < 0) {
            return std::nullopt;
        }
        return std::pair{Box{x + x0, y + y0, x + x1 + 1, y + y1 + 1}, baseline};
    }

    // The lines of every text of the frame, each where the renderer puts it.
    std::vector<Line> lines_of(const platform::DisplayList& frame) {
        std::vector<Line> out;
        for (std::size_t i = 0; i < frame.items().size(); ++i) {
            const auto* t = std::get_if<platform::TextItem>(&frame.items()[i]);
            if (t == nullptr) {
                continue;
            }
            TTF_Font* font = fonts_.at(static_cast<std::size_t>(t->font));
            const double skip = TTF_FontLineSkip(font);
            std::istringstream text(t->text);
            std::string line;
            double y = t->at.y;
            while (std::getline(text, line)) {
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                int w = 0;
                int h = 0;
                TTF_SizeUTF8(font, line.c_str(), &w, &h);
                const double x = t->align == platform::Align::centre ? t->at.x - w / 2.0 : t->at.x;
                if (const auto drawn = ink(font, line, x, y)) {
                    out.push_back({line, i, drawn->first, t->font, y, drawn->second});
                }
                y += skip;
            }
        }
        return out;
    }

    std::vector<std::pair<std::string, Box>> images_of(const platform::DisplayList& frame) {
        std::vector<std::pair<std::string, Box>> out;
        for (const auto& item : frame.items()) {
            if (const auto* i = std::get_if<platform::ImageItem>(&item)) {
                const auto [w, h] = sizes_.at(i->name);
                // An image is placed by its centre: 100 by 40 at (320, 480) covers 270 to 370
                // across and 460 to 500 down.
                out.push_back(
                    {i->name,
                     {i->at.x - w / 2, i->at.y - h / 2, i->at.x + w / 2, i->at.y + h / 2}});
            }
        }
        return out;
    }

    // The faults of one frame, one line each.
    std::vector<std::string> faults(const platform::DisplayList& frame) {
        std::vector<std::string> out;
        const std::vector<Line> lines = lines_of(frame);
        const Box layout{0, 0, platform::layout_width, platform::layout_height};
        for (const Line& l : lines) {
            std::ostringstream what;
            if (!l.box.inside(layout)) {
                what << "\"" << l.text << "\" runs outside the layout " << l.box;
            }
            for (const Line& o : lines) {
                if (o.item > l.item && l.box.overlaps(o.box)) {
                    what << "\"" << l.text << "\" runs onto \"" << o.text << "\"";
                }
            }
            // A text may stand on a picture (a switch's line, the progress bar), never across one.
            for (const auto& [name, box] : images_of(frame)) {
                if (l.box.overlaps(box) && !l.box.inside(box)) {
                    what << "\"" << l.text << "\" " << l.box << " runs across " << name << " "
                         << box;
                }
            }
            // Lines asked at one height in one face stand on one line, accented capitals too.
            for (const Line& o : lines) {
                if (o.item > l.item && o.font == l.font && o.y == l.y &&
                    std::abs(o.baseline - l.baseline) > slack) {
                    what << "\"" << l.text << "\" stands at " << l.baseline << ", \"" << o.text
                         << "\" beside it at " << o.baseline;
                }
            }
            if (!what.str().empty()) {
                out.push_back(what.str());
            }
        }
        return out;
    }

    std::vector<TTF_Font*> fonts_;
    std::map<std::string, std::pair<double, double>> sizes_;
};

// d/m/yyyy, as the app logs a day: a month of training up to yesterday.
void write_record(const fs::path& path, double progress) {
    // The day in the date wraps after 28, so i = 28 gives 1/11/2026 again. Day is 40 to match the
    // log entries 0 to 39, and the next workout lies twelve hours in the past, so training is
    // already due.
    save::SaveFile file(path);
    save::SaveSession s(file);
    for (int i = 0; i < 40; ++i) {
        s.write_log(i, std::to_string(1 + i % 28) + "/11/2026", 20 + i);
    }
    s.write(save::keys::firsttime, 0);
    s.write(save::keys::progress, progress);
    s.write(save::keys::total, 12'345'678);
    s.write(save::keys::day, 40);
    s.write(save::keys::nextworkout, today - 0.5);
}

// In both themes: the light one by the system's default, the dark one chosen on the options screen
// of a device set to dark, so the Theme line shows its other words.
TEST_F(LanguageFit, EveryScreenInEveryLanguageKeepsItsTextsInPlace) {
    test_support::TestFolder folder("bw-fit-");
    // The options screen also with every switch off: the state words differ in length.
    std::vector<std::pair<screens::ScreenCase, bool>> cases;
    for (const screens::ScreenCase& c : screens::screen_cases()) {
        cases.emplace_back(c, true);
        if (c.expected == "options_control") {
            cases.emplace_back(c, false);
        }
    }
    for (const platform::Theme theme : {platform::Theme::light, platform::Theme::dark})
        for (const lang::Language& language : lang::languages) {
            for (const auto& [c, switches_on] : cases) {
                const std::string case_name = c.name + (switches_on ? "" : "_off");
                const std::string theme_name(platform::theme_name(theme));
                SCOPED_TRACE(theme_name + " " + std::string(language.code) + " " + case_name);
                const fs::path dir =
                    folder.path() / theme_name / std::string(language.code) / case_name;
                fs::create_directories(dir);
                write_record(dir / "savedata.ini", c.progress);
                if (theme == platform::Theme::dark) {
                    ASSERT_TRUE(save::Options(dir / save::Options::file_name)
                                    .set_text(save::option::theme, save::option::theme_dark));
                }
                if (!switches_on) {
                    save::Options options(dir / save::Options::file_name);
                    for (const std::string_view o :
                         {save::option::sounds, save::option::voice, save::option::vibration,
                          save::option::reminders}) {
                        ASSERT_TRUE(options.set_flag(o, false));
                    }
                }
                platform::headless::HeadlessPlatform headless(
                    {today, false, 1, {}, {}, std::string(language.code), theme});
                loop::FrameLoop loop(dir, headless.platform());
                const auto go_on = [&] {
                    for (int i = 0; i < frames_after_tap; ++i) {
                        loop.step();
                        headless.advance_frame();
                    }
                };
                go_on();
                for (const std::string& tap : c.taps) {
                    // The buttons are named in the language they are drawn in.
                    const std::string_view name = lang::translate(language.code, tap);
                    const auto live = loop.runtime().live_buttons();
                    const auto it = std::find_if(live.begin(), live.end(), [&](const auto& b) {
                        return b.button.name == name;
                    });
                    ASSERT_NE(it, live.end()) << "no button " << name;
                    loop.press(it->button.area.centre());
                    go_on();
                }
                ASSERT_EQ(screens::newest_screen(loop.runtime()), c.expected);
                ASSERT_EQ(loop.last_frame().theme(), theme);
                for (const std::string& fault : faults(loop.last_frame())) {
                    ADD_FAILURE() << fault;
                }
            }
        }
    lang::use(lang::english);
}

// The cards and the full-screen ad the window draws over the app, with their real labels: each
// label stays inside its button with room to spare, and the buttons inside the card and apart.
TEST_F(LanguageFit, TheWindowsCardsKeepTheirLabelsInsideTheirButtons) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, platform::layout_width, platform::layout_height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        platform::sdl::Renderer renderer(sdl, BW_ASSET_DIR);
        constexpr double room = 6;  // at least, between a label and its button's edge
        for (const lang::Language& language : lang::languages) {
            lang::use(language.code);
            const auto tr = [](std::string_view english) { return std::string(lang::tr(english)); };
            platform::CardStack cards;
            platform::sdl::Overlays overlays(cards);
            overlays.attach(renderer);
            // Every set of buttons a card of the window has.
            cards.full_screen_ad(
                tr("Advertisement\nAd (simulated)\nA full-screen ad would be "
                   "shown here."));
            cards.ask_whole_number(tr("How many?"), 5);
            cards.card({}, tr("Your record is backed up to\n{1}"), {});
            cards.ask_yes_no(tr("Your record could not be read. Restore the copy of {1}?"),
                             tr("Yes"), tr("No"));
            cards.card(tr("Log in to Facebook (simulated)"), tr("Back Workout asks to:"),
                       {{tr("Allow"), {}}, {tr("Don't allow"), {}}});
            cards.card(tr("Reminders"),
                       tr("Back Workout can remind you when your next workout is "
                          "due, even while the app is closed."),
                       {{tr("Remind me"), {}}, {tr("Not now"), {}}});
            cards.card(tr("Restore the backup of {1}?"), tr("No backup to restore"),
                       {{tr("Restore"), {}}, {tr("Cancel"), {}}});
            // Where to sync through: every answer there is, and the two a browser has.
            cards.ask_choice(
                tr("Sync your record with your other devices through a folder they "
                   "share, or through a WebDAV server of yours."),
                {tr("A folder"), tr("A WebDAV server"), tr("Turn sync off"), tr("Cancel")});
            cards.ask_choice(
                tr("Sync your record with your other devices through a WebDAV server of yours.") +
                    " " +
                    tr("Or back up here and restore on your other device: the two records merge."),
                {tr("A WebDAV server"), tr("Cancel")});
            cards.ask_server({"https://cloud.example.org/remote.php/dav/files/anna/", "anna", {}},
                             tr("The address of a folder on your WebDAV server, your user name "
                                "there and an app password. Left empty, the password kept stays."),
                             {});
            while (const platform::CardStack::Card* top = cards.top()) {
                const auto layout = overlays.layout(*top);
                const SDL_FRect& card = layout.card;
                EXPECT_TRUE(card.y >= 0 && card.y + card.h <= platform::layout_height)
                    << language.code << ": the card \"" << top->text << "\" leaves the layout";
                for (const auto& f : layout.fields) {
                    EXPECT_LE(renderer.text_width(platform::sdl::Face::ui, f.label), f.box.w)
                        << language.code << ": the label \"" << f.label << "\" is too wide";
                    EXPECT_TRUE(f.box.x >= card.x && f.box.x + f.box.w <= card.x + card.w &&
                                f.box.y + f.box.h <= layout.buttons.front().rect.y)
                        << language.code << ": the field \"" << f.label << "\" leaves its place";
                }
                for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
                    const auto& b = layout.buttons[i];
                    if (b.button.label.empty()) {
                        continue;
                    }
                    const double w =
                        renderer.text_width(platform::sdl::Face::ui_bold, b.button.label);
                    EXPECT_LE(w + 2 * room, b.rect.w)
                        << language.code << ": \"" << b.button.label << "\" is " << w
                        << " wide on a button of " << b.rect.w;
                    EXPECT_TRUE(b.rect.x >= card.x && b.rect.x + b.rect.w <= card.x + card.w &&
                                b.rect.y >= card.y && b.rect.y + b.rect.h <= card.y + card.h)
                        << language.code << ": \"" << b.button.label << "\" leaves its card";
                    for (std::size_t j = i + 1; j < layout.buttons.size(); ++j) {
                        const auto& o = layout.buttons[j].rect;
                        EXPECT_FALSE(b.rect.x < o.x + o.w && o.x < b.rect.x + b.rect.w &&
                                     b.rect.y < o.y + o.h && o.y < b.rect.y + b.rect.h)
                            << language.code << ": \"" << b.button.label << "\" runs onto \""
                            << layout.buttons[j].button.label << "\"";
                    }
                }
                cards.activate(top->kind == platform::CardStack::Kind::number
                                   ? platform::CardStack::cancel_button
                                   : 0);
            }
        }
        lang::use(lang::english);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
