// The built assets against what the screens need: every catalogue frame loads at the size the
// manifest gives, buttons fill their hit rectangles, texts and pictures keep apart, the fonts fit
// the 640-unit width, and the colours that carry text reach WCAG AA contrast.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lang/catalogue.h"
#include "lang/language.h"
#include "shell/drawing.h"
#include "shell/image_catalogue.h"
#include "shell/text_width.h"

namespace {

// The build supplies BW_ASSET_DIR. Paths are appended to it with their own leading slash, as in
// asset_dir + "/fonts/fonts.txt".
const std::string asset_dir = BW_ASSET_DIR;
// Layout units, not pixels: the manifest and the positions in the tables below count in these
// units, while the PNG files hold two pixels to the unit.
constexpr double layout_width = 640;
constexpr double layout_height = 960;

// A rectangle in layout units with y growing downwards. x1 and y1 are the edges just past the
// content, so the width is x1 - x0 with no correction.
struct Box {
    double x0, y0, x1, y1;
    // Strict comparisons, so boxes that merely share an edge do not overlap: one ending at y 675
    // and one starting at 675 fail the 675 < 675 test.
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // Edges may coincide, so a box lies inside an equal one.
    bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

// Lets the expectations stream a Box into their failure messages.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << "," << b.y0 << " .. " << b.x1 << "," << b.y1 << "]";
}

struct Size {
    int w, h;
};

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
using FontPtr = std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)>;

// The light theme's file, so image_path("fb", 0) ends in /images/fb/0.png. The dark pictures lie
// under images/dark and are not reached from here.
std::string image_path(const std::string& name, int frame) {
    return asset_dir + "/images/" + name + "/" + std::to_string(frame) + ".png";
}

// Reads records of name, frame, width and height parted by white space. Reading stops at the first
// record that does not parse, and a file that cannot be opened gives an empty map, which SetUp()
// reports as a failure.
std::map<std::pair<std::string, int>, Size> read_manifest() {
    std::map<std::pair<std::string, int>, Size> manifest;
    std::ifstream in(asset_dir + "/images/manifest.txt");
    std::string name;
    int frame = 0;
    Size size{};
    while (in >> name >> frame >> size.w >> size.h) {
        // A repeated name and frame overwrites the earlier size.
        manifest[{name, frame}] = size;
    }
    return manifest;
}

// The colours of one theme: "NAME R G B" lines are the light theme's, and "dark NAME R G B" lines
// the dark ones that differ from them.
std::map<std::string, std::vector<int>> read_palette(const std::string& theme = "light") {
    std::map<std::string, std::vector<int>> colours;
    std::ifstream in(asset_dir + "/palette.txt");
    std::string line;
    // Lines are applied in file order and a later one replaces an earlier one. For the dark theme,
    // "dark ink ..." therefore takes effect over "ink ..." when it stands below it in the file.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        int r = 0, g = 0, b = 0;
        if (!(fields >> name)) {
            continue;
        }
        const bool dark = name == "dark";
        // After the word "dark" the next word becomes the name, so a dark colour is stored under
        // the same key as its light one. A lone "dark" is skipped, and so is a dark line when
        // another theme was asked for.
        if ((dark && !(fields >> name)) || (dark && theme != "dark")) {
            continue;
        }
        // A line without three numbers after its name adds no colour; a name that is missing from
        // the map is then caught by whoever looks it up.
        if (fields >> r >> g >> b) {
            colours[name] = {r, g, b};
        }
    }
    return colours;
}

// Relative luminance as WCAG defines it, from sRGB channels of 0 to 255: black gives 0 and white
// gives 1. The channels must be made linear before they are weighted, since sRGB values are not
// proportional to light.
double luminance(double r, double g, double b) {
    auto channel = [](double c) {
        c /= 255.0;
        // The curve is a straight line close to black: a channel of 10 (10 / 255 = 0.039) takes
        // the first branch, one of 11 (0.043) the power.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

// The order of the two luminances does not matter. Equal ones give 1, and black with white gives
// 1.05 / 0.05 = 21, the highest ratio there is.
double contrast(double la, double lb) {
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// SDL_ttf is started once for the suite, while the manifest and the fonts are read again for each
// test. The fonts belong to the test's own object, so they are closed before TearDownTestSuite()
// shuts SDL_ttf down.
class AssetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }

    // A fatal failure here keeps the test body from running, so the bodies can count on a manifest
    // with entries and on fonts that opened.
    void SetUp() override {
        manifest_ = read_manifest();
        ASSERT_FALSE(manifest_.empty()) << "no manifest in " << asset_dir;
        std::ifstream in(asset_dir + "/fonts/fonts.txt");
        std::string name, file;
        int size = 0;
        while (in >> name >> file >> size) {
            // The size from fonts.txt is used unscaled, which makes one rendered pixel equal one
            // layout unit in ink_box().
            TTF_Font* font = TTF_OpenFont((asset_dir + "/fonts/" + file).c_str(), size);
            ASSERT_NE(font, nullptr) << name << ": " << TTF_GetError();
            // If a name occurs twice the first font stays in the map and the second is closed by
            // its FontPtr.
            fonts_.emplace(name, FontPtr(font, &TTF_CloseFont));
        }
    }

    // The pointer remains owned by fonts_ and is good for the length of the test. Null means that
    // fonts.txt did not list the name.
    TTF_Font* font(const std::string& name) const {
        auto it = fonts_.find(name);
        return it == fonts_.end() ? nullptr : it->second.get();
    }

    // Where an image drawn centred on (x, y) lands, in layout units.
    Box image_box(const std::string& name, double x, double y) const {
        // Frame 0 stands for the whole image, which holds because the frames of one image share a
        // size. A 60 by 40 image centred on (320, 450) gives [290,430 .. 350,470]. An image not in
        // the manifest makes at() throw, which fails the test.
        const Size s = manifest_.at({name, 0});
        return {x - s.w / 2.0, y - s.h / 2.0, x + s.w / 2.0, y + s.h / 2.0};
    }

    // The inked part of a line drawn with its top at y, centred on x (or starting at x), at one
    // pixel per layout unit, as the screens place it.
    Box ink_box(const std::string& font_name, const std::string& text, double x, double y,
                bool centred = true) const {
        TTF_Font* f = font(font_name);
        if (f == nullptr) {
            ADD_FAILURE() << "no font " << font_name;
            return {};
        }
        // The whole line is rendered to a surface whose alpha is the glyphs' coverage, and is then
        // converted to ARGB8888 so that the alpha can be read from the top byte of each pixel.
        SurfacePtr rendered(TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{0, 0, 0, 255}),
                            &SDL_FreeSurface);
        SurfacePtr s(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0),
                     &SDL_FreeSurface);
        // The extents start inside out, so the first inked pixel sets all four of them through min
        // and max.
        int top = s->h, bottom = -1, left = s->w, right = -1;
        for (int row = 0; row < s->h; ++row) {
            // Rows are pitch bytes apart, which may be more than four times the width, so the step
            // to a row is made in bytes before the cast to pixels.
            const auto* px = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                             row * s->pitch);
            for (int col = 0; col < s->w; ++col) {
                // Alpha of 24 or less out of 255 is the faint fringe of antialiasing and does not
                // count as ink.
                if ((px[col] >> 24) > 24) {
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                    left = std::min(left, col);
                    right = std::max(right, col);
                }
            }
        }
        // Centring uses the width of the whole surface, blank margins included, and not the width
        // of the ink.
        const double x0 = centred ? x - s->w / 2.0 : x;
        // The last inked row and column are indices, so one is added to get the edge past them:
        // ink in columns 3 to 9 spans x0 + 3 to x0 + 10, seven units.
        return {x0 + left, y + top, x0 + right + 1, y + bottom + 1};
    }

    // The distance from the top of one line to the top of the next, for placing the later lines of
    // a message.
    double line_skip(const std::string& font_name) const {
        return TTF_FontLineSkip(font(font_name));
    }

    // Keyed by image name and frame, with sizes in layout units.
    std::map<std::pair<std::string, int>, Size> manifest_;
    std::map<std::string, FontPtr> fonts_;
};

// Every image, and every language's variant of those with words.
std::vector<std::string> every_image() {
    std::vector<std::string> out(shell::image_catalogue.begin(), shell::image_catalogue.end());
    for (const lang::Language& l : lang::languages) {
        for (std::string_view name : shell::word_images) {
            // The plain name already stands for the English picture. Another language's variant is
            // the name, a dot and the language code, which is also the name of its folder.
            if (l.code != lang::english) {
                out.push_back(std::string(name) + "." + std::string(l.code));
            }
        }
    }
    return out;
}

// Goes from the catalogue to the files, so a frame that was not built is noticed;
// ManifestListsOnlyCatalogueFrames goes the other way. For a manifest size of 100 by 40, size_of()
// must say the same and both themes' PNG files must be 200 by 80.
TEST_F(AssetsTest, EveryCatalogueFrameLoadsAtTwiceTheLayoutSizeTheScreensKnow) {
    for (const std::string& name : every_image()) {
        const std::string_view view = name;
        for (int frame = 0; frame < shell::frames_of(view); ++frame) {
            SCOPED_TRACE(name + " frame " + std::to_string(frame));
            auto it = manifest_.find({name, frame});
            // Fatal, because the entry is dereferenced just below.
            ASSERT_NE(it, manifest_.end()) << "not in the manifest";
            // The size the screens place their focus by.
            EXPECT_EQ(shell::size_of(view).width, it->second.w);
            EXPECT_EQ(shell::size_of(view).height, it->second.h);
            // The light picture and the dark theme's, which is the same size.
            for (const std::string& dir : {std::string("/images/"), std::string("/images/dark/")}) {
                const std::string file =
                    asset_dir + dir + name + "/" + std::to_string(frame) + ".png";
                SurfacePtr png(IMG_Load(file.c_str()), &SDL_FreeSurface);
                ASSERT_NE(png, nullptr) << IMG_GetError();
                EXPECT_EQ(png->w, 2 * it->second.w);
                EXPECT_EQ(png->h, 2 * it->second.h);
            }
            // image_box() places an image by frame 0 alone, so a later frame of another size would
            // make the position checks wrong for it.
            if (frame > 0) {
                const Size first = manifest_.at({name, 0});
                EXPECT_EQ(it->second.w, first.w) << "frames of one image differ in size";
                EXPECT_EQ(it->second.h, first.h) << "frames of one image differ in size";
            }
        }
    }
}

// Catches leftovers: an image no longer in the catalogue, or a frame number at or past the image's
// frame count, since frames are numbered from 0.
TEST_F(AssetsTest, ManifestListsOnlyCatalogueFrames) {
    for (const auto& [key, size] : manifest_) {
        EXPECT_TRUE(shell::is_catalogue_image(key.first)) << key.first;
        EXPECT_LT(key.second, shell::frames_of(key.first)) << key.first << " frame " << key.second;
    }
}

// Checks both directions: the picture must not reach out of the rectangle that takes the touch,
// and must fill at least 80 % of the width and height it could have there. A touch then lands on
// what is seen.
TEST_F(AssetsTest, ButtonsFillTheirHitRectangles) {
    // x and y are the picture's centre and hit is the touch rectangle. A name occurs more than
    // once when the button has several places.
    struct Case {
        const char* name;
        double x, y;
        Box hit;
    };
    constexpr double w = layout_width;
    const Case cases[] = {
        {"training", 320, 640, {0, 600, w, 675}},
        {"fullversion", 320, 710, {0, 675, w, 745}},
        {"record", 320, 780, {0, 745, w, 815}},
        {"moreapps", 140, 850, {0, 815, 230, 900}},
        {"setting", 320, 850, {235, 815, 405, 900}},
        {"fb_icon", 500, 850, {430, 815, w, 900}},
        {"fullversion", 320, 650, {0, 600, w, 700}},
        {"fullversion", 320, 750, {0, 700, w, 800}},
        {"start_today", 320, 750, {0, 700, w, 800}},
        {"main_menu", 320, 850, {0, 800, w, 900}},
        {"done", 320, 850, {0, 800, w, 900}},
        {"back_to_set", 320, 850, {0, 800, w, 900}},
        {"tutorial", 320, 750, {0, 700, w, 800}},
        {"continue", 320, 750, {0, 700, w, 800}},
        {"continue", 320, 850, {0, 800, w, 900}},
        {"too_hard", 320, 650, {0, 600, w, 700}},
        {"just_right", 320, 750, {0, 700, w, 800}},
        {"too_easy", 320, 850, {0, 800, w, 900}},
        {"fb", 320, 750, {0, 700, w, 800}},
        {"reset_everthing", 320, 750, {0, 700, w, 800}},
        {"easy", 140, 430, {60, 400, 220, 460}},
        {"normal", 320, 430, {240, 400, 400, 460}},
        {"hard", 500, 430, {420, 400, 580, 460}},
        {"1", 90, 600, {60, 570, 120, 630}},
        {"2", 157, 600, {127, 570, 187, 630}},
        {"3", 224, 600, {194, 570, 254, 630}},
        {"4", 291, 600, {261, 570, 321, 630}},
        {"5", 358, 600, {328, 570, 388, 630}},
        {"6", 424, 600, {394, 570, 454, 630}},
        {"7", 490, 600, {460, 570, 520, 630}},
        {"8", 556, 600, {526, 570, 586, 630}},
    };
    // The largest image that each point allows, centred there inside its rectangle; an image drawn
    // in several places must suit the tightest of them.
    std::map<std::string, std::pair<double, double>> room;
    // A pass of its own, since the tightest place may come anywhere in the table. "fullversion"
    // has 70 units of height at y 710 and 100 at y 650 and 750, so 70 is what it is measured
    // against in all three.
    for (const Case& c : cases) {
        // The nearer edge decides when the centre is off the middle: "moreapps" at x 140 in 0 to
        // 230 has 140 units on the left and 90 on the right, so it may be 180 wide.
        const double w_room = 2 * std::min(c.x - c.hit.x0, c.hit.x1 - c.x);
        const double h_room = 2 * std::min(c.y - c.hit.y0, c.hit.y1 - c.y);
        // try_emplace leaves an existing entry alone, and the line after it then narrows width and
        // height separately. For a fresh entry that step changes nothing.
        auto [it, fresh] = room.try_emplace(c.name, w_room, h_room);
        it->second = {std::min(it->second.first, w_room), std::min(it->second.second, h_room)};
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(c.x)) + "," +
                     std::to_string(int(c.y)));
        const Box b = image_box(c.name, c.x, c.y);
        EXPECT_TRUE(b.inside(c.hit)) << b << " outside " << c.hit;
        // The digits "1" to "8" have 60 by 60 units of room, so their pictures must be at least 48
        // by 48.
        EXPECT_GE(b.x1 - b.x0, 0.8 * room.at(c.name).first);
        EXPECT_GE(b.y1 - b.y0, 0.8 * room.at(c.name).second);
    }
}

// Each case pairs a picture with a text shown near it, at the positions given, and compares the
// picture's full box with the text's inked box. The blank space around the glyphs may reach into a
// picture without harm, so the line's full height is not used.
TEST_F(AssetsTest, PicturesKeepClearOfTheTextsBesideThem) {
    struct Case {
        const char* image;
        double x, y;
        const char* font;
        std::string text;
        double tx, ty;
        // When false, tx is where the line starts and not its middle, as for the settings'
        // headings.
        bool centred = true;
    };
    // Later lines of a message are reached by adding whole skips to the first line's top: with the
    // first at 350, 350 + 3 * text_skip is the top of the fourth.
    const double text_skip = line_skip("font_text");
    const double heading_skip = line_skip("font_heading");
    const Case cases[] = {
        // Start menu.
        {"icon", 320, 450, "font_title", "Quendra Back Workout", 320, 230},
        {"training", 320, 640, "font_title", "Quendra Back Workout", 320, 230},
        // Training overview.
        {"progress_bar_1", 320, 450, "font_heading", "Progress of Level 8", 320, 350},
        {"progress_bar_1", 320, 450, "font_heading", "Workout For Today", 320, 550},
        {"1_100", 185, 620, "font_heading", "Workout For Today", 320, 550},
        {"2_100", 345, 620, "font_heading", "Workout For Today", 320, 550},
        {"3_100", 495, 620, "font_heading", "Workout For Today", 320, 550},
        {"1_100", 185, 620, "font_heading", "22x", 120, 600},
        {"1_100", 185, 620, "font_heading", "22x", 280, 600},
        {"2_100", 345, 620, "font_heading", "22x", 280, 600},
        {"2_100", 345, 620, "font_heading", "11x", 420, 600},
        {"3_100", 495, 620, "font_heading", "11x", 420, 600},
        {"start_today", 320, 750, "font_heading", "22x", 280, 600},
        // Set and rest screens.
        {"1_200", 320, 580, "font_big", "22", 320, 400},
        {"1_200", 320, 580, "font_heading", "Please Complete", 320, 285},
        {"continue", 320, 850, "font_big", "120", 320, 480},
        {"continue", 320, 850, "font_heading", "Seconds", 320, 630},
        // Tutorial pages.
        {"1_startingposition", 320, 530, "font_text", "Starting Position:", 320, 330},
        {"1_musclecontraction", 320, 542, "font_text", "Muscle Contraction:", 320, 330},
        {"2_muscleinvolved", 320, 530, "font_text", "Muscle Involved:", 320, 330},
        {"3_musclecontraction", 320, 530, "font_title", "Upper Back Workout", 320, 230},
        // Feedback and end screens: the last line of each message.
        {"too_hard", 320, 650, "font_text", "which you just completed", 320, 350 + 3 * text_skip},
        {"fullversion", 320, 750, "font_text",
         "To SPEED UP your progress, download our FULL version.", 320, 350 + 5 * text_skip},
        {"fullversion", 320, 650, "font_text",
         "To SPEED UP your progress, download our FULL version.", 320, 350 + 2 * text_skip},
        // Record pages.
        {"fb", 320, 750, "font_text", "<<< Previous", 230, 660},
        {"fb", 320, 750, "font_text", "Next >>>", 510, 660},
        // Settings and reset.
        {"easy", 140, 430, "font_heading", "Adjust Difficulty", 230, 330, false},
        {"normal", 320, 430, "font_heading", "Adjust Difficulty", 230, 330, false},
        {"1", 90, 600, "font_heading", "Adjust Level", 230, 500, false},
        {"4", 291, 600, "font_heading", "Adjust Level", 230, 500, false},
        {"reset_everthing", 320, 750, "font_heading", "You Want To Reset Everything?", 320,
         380 + heading_skip},
    };
    const Box screen{0, 0, layout_width, layout_height};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " and \"" + c.text + "\"");
        const Box picture = image_box(c.image, c.x, c.y);
        const Box text = ink_box(c.font, c.text, c.tx, c.ty, c.centred);
        // Both must also lie on the screen, since two things can be apart and still run off its
        // edge.
        EXPECT_TRUE(picture.inside(screen)) << picture;
        EXPECT_TRUE(text.inside(screen)) << text;
        EXPECT_FALSE(picture.overlaps(text)) << picture << " meets " << text;
    }
}

// Two checks on the three pictures: the gap between each and the count on its left, then a
// comparison of the pictures with one another, pixel by pixel.
TEST_F(AssetsTest, TheOverviewsSmallPicturesStandApartFromTheirCountsAndEachOther) {
    // Each exercise's picture to the right of its count, at the widest count there is.
    const struct {
        const char* image;
        double x, label_x;
    } row[] = {{"1_100", 185, 120}, {"2_100", 345, 280}, {"3_100", 495, 420}};
    constexpr double clear_gap = 8;
    std::vector<SurfacePtr> pictures;
    for (const auto& r : row) {
        SCOPED_TRACE(r.image);
        const Box picture = image_box(r.image, r.x, 620);
        const Box label = ink_box("font_heading", "22x", r.label_x, 600);
        // Looks at the horizontal gap alone. The label must end to the left of the picture, so a
        // label reaching into it gives a negative gap and fails.
        EXPECT_GE(picture.x0 - label.x1, clear_gap) << label << " and " << picture;
        SurfacePtr loaded(IMG_Load(image_path(r.image, 0).c_str()), &SDL_FreeSurface);
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // RGBA32 puts the bytes in memory as red, green, blue, alpha on either byte order, which
        // the offsets 0, 1 and 2 in the comparison below rely on. The order of pictures follows
        // row, so one index serves both.
        pictures.emplace_back(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0),
                              &SDL_FreeSurface);
    }
    // Told apart at a glance: any two differ clearly in a good share of their pixels, not only in
    // a detail of one figure lying the same way in all three.
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        // Starting at a + 1 takes each pair once: 0 with 1, 0 with 2, 1 with 2.
        for (std::size_t b = a + 1; b < pictures.size(); ++b) {
            const SDL_Surface& pa = *pictures[a];
            const SDL_Surface& pb = *pictures[b];
            // Equal sizes are required before the loops, which walk both surfaces with the bounds
            // of the first.
            ASSERT_EQ(pa.w, pb.w);
            ASSERT_EQ(pa.h, pb.h);
            int differ = 0;
            for (int y = 0; y < pa.h; ++y) {
                const auto* ra = static_cast<const Uint8*>(pa.pixels) + y * pa.pitch;
                const auto* rb = static_cast<const Uint8*>(pb.pixels) + y * pb.pitch;
                // x counts bytes, four to a pixel. The fourth, alpha, is left out of the
                // difference.
                for (int x = 0; x < pa.w * 4; x += 4) {
                    const int d = std::abs(ra[x] - rb[x]) + std::abs(ra[x + 1] - rb[x + 1]) +
                                  std::abs(ra[x + 2] - rb[x + 2]);
                    // The sum of the three channel differences runs from 0 to 765. Differences of
                    // 40, 40 and 20 make 100 and count; 32 in each channel makes 96 and does not.
                    differ += d > 96 ? 1 : 0;
                }
            }
            const double share = static_cast<double>(differ) / (pa.w * pa.h);
            EXPECT_GE(share, 0.15) << row[a].image << " and " << row[b].image;
        }
    }
}

// Measures the lines with the real fonts, without drawing them.
TEST_F(AssetsTest, LongestLinesFitTheWidth) {
    const std::pair<const char*, const char*> lines[] = {
        {"font_title", "Quendra Back Workout"},
        {"font_title", "Lower Back Workout"},
        {"font_heading", "You Want To Reset Everything?"},
        {"font_heading", "Progress of Level 8"},
        {"font_text", "Your feedback has been stored to adapt the program"},
        {"font_text", "to your preferences. Remember to take a day of rest"},
        {"font_text", "To SPEED UP your progress, download our FULL version."},
        {"font_text", "the app adjusts the exercise regimen based on "},
        {"font_text", "You have justed completed our 8 level program."},
        {"font_big", "120"},
    };
    // A missing or surplus entry in fonts.txt is reported here, before the names are looked up.
    ASSERT_EQ(fonts_.size(), 4u);
    for (const auto& [font_name, text] : lines) {
        SCOPED_TRACE(std::string(font_name) + " \"" + text + "\"");
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(font(font_name), text, &w, &h), 0);
        // Under 620 units, which leaves a centred line more than 10 free on either side.
        EXPECT_LT(w, layout_width - 20);
    }
}

// Rows follow one another every 30 units, here at 360 and 390. The font's nominal height must fit
// that step, and so must the ink of two neighbouring rows.
TEST_F(AssetsTest, RecordRowsThirtyUnitsApartDoNotTouch) {
    EXPECT_LT(TTF_FontHeight(font("font_text")), 30);
    // The tallest marks of one row stay above the next row's.
    const Box row = ink_box("font_text", "Total Number of Training Days", 230, 360);
    const Box next = ink_box("font_text", "Next Training Day", 230, 390);
    // y1 is already the edge past the ink, so the strict comparison leaves at least one blank
    // pixel row between them.
    EXPECT_LT(row.y1, next.y0);
}

// shell::text_width() has to agree with what SDL_ttf reports for the same face, because its widths
// are the limits that one_line() is given. A width measured too small would let a row run into its
// neighbour.
TEST_F(AssetsTest, TheCoreMeasuresTextAsTheFaceDrawsIt) {
    struct Line {
        std::string text;
        bool kerned_or_unknown;  // drawn much narrower than measured, on purpose
    };
    std::vector<Line> lines = {{"Last 35 Training Days", false},
                               {"28/12/2026", false},
                               {"WAVE Ty.,", true},
                               {"\u2030\u4e2d", true}};
    std::string latin1;
    // Builds U+00A0 to U+00FF as two-byte UTF-8 by hand. For U+00E9 the upper bits give 0xC0 | 3 =
    // 0xC3 and the lower six give 0x80 | 0x29 = 0xA9.
    for (char32_t c = 0xA0; c <= 0xFF; ++c) {
        latin1 += static_cast<char>(0xC0 | (c >> 6U));
        latin1 += static_cast<char>(0x80 | (c & 0x3FU));
    }
    std::string ascii;
    // The printable ASCII characters, from space up to the tilde at 0x7E.
    for (char c = 0x20; c < 0x7F; ++c) {
        ascii += c;
    }
    lines.push_back({ascii, false});
    lines.push_back({latin1, false});
    // Pairs the faces as the shell names them with the names in fonts.txt.
    const std::pair<platform::Font, const char*> faces[] = {
        {platform::Font::big, "font_big"},
        {platform::Font::title, "font_title"},
        {platform::Font::heading, "font_heading"},
        {platform::Font::text, "font_text"},
    };
    for (const auto& [face, font_name] : faces) {
        for (const Line& line : lines) {
            SCOPED_TRACE(std::string(font_name) + " \"" + line.text + "\"");
            int w = 0, h = 0;
            ASSERT_EQ(TTF_SizeUTF8(font(font_name), line.text.c_str(), &w, &h), 0);
            // Hinting moves a drawn line by a pixel or two either way; kerning narrows it a little.
            const double measured = shell::text_width(face, line.text);
            // The lower bound holds for every line, the upper one is waived where kerning or an
            // unknown character makes the drawn line much narrower. For a drawn width of 200 the
            // measured one must be from 196 to 208.
            EXPECT_GE(measured, w - 0.01 * w - 2);
            if (!line.kerned_or_unknown) {
                EXPECT_LE(measured, w + 0.03 * w + 2);
            }
        }
    }
}

// Fills the date with long runs of one letter, among them wide ones, characters outside Latin-1
// and a byte that is not valid UTF-8, and checks that the row made by one_line() stays clear of
// the column to its right.
TEST_F(AssetsTest, ARecordRowStaysInItsColumnWhateverItsLetters) {
    // Thirteen digits centred on 510 stand for a very wide count, so its left edge is the hard
    // limit for the row.
    const Box reps_column = ink_box("font_text", "1000000000000", 510, 480);
    for (const char* letter : {"W", "m", "@", "\u00c6", "\u2030", "\u4e2d", "1", "\xff"}) {
        std::string date;
        for (int i = 0; i < 40; ++i) {
            date += letter;
        }
        SCOPED_TRACE(date);
        // The limit is the measured width of "Last 35 Training Days"; the ink of the result is
        // then checked with the real font.
        const std::string row =
            shell::one_line(date, platform::Font::text,
                            shell::text_width(platform::Font::text, "Last 35 Training Days"));
        // An empty row would leave ink_box() nothing to draw.
        ASSERT_FALSE(row.empty());
        const Box drawn = ink_box("font_text", row, 230, 480);
        EXPECT_GE(drawn.x0, 0);
        EXPECT_LT(drawn.x1, reps_column.x0 - 20);
    }
}

// Contrast is measured on the bar's real pixels and not on palette colours, as the percentage may
// lie over the filled part, the empty part or the border between them.
TEST_F(AssetsTest, PercentageReadsWhiteOnEveryBar) {
    const std::pair<const char*, const char*> bars[] = {
        {"progress_bar_1", "0 %"}, {"progress_bar_2", "33 %"}, {"progress_bar_3", "66 %"}};
    const double white = luminance(255, 255, 255);
    for (const auto& [name, percent] : bars) {
        SCOPED_TRACE(name);
        const Box bar = image_box(name, 320, 450);
        const Box text = ink_box("font_heading", percent, 320, 430);
        // Fatal, because the loops below turn the text's box into pixel positions in the bar's
        // picture and would leave it if the text stuck out.
        ASSERT_TRUE(text.inside(bar)) << text << " off the bar " << bar;
        SurfacePtr loaded(IMG_Load(image_path(name, 0).c_str()), &SDL_FreeSurface);
        ASSERT_NE(loaded, nullptr);
        SurfacePtr png(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0),
                       &SDL_FreeSurface);
        // The highest possible ratio, so the first pixel checked can lower it.
        double worst = 21;
        // Two pixels per unit; every pixel under the text must be dark enough for white.
        for (int py = int(2 * (text.y0 - bar.y0)); py < int(2 * (text.y1 - bar.y0)); ++py) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(png->pixels) + py * png->pitch);
            for (int px = int(2 * (text.x0 - bar.x0)); px < int(2 * (text.x1 - bar.x0)); ++px) {
                const Uint32 p = row[px];
                // A see-through pixel would take on the colour behind it, and the contrast worked
                // out from its own colour would mean nothing.
                ASSERT_EQ(p >> 24, 255u) << "see-through under the text at " << px << "," << py;
                worst = std::min(
                    worst, contrast(white, luminance((p >> 16) & 255, (p >> 8) & 255, p & 255)));
            }
        }
        // The worst pixel decides, not the average, so one bright spot under the text fails the
        // bar.
        EXPECT_GE(worst, 4.5);
    }
}

// Every text colour on what it stands on, in both themes: 4.5:1 for body text, 3:1 for large text
// (the button labels, the bar's percentage), and the focus ring 3:1 against what it surrounds.
TEST(AssetsPalette, EveryTextAndTheFocusRingReachWcagContrastInBothThemes) {
    constexpr double body = 4.5;
    constexpr double large = 3;
    // need is the smallest contrast ratio allowed between the two palette names.
    struct Pair {
        const char* fore;
        const char* back;
        double need;
    };
    const Pair texts[] = {
        {"ink", "background", body},
        {"ink", "surface", body},  // the option rows, the record's cards
        {"ink", "placeholder", body},
        {"on_surface", "surface", body},  // the tutorial's cues, the light buttons' labels
        {"on_primary", "primary", large},
        {"on_accent", "accent", large},
        {"on_danger", "danger", large},
        {"on_info", "info", large},
        {"bar_text", "bar_track", large},
        {"bar_text", "bar_fill", large},
        {"card_text", "card", body},
        {"card_text", "entry", body},
        {"card_text", "selection", body},
        {"card_text", "card_button", body},
        {"on_card_primary", "card_primary", body},
        {"icon", "surface", large},
        {"card_focus", "card", large},
        {"focus_outer", "background", large},
    };
    for (const std::string theme : {"light", "dark"}) {
        const auto colours = read_palette(theme);
        // A name missing from the palette is reported and gives 0, below any ratio asked for. The
        // early return also keeps at() from throwing, so the remaining pairs are still checked.
        const auto ratio = [&](const char* a, const char* b) {
            EXPECT_TRUE(colours.count(a) && colours.count(b)) << theme << ": " << a << ", " << b;
            if (!colours.count(a) || !colours.count(b)) {
                return 0.0;
            }
            const auto& x = colours.at(a);
            const auto& y = colours.at(b);
            return contrast(luminance(x[0], x[1], x[2]), luminance(y[0], y[1], y[2]));
        };
        for (const Pair& p : texts) {
            EXPECT_GE(ratio(p.fore, p.back), p.need) << theme << ": " << p.fore << " on " << p.back;
        }
        // On a button, one of the ring's two bands stands out.
        for (const char* fill : {"surface", "primary", "accent", "danger", "info"}) {
            // The larger ratio counts: bands of 1.5 and 6 against the fill pass, since the second
            // can be seen.
            EXPECT_GE(std::max(ratio("focus_outer", fill), ratio("focus_inner", fill)), large)
                << theme << ": the focus ring on " << fill;
        }
    }
    // The light theme is the one the screens always had.
    const auto light = read_palette("light");
    // Exact values, so a change to these light colours fails here even when the contrast is still
    // sufficient.
    EXPECT_EQ(light.at("ink"), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(light.at("bar_text"), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(light.at("background"), (std::vector<int>{243, 245, 247}));
}

// Works out the click's length from its byte count and its loudness from the largest sample.
TEST(AssetsSound, ClickIsShortAndAudible) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV((asset_dir + "/sounds/click.wav").c_str(), &spec, &buffer, &length),
              nullptr)
        << SDL_GetError();
    // A frame is one sample for each channel: 16-bit mono takes 2 bytes, 16-bit stereo 4.
    const double frame_bytes = SDL_AUDIO_BITSIZE(spec.format) / 8.0 * spec.channels;
    // 1764 bytes of 16-bit mono at 44100 Hz are 882 frames, or 20 ms.
    const double ms = 1000.0 * length / frame_bytes / spec.freq;
    int peak = 0;
    // The bytes are read as 16-bit samples just when that is their format. Otherwise peak stays 0,
    // and the format expectation below tells why.
    if (spec.format == AUDIO_S16LSB) {
        const auto* samples = reinterpret_cast<const Sint16*>(buffer);
        for (Uint32 i = 0; i < length / 2; ++i) {
            peak = std::max(peak, std::abs(int(samples[i])));
        }
    }
    // SDL_LoadWAV allocated the buffer and it must go back through SDL_FreeWAV. The checks after
    // this use numbers already taken from it.
    SDL_FreeWAV(buffer);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    EXPECT_GT(ms, 5);
    EXPECT_LT(ms, 60);
    // Heard, yet soft: well under full scale.
    EXPECT_GT(peak, 32767 / 20);
    // With integer division the two bounds admit a peak from 1639 to 16382.
    EXPECT_LT(peak, 32767 / 2);
}

// A decoded sound kept as plain integers, independent of SDL's buffer.
struct Wav {
    int rate = 0;
    int channels = 0;
    std::vector<int> samples;
    // Counts one sample per moment and so is right for mono; interleaved stereo would come out
    // twice as long.
    double seconds() const { return double(samples.size()) / rate; }
    // Sign changes a second over [from, to) seconds: twice the pitch of a plain tone.
    double crossings(double from, double to) const {
        const auto a = std::size_t(from * rate);
        // The end is held to the samples there are, so a window may reach past the end of the
        // sound.
        const auto b = std::min(samples.size(), std::size_t(to * rate));
        int n = 0;
        for (std::size_t i = a + 1; i < b; ++i) {
            // Zero counts as positive, so a wave that touches zero from above and turns back adds
            // nothing.
            n += (samples[i - 1] < 0) != (samples[i] < 0);
        }
        // Divides by the length of the window really scanned, after clamping. A 440 Hz tone gives
        // about 880.
        return n / (double(b - a) / rate);
    }
};

// Returns a value, so it cannot use the fatal ASSERT macros, which need a void function. A file
// that does not load is recorded as a failure and gives an empty Wav; callers assert that samples
// is not empty before they go on.
Wav load_s16(const std::string& name) {
    Wav wav;
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV((asset_dir + "/sounds/" + name).c_str(), &spec, &buffer, &length) == nullptr) {
        ADD_FAILURE() << name << ": " << SDL_GetError();
        return wav;
    }
    EXPECT_EQ(spec.format, AUDIO_S16LSB) << name;
    wav.rate = spec.freq;
    wav.channels = spec.channels;
    const auto* s = reinterpret_cast<const Sint16*>(buffer);
    // length is in bytes, two to a sample. The samples are copied out before the buffer is freed.
    wav.samples.assign(s, s + length / 2);
    SDL_FreeWAV(buffer);
    return wav;
}

// Holds the cues to one set of limits, apart from the length, which has its own range for each
// file.
TEST(AssetsSound, CuesAreSmallSoftAndEndAtSilence) {
    struct Want {
        const char* name;
        double min_s, max_s;
    };
    for (const Want& want : {Want{"chime.wav", 0.2, 0.8}, Want{"tick.wav", 0.02, 0.1},
                             Want{"rest-end.wav", 0.3, 1.0}, Want{"finish.wav", 0.5, 1.5}}) {
        SCOPED_TRACE(want.name);
        const Wav wav = load_s16(want.name);
        ASSERT_FALSE(wav.samples.empty());
        EXPECT_EQ(wav.channels, 1);
        EXPECT_GE(wav.seconds(), want.min_s);
        EXPECT_LE(wav.seconds(), want.max_s);
        // Two bytes a sample against 32 KiB, so at most 16384 samples.
        EXPECT_LE(wav.samples.size() * 2, 32u * 1024);
        int peak = 0;
        for (int v : wav.samples) {
            peak = std::max(peak, std::abs(v));
        }
        // Heard from the floor, never clipped.
        EXPECT_GT(peak, 32767 / 5);
        // Together with the line above, the peak must lie from 6554 to 24574.
        EXPECT_LT(peak, 32767 * 3 / 4);
        // No pop at either end: it starts and stops at silence, and takes more than its first
        // half millisecond to rise to half its peak.
        EXPECT_LE(std::abs(wav.samples.front()), 64);
        EXPECT_LE(std::abs(wav.samples.back()), 64);
        // rate / 2000 samples make half a millisecond: 22 of them at 44100 Hz.
        for (std::size_t i = 0; i < std::size_t(wav.rate / 2000); ++i) {
            EXPECT_LT(std::abs(wav.samples[i]), peak / 2) << "sample " << i;
        }
    }
}

// Compares pitches through their zero crossings; the factor of two between crossings and pitch
// cancels out in the ratios. The windows differ because the tick may be as short as 0.02 s, while
// the first and last notes of the finish have to be heard apart.
TEST(AssetsSound, TickStandsApartFromTheRestEndAndTheFinishRises) {
    const Wav tick = load_s16("tick.wav");
    const Wav rest_end = load_s16("rest-end.wav");
    const Wav finish = load_s16("finish.wav");
    ASSERT_FALSE(tick.samples.empty() || rest_end.samples.empty() || finish.samples.empty());
    // With a rest end of 0.4 s the tick must stay under 0.1 s.
    EXPECT_LT(tick.seconds() * 4, rest_end.seconds());
    // Higher, and far shorter: heard as a tick, not as a note.
    EXPECT_GT(tick.crossings(0, 0.02), 1.3 * rest_end.crossings(0, 0.1));
    // The arpeggio's last note stands above its first.
    EXPECT_GT(finish.crossings(0.45, 0.6), 1.5 * finish.crossings(0.01, 0.1));
}

}  // namespace

namespace {

// The browser reads the catalogues from these files; they say what the built-in tables say.
TEST(CatalogueFiles, EachLanguagesFileReadsAsItsBuiltInTable) {
    // Notes what translate() gives for the file's English texts, then adds the file as a catalogue
    // and asks again. A difference means that the file and the built-in table have drifted apart.
    // English is passed over, as its texts are the keys.
    for (const lang::Language& l : lang::languages) {
        if (l.code == lang::english) {
            continue;
        }
        SCOPED_TRACE(std::string(l.code));
        // Opened as binary because the texts are parted by zero bytes and must arrive unchanged.
        std::ifstream in(
            std::filesystem::path(BW_ASSET_DIR) / "lang" / (std::string(l.code) + ".cat"),
            std::ios::binary);
        // The extra parentheses keep this from being parsed as the declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        // Every English text with what the built-in table gives for it, before the file's own.
        std::vector<std::pair<std::string, std::string>> builtin;
        // The file is a run of pairs, English then translation, each ended by a zero byte. In
        // "Yes\0Ja\0No\0" the first text ends at 3, the second at 6, and the next pair starts at
        // 7.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\0', at);
            ASSERT_NE(end, std::string::npos);
            const std::string english = text.substr(at, end - at);
            // Copied into strings of their own, so the comparison does not depend on what
            // add_catalogue() changes.
            builtin.emplace_back(english, std::string(lang::translate(l.code, english)));
            at = text.find('\0', end + 1) + 1;
        }
        ASSERT_TRUE(lang::add_catalogue(l.code, text));
        for (const auto& [english, translated] : builtin) {
            EXPECT_EQ(lang::translate(l.code, english), translated) << english;
        }
    }
}

}  // namespace
