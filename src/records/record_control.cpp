#include "records/record_control.h"

#include <array>
#include <span>
#include <stdexcept>

#include "agents/facebook_post_control.h"
#include "lang/catalogue.h"
#include "records/progress_control.h"
#include "save/save_session.h"
#include "save/saved_counts.h"
#include "shell/drawing.h"
#include "shell/runtime.h"
#include "shell/text_width.h"

namespace records {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;
using shell::Rect;
using Action = RecordControl::Action;

constexpr double label_x = shell::layout::label_x;
constexpr double value_x = shell::layout::value_x;
constexpr double row_pitch = 30;
// A day's reps are a few dozen; a hand-edited value with more digits than a total could have is
// left blank rather than run across the page.
constexpr double max_shown_reps = 1e12;

using PageButton = shell::ActionRect<Action>;

// Where each page's buttons are and what they do; controls() adds what each draws, after whose
// image or words it is named.
constexpr PageButton continue_button{lang::mark("Continue"), Rect::rows(800, 900),
                                     Action::continue_on};
constexpr PageButton facebook_button{lang::mark("Share on Facebook"), Rect::rows(700, 800),
                                     Action::facebook_post};

// The page buttons of pages 2 and 3 split their band at x 370; page 4's previous button is
// shorter.
// Above the title, where no button of the page lies: the way to the progress screen.
constexpr platform::Point progress_at{shell::layout::centre_x, 165};
constexpr std::array<PageButton, 4> page1_buttons{{
    continue_button,
    facebook_button,
    {lang::mark("Next"), Rect::rows(600, 699), Action::next},
    {lang::mark("Progress"), Rect::rows(130, 200), Action::progress},
}};
constexpr std::array<PageButton, 4> middle_buttons{{
    continue_button,
    facebook_button,
    {lang::mark("Next"), Rect::box(370, Rect::open, 645, 699), Action::next},
    {lang::mark("Previous"), Rect::box(-Rect::open, 370, 645, 699), Action::previous},
}};
constexpr std::array<PageButton, 3> page4_buttons{{
    continue_button,
    facebook_button,
    {lang::mark("Previous"), Rect::box(-Rect::open, 370, 645, 675), Action::previous},
}};

struct Page {
    // The newest index a page shows is D - newest_offset; it shows `rows` indices from there down.
    long long newest_offset;
    int rows;
    double heading_y;  // "Last 35 Training Days" and "Reps Done"; the first row is 30 below
    std::span<const PageButton> buttons;
    double next_y;
};

const Page& page_of(int page) {
    static const std::array<Page, 4> pages{{
        {1, 5, 450, page1_buttons, 630},
        {6, 10, 330, middle_buttons, 660},
        {16, 10, 330, middle_buttons, 660},
        {26, 10, 330, page4_buttons, 660},
    }};
    return pages.at(static_cast<std::size_t>(page - 1));
}

constexpr double page_button_y = 660;

constexpr std::string_view log_heading = lang::mark("Last 35 Training Days");

// A date row is no wider than its column's heading: any real date text fits, and a hand-edited
// one is cut well clear of the reps column and the page's edge, whatever its letters.
double date_width() {
    static const double width = shell::text_width(Font::text, log_heading);
    return width;
}

void text(Canvas& canvas, double x, double y, std::string_view s) {
    canvas.text(Font::text, {x, y}, Align::centre, Colour::black, s);
}

}  // namespace

RecordControl::RecordControl(shell::Shell& shell, int page) : ControlScreen(shell), page_(page) {
    if (page < first_page || page > last_page) {
        throw std::logic_error("record pages are 1 to 4");
    }
}

shell::ClickOrder RecordControl::click_order() const {
    return page_ == first_page ? shell::ClickOrder::after : shell::ClickOrder::before;
}

void RecordControl::created() {
    arm_guard(0);
    if (page_ == first_page) {
        const save::SaveSession file(shell_.save);
        shell_.globals.total = save::saved_count(save::read_rep_total(file.file()));
        shell_.globals.daysfollowed = save::saved_count(save::read_day_count(file.file()));
    }
}

void RecordControl::act(const Action& action) {
    switch (action) {
        case Action::continue_on:
            shell_.runtime.switch_scene(shell::Scene::start);
            agents::FacebookPostControl::remove_all(shell_.runtime,
                                                    agents::FacebookPostControl::Variant::record);
            break;
        case Action::facebook_post:
            // A page change leaves the agent alone: it is not the page's own.
            shell_.runtime.create<agents::FacebookPostControl>(
                agents::FacebookPostControl::Variant::record);
            break;
        case Action::next: replace_with<RecordControl>(page_ + 1); break;
        case Action::previous: replace_with<RecordControl>(page_ - 1); break;
        case Action::progress: replace_with<ProgressControl>(); break;
    }
}

shell::ControlList<Action> RecordControl::controls() const {
    const Page& page = page_of(page_);
    shell::ControlList<Action> list;
    // The page has always drawn its words before its images, and Previous before Next: the layers
    // keep that order whatever the order of the tests.
    for (const PageButton& b : page.buttons) {
        shell::Control<Action>& c = list.add(b.name, b.hit, b.action);
        switch (b.action) {
            case Action::continue_on:
                c.drawn("continue", {shell::layout::centre_x, 850}).leads_back().on_layer(3);
                break;
            case Action::facebook_post:
                c.drawn("fb", {shell::layout::centre_x, 750}).on_layer(2);
                break;
            case Action::next:
                c.painted([y = page.next_y](Canvas& canvas) {
                     text(canvas, value_x, y, lang::tr("Next >>>"));
                 }).on_layer(1);
                break;
            case Action::previous:
                c.painted([](Canvas& canvas) {
                     text(canvas, label_x, page_button_y, lang::tr("<<< Previous"));
                 }).on_layer(0);
                break;
            // Drawn with the totals, above the title, before the rest of the page.
            case Action::progress: c.pictured_by("progress", progress_at); break;
        }
    }
    return list;
}

shell::ScreenDescription RecordControl::description() const {
    shell::ScreenDescription d = ControlScreen::description();
    d.summary = lang::fill(lang::tr("Record, page {1} of {2}"),
                           {std::to_string(page_), std::to_string(last_page)});
    return d;
}

void RecordControl::drawn(Canvas& canvas) const {
    const Page& page = page_of(page_);
    canvas.text(Font::title, shell::layout::title_at, Align::centre, Colour::black,
                lang::tr("Record"));
    if (page_ == first_page) {
        canvas.image("progress", 0, progress_at);
        draw_totals(canvas);
    }
    text(canvas, label_x, page.heading_y, lang::tr(log_heading));
    text(canvas, value_x, page.heading_y, lang::tr("Reps Done"));
    draw_log(canvas);
    ControlScreen::drawn(canvas);
}

void RecordControl::draw_totals(Canvas& canvas) const {
    const shell::AppGlobals& g = shell_.globals;
    text(canvas, label_x, 330, lang::tr("Total Number of Reps Done"));
    text(canvas, value_x, 330, shell::whole(g.total));
    text(canvas, label_x, 360, lang::tr("Total Number of Training Days"));
    text(canvas, value_x, 360, shell::whole(g.daysfollowed));
    text(canvas, label_x, 390, lang::tr("Next Training Day"));
    text(canvas, value_x, 390, shell::date_text(shell_.platform.clock.local_date(g.nextworkout)));
}

// Straight from the save file, so the rows always show what it holds; the file is parsed once and
// kept in memory, so a long log costs no more per frame than a short one.
void RecordControl::draw_log(Canvas& canvas) const {
    const Page& page = page_of(page_);
    const long long days = shell_.globals.daysfollowed;
    const long long newest = days - page.newest_offset;
    const save::SaveSession file(shell_.save);
    for (int row = 0; row < page.rows; ++row) {
        const long long index = newest - row;
        if (index < 0) {
            break;
        }
        const double y = page.heading_y + row_pitch * (row + 1);
        if (const std::string date = file.log_date(index); date != save::keys::no_date) {
            text(canvas, label_x, y, shell::one_line(date, Font::text, date_width()));
        }
        if (const double reps = file.log_reps(index); reps > 0 && reps <= max_shown_reps) {
            text(canvas, value_x, y, shell::whole(reps));
        }
    }
}

}  // namespace records
