/*
 * Shows training history as a streak, a month calendar and a bar chart, and gives the same figures
 * as sentences for the screen's description. The log and the comfort ratings are read once, when
 * the screen is created; drawing and describing both begin by bringing the figures that depend on
 * today up to date, so the two agree. Presses change just the month and year on show, which the
 * calendar and its sentence read the next time they are built. The tests that decide whether an
 * arrow is drawn also decide whether it is described and whether a press on it does anything.
 * Dates are handled as day numbers, and turned into day, month and year where they are shown or
 * compared by month.
 */
#include "records/progress_control.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "lang/catalogue.h"
#include "records/record_control.h"
#include "save/save_keys.h"
#include "save/save_session.h"
#include "shell/comfort.h"
#include "shell/drawing.h"
#include "shell/image_catalogue.h"
#include "shell/runtime.h"

namespace records {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;
using shell::Rect;
using Action = ProgressControl::Action;

constexpr double centre_x = shell::layout::centre_x;

// The lines under the title; below them, a text line at y 370 is kept free for one more.
constexpr double streak_y = 296;
constexpr double week_y = 340;
// This line is filled only when comfort_ is set; otherwise the space stays blank and nothing below
// moves up.
constexpr double comfort_y = 370;

// The calendar: its month between two arrows, the weekday initials, then up to six weeks.
constexpr double month_y = 404;
constexpr double arrow_y = 416;
constexpr double arrow_dx = 200;
constexpr double arrow_half = 24;
constexpr double initials_y = 442;
constexpr double first_row_y = 485;  // the centre of the first week's cells
// Six rows end at 485 + 5 * 30 = 635, which leaves the chart heading at 656 clear. A larger pitch
// has to keep that gap.
constexpr double row_pitch = 30;
// Seven columns reach 3 * 54 = 162 to either side of the centre, inside the month arrows at 200.
constexpr double column_pitch = 54;
constexpr double digit_drop = 13;  // a day's number stands this far above its cell's centre
// These values add up to the frame of the day_cell image: 0 plain, 1 trained, 2 today, 3 today and
// trained. The image's frames have to keep this order.
constexpr int plain_cell = 0;
constexpr int trained_cell = 1;
constexpr int today_cell = 2;  // + trained_cell when today was trained

// The chart: its heading, then the bars of twelve weeks on one axis with the highest week's reps
// at the top of the scale and 0 at the bottom, and every third week's first day under its bar.
constexpr double chart_heading_y = 656;
constexpr double baseline_y = 772;
// The height of the tallest bar. draw_chart puts the centre of a bar's frame half of this above
// the baseline, so it has to follow the frame count and step of the picture.
constexpr double bar_room = shell::week_bar_frame_count * shell::week_bar_step;
constexpr double first_bar_x = 140;
constexpr double bar_pitch = 40;
constexpr double scale_x = 70;
constexpr double scale_top_y = 676;
constexpr double scale_zero_y = 758;
constexpr double week_label_y = 776;
// Counted back from the newest bar: with twelve weeks, bars 2, 5, 8 and 11 get a date, and bar 11
// is the current week.
constexpr int labelled_every = 3;

using ProgressButton = shell::ActionButton<Action>;
// drawn and draw_calendar pick these by position (0 back, 1 previous, 2 next), so a change of
// order here has to be made there too. The names are only marked here and are translated when
// used, because the table is built at compile time.
constexpr std::array<ProgressButton, 3> buttons{{
    {lang::mark("Back"), shell::Button::band(800, "back"), Action::back},
    {lang::mark("Previous month"),
     {Rect::box(centre_x - arrow_dx - arrow_half, centre_x - arrow_dx + arrow_half,
                arrow_y - arrow_half, arrow_y + arrow_half),
      "month_previous",
      {centre_x - arrow_dx, arrow_y}},
     Action::previous_month},
    {lang::mark("Next month"),
     {Rect::box(centre_x + arrow_dx - arrow_half, centre_x + arrow_dx + arrow_half,
                arrow_y - arrow_half, arrow_y + arrow_half),
      "month_next",
      {centre_x + arrow_dx, arrow_y}},
     Action::next_month},
}};

// A month with its year, as a calendar heads it; and a day with its month, as a date is said.
constexpr std::array<std::string_view, 12> month_headings{
    lang::mark("January {1}"), lang::mark("February {1}"), lang::mark("March {1}"),
    lang::mark("April {1}"),   lang::mark("May {1}"),      lang::mark("June {1}"),
    lang::mark("July {1}"),    lang::mark("August {1}"),   lang::mark("September {1}"),
    lang::mark("October {1}"), lang::mark("November {1}"), lang::mark("December {1}"),
};
constexpr std::array<std::string_view, 12> day_of_month{
    lang::mark("{1} January"), lang::mark("{1} February"), lang::mark("{1} March"),
    lang::mark("{1} April"),   lang::mark("{1} May"),      lang::mark("{1} June"),
    lang::mark("{1} July"),    lang::mark("{1} August"),   lang::mark("{1} September"),
    lang::mark("{1} October"), lang::mark("{1} November"), lang::mark("{1} December"),
};

// month runs from 1 to 12; at() throws for anything else instead of reading outside the table.
std::string month_heading(int year, int month) {
    return lang::fill(lang::tr(month_headings.at(static_cast<std::size_t>(month - 1))),
                      {std::to_string(year)});
}

// Leaves out the year, which is enough for the chart sentence, as its weeks reach back less than a
// year.
std::string said_date(long long day) {
    const progress::CalendarDate d = progress::date_of(day);
    return lang::fill(lang::tr(day_of_month.at(static_cast<std::size_t>(d.month - 1))),
                      {std::to_string(d.day)});
}

// The initials of the weekdays, Monday first, split at the spaces of their translation.
std::array<std::string, 7> weekday_initials() {
    // TRANSLATORS: the initials of the weekdays from Monday to Sunday, one space between them, as a
    // calendar heads its columns.
    const std::string_view all = lang::tr("M T W T F S S");
    std::array<std::string, 7> out;
    std::size_t at = 0;
    for (std::string& initial : out) {
        // With no space left, find gives npos and min turns it into the end of the text, so the
        // last initial takes the rest. A translation with too few parts leaves the remaining
        // initials empty, since at stays at the end and substr accepts that position. Splitting at
        // spaces, not by byte, lets an initial be longer than one byte.
        const std::size_t space = std::min(all.find(' ', at), all.size());
        initial = std::string(all.substr(at, space - at));
        at = std::min(space + 1, all.size());
    }
    return out;
}

// Numbers months in one unbroken sequence, so that comparing two works across a new year: December
// 2023 is 24287 and January 2024 is 24288.
int month_index(int year, int month) {
    return year * 12 + month - 1;
}

void text(Canvas& canvas, Font font, double x, double y, std::string_view s,
          Colour colour = Colour::black) {
    canvas.text(font, {x, y}, Align::centre, colour, s);
}

// The day log as stored: every entry under a log index of `Date`, with its planned reps.
std::vector<progress::LoggedDay> read_log(const save::SaveSession& file) {
    std::vector<progress::LoggedDay> log;
    for (const std::string& key : file.file().keys(save::keys::date_section)) {
        // Only keys made wholly of digits are log indexes; other keys in the section are passed
        // over.
        if (key.empty() ||
            !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        // The date and the reps of an entry sit in two sections under the same key. An entry
        // without reps is still logged with 0, so its day can count as trained. The date is kept
        // as text here; training_of drops those that do not parse.
        log.push_back({file.file().read_text(save::keys::date_section, key, save::keys::no_date),
                       file.file().read_number(save::keys::dailytotal_section, key, 0)});
    }
    return log;
}

}  // namespace

// The order matters: follow_today needs training_ and first_day_ to work out the streak and the
// weeks, and the month to open on comes from the today_ it sets.
void ProgressControl::created() {
    arm_guard(0);
    first_day_ = progress::week_start_of_language(lang::current());
    {
        // The session lasts just for this block, so it has ended before the comfort log is read.
        const save::SaveSession file(shell_.save);
        training_ = progress::training_of(read_log(file));
    }
    if (shell::comfort_on(shell_)) {
        ratings_ = save::rating_by_day(shell::comfort_log(shell_).ratings());
        // Settled once here, so that drawn and description agree on whether the comfort line is
        // there.
        comfort_ = !ratings_.empty();
    }
    follow_today();
    const progress::CalendarDate today = progress::date_of(today_);
    month_ = today.month;
    year_ = today.year;
}

// Const because drawn and description call it, which is why the fields it sets are mutable. It
// leaves the shown month alone: when midnight starts a new month, the calendar stays where it was
// and the next arrow appears.
void ProgressControl::follow_today() const {
    const platform::Clock& clock = shell_.platform.clock;
    const long long today = progress::day_number(clock.local_date(clock.now()));
    // today_ starts at 0, so the second test makes the first call do the work even if the clock
    // itself gives day 0.
    if (today == today_ && today_ != 0) {
        return;
    }
    today_ = today;
    streak_ = progress::streak_of(training_, today_, first_day_);
    weeks_ = progress::weekly_reps(training_, today_, first_day_);
}

bool ProgressControl::has_previous_month() const {
    // The days are in ascending order, so the front is the earliest. An empty log, or one that
    // starts after today, falls back to today, so there is nothing earlier to page to.
    const long long first =
        training_.days.empty() ? today_ : std::min(training_.days.front(), today_);
    const progress::CalendarDate d = progress::date_of(first);
    return month_index(year_, month_) > month_index(d.year, d.month);
}

// The current month is the last one that can be reached, even when the log holds later days.
bool ProgressControl::has_next_month() const {
    const progress::CalendarDate d = progress::date_of(today_);
    return month_index(year_, month_) < month_index(d.year, d.month);
}

void ProgressControl::pressed(Point at) {
    press_buttons(buttons, at, [this](Action a) {
        switch (a) {
            case Action::back: replace_with<RecordControl>(); return;
            case Action::previous_month:
                if (has_previous_month()) {
                    // The year is changed by looking at the month already moved: a step back gives
                    // 12 only from January, so January 2024 becomes December 2023. Swapping these
                    // two lines would take a year off when leaving December instead.
                    month_ = month_ == 1 ? 12 : month_ - 1;
                    year_ -= month_ == 12 ? 1 : 0;
                }
                return;
            case Action::next_month:
                if (has_next_month()) {
                    // The mirror of the step back: the new month is 1 only after December, so
                    // December 2024 becomes January 2025.
                    month_ = month_ == 12 ? 1 : month_ + 1;
                    year_ += month_ == 1 ? 1 : 0;
                }
                return;
        }
    });
}

std::string ProgressControl::streak_text() const {
    return lang::fill(lang::tr("Streak: {1} weeks"), {std::to_string(streak_.weeks)});
}

std::string ProgressControl::week_text() const {
    return lang::fill(lang::tr("This week: {1} of {2} days"),
                      {std::to_string(streak_.this_week), std::to_string(streak_.target)});
}

std::string ProgressControl::month_text() const {
    const progress::MonthDays trained = progress::trained_in_month(training_, year_, month_);
    return lang::fill(lang::tr("{1}: trained on {2} days"),
                      {month_heading(year_, month_), std::to_string(trained.count())});
}

std::string ProgressControl::chart_text() const {
    std::string values;
    std::size_t highest = 0;
    for (std::size_t k = 0; k < weeks_.size(); ++k) {
        // Weeks are listed oldest first, the order of the bars.
        values += (k == 0 ? "" : ", ") + shell::whole(weeks_.at(k).reps);
        // The latest of equal weeks: the one nearest now.
        if (weeks_.at(k).reps >= weeks_.at(highest).reps) {
            highest = k;
        }
    }
    // With no reps at all the search ends on the newest week with 0, so this one test covers an
    // empty chart.
    if (weeks_.at(highest).reps <= 0) {
        return std::string(lang::tr("Reps per week: none in the last 12 weeks"));
    }
    return lang::fill(
        lang::tr("Reps per week, the last 12 weeks: {1}; the highest {2} in the week "
                 "of {3}"),
        {values, shell::whole(weeks_.at(highest).reps), said_date(weeks_.at(highest).start)});
}

std::string ProgressControl::comfort_text() const {
    if (!comfort_) {
        return {};
    }
    std::string values;
    // A week without a rating still adds a dash, so a value's place in the list tells which week
    // it belongs to.
    for (const std::optional<double>& week :
         progress::weekly_comfort(ratings_, today_, first_day_)) {
        // A half of an even week's median goes up: the back is not made to look better.
        values += (values.empty() ? "" : " · ") +
                  (week ? shell::whole(std::floor(*week + 0.5)) : std::string("–"));
    }
    // TRANSLATORS: how the back felt, each week's middle rating from 0 (no pain) to 10 (worst),
    // the oldest week first; a dash for a week without one.
    return lang::fill(lang::tr("Your back, the last 4 weeks: {1}"), {values});
}

shell::ScreenDescription ProgressControl::description() const {
    follow_today();
    shell::ScreenDescription d;
    for (const ProgressButton& b : buttons) {
        // An arrow that would do nothing is left out, as it is on the canvas.
        if ((b.action == Action::previous_month && !has_previous_month()) ||
            (b.action == Action::next_month && !has_next_month())) {
            continue;
        }
        if (b.action == Action::back) {
            // The size before the push is the index the back button is about to get, so this stays
            // right wherever Back stands in the table.
            d.escape = d.buttons.size();
        }
        d.buttons.push_back(shell::describe(b.name, b.button));
    }
    d.texts = {"Quendra " + shell_.globals.title, streak_text(), week_text()};
    if (comfort_) {
        d.texts.push_back(comfort_text());
    }
    d.texts.push_back(month_text());
    d.texts.push_back(chart_text());
    d.summary = lang::tr("Progress");
    return d;
}

void ProgressControl::drawn(Canvas& canvas) const {
    follow_today();
    shell::draw_title_header(canvas, shell_.globals);
    text(canvas, Font::heading, centre_x, streak_y, streak_text());
    text(canvas, Font::text, centre_x, week_y, week_text());
    if (comfort_) {
        text(canvas, Font::text, centre_x, comfort_y, comfort_text());
    }
    draw_calendar(canvas);
    draw_chart(canvas);
    buttons.at(0).button.draw(canvas);
}

void ProgressControl::draw_calendar(Canvas& canvas) const {
    text(canvas, Font::text, centre_x, month_y, month_heading(year_, month_));
    if (has_previous_month()) {
        buttons.at(1).button.draw(canvas);
    }
    if (has_next_month()) {
        buttons.at(2).button.draw(canvas);
    }
    const std::array<std::string, 7> initials = weekday_initials();
    const int first = static_cast<int>(first_day_);
    // Column 3 is the middle one and falls on centre_x.
    const auto column_x = [](int column) { return centre_x + (column - 3) * column_pitch; };
    for (int column = 0; column < 7; ++column) {
        // The initials are stored from Monday, so the first day shifts them round: with a first
        // day of 6, column 0 shows initial 6 and column 1 wraps to initial 0.
        text(canvas, Font::text, column_x(column), initials_y,
             initials.at(static_cast<std::size_t>((first + column) % 7)));
    }
    const long long first_of_month = progress::day_number({1, month_, year_});
    // The grid begins at the start of the week that holds the 1st, often in the month before. If
    // the 1st is two days into its week, it gets offset 2 (row 0, column 2), and the 6th gets
    // offset 7 (row 1, column 0). Days of the neighbouring months are not drawn.
    const long long grid_start = progress::week_start(first_of_month, first_day_);
    const progress::MonthDays trained = progress::trained_in_month(training_, year_, month_);
    for (int i = 0; i < trained.length; ++i) {
        const long long day = first_of_month + i;
        const long long offset = day - grid_start;
        const long long row = offset / 7;
        const Point at{column_x(static_cast<int>(offset % 7)),
                       first_row_y + row_pitch * static_cast<double>(row)};
        const bool on = trained.on(i + 1);
        const int frame = (day == today_ ? today_cell : plain_cell) + (on ? trained_cell : 0);
        canvas.image("day_cell", frame, at);
        // White digits go with the trained cell's frames, black ones with the others.
        text(canvas, Font::text, at.x, at.y - digit_drop, std::to_string(i + 1),
             on ? Colour::white : Colour::black);
    }
}

void ProgressControl::draw_chart(Canvas& canvas) const {
    const double axis_width = bar_pitch * progress::chart_weeks;
    // The middle of the bars' slots, not of the screen: twelve slots of 40 run from 120 to 600, so
    // the axis and heading are centred at 360.
    const double chart_x = first_bar_x - bar_pitch / 2 + axis_width / 2;
    text(canvas, Font::text, chart_x, chart_heading_y, lang::tr("Reps per week"));
    double highest = 0;
    for (const progress::WeekReps& w : weeks_) {
        highest = std::max(highest, w.reps);
    }
    canvas.image("chart_axis", 0, {chart_x, baseline_y + 1});
    text(canvas, Font::text, scale_x, scale_zero_y, "0");
    // Without any reps the top of the scale has no number, and just the axis, its 0 and the dates
    // are drawn.
    if (highest > 0) {
        text(canvas, Font::text, scale_x, scale_top_y, shell::whole(highest));
    }
    for (int k = 0; k < progress::chart_weeks; ++k) {
        const progress::WeekReps& w = weeks_.at(static_cast<std::size_t>(k));
        const double x = first_bar_x + bar_pitch * k;
        if (w.reps > 0 && highest > 0) {
            // The bar's height as a share of the highest week, in whole steps. The lower limit of
            // 1 keeps a week with few reps visible where rounding would give 0; the highest week
            // gets the full count. Frames count from 0, hence steps - 1 below.
            const int steps = std::clamp(
                static_cast<int>(std::lround(w.reps / highest * shell::week_bar_frame_count)), 1,
                shell::week_bar_frame_count);
            // Every frame is as tall as the tallest bar, each bar standing on its bottom.
            canvas.image("week_bar", steps - 1, {x, baseline_y - bar_room / 2});
        }
        // Every third week, ending with this one.
        if ((progress::chart_weeks - 1 - k) % labelled_every == 0) {
            const progress::CalendarDate d = progress::date_of(w.start);
            text(canvas, Font::text, x, week_label_y,
                 std::to_string(d.day) + "/" + std::to_string(d.month));
        }
    }
}

}  // namespace records
