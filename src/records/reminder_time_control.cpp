/*
 * Lets the user choose between reminders after each workout and reminders at a set time on chosen
 * weekdays. The control holds no copy of the choice: act and controls each read it through
 * shell::chosen_reminder_time, where an empty optional means after each workout. act alters a
 * local copy, stores it and then books the reminder again, in that order, since the booking calls
 * are not handed the choice. controls builds the list from the stored choice, so the arrows and
 * day cells exist only while a time is set.
 */
#include "records/reminder_time_control.h"

#include <array>
#include <optional>
#include <string>

#include "lang/catalogue.h"
#include "records/options_control.h"
#include "save/reminder_time.h"
#include "shell/drawing.h"
#include "shell/reminder_booking.h"
#include "shell/runtime.h"

namespace records {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;
using shell::Rect;
using Kind = ReminderTimeAction::Kind;

constexpr double centre_x = shell::layout::centre_x;
constexpr double heading_y = 296;
constexpr double after_y = 360;
constexpr double at_time_y = 410;
// The two rows lie 50 apart, so boxes 46 high (337 to 383 and 387 to 433) leave a gap of 4 and
// never overlap.
constexpr double row_half = 23;
constexpr double row_left = 40;
constexpr double row_right = 600;
constexpr double label_x = 70;
constexpr double time_y = 480;
constexpr double arrow_dx = 130;
constexpr double arrow_half = 24;
constexpr double days_y = 550;
// Cells 54 wide at a pitch of 64 leave 10 between neighbours.
constexpr double day_pitch = 64;
constexpr double day_half_width = 27;
constexpr double day_half_height = 18;
constexpr double digit_drop = 13;
// Which picture of day_cell is drawn: 0 for a day that is off, 1 for one that is on.
constexpr int plain_cell = 0;
constexpr int chosen_cell = 1;
constexpr double next_y = 610;
// A press moves the time by half an hour.
constexpr int step_minutes = 30;
// Minutes from midnight: 1080, which is 18:00.
constexpr int default_minutes = 18 * 60;

constexpr shell::Button back = shell::Button::band(800, "back");

// Monday first, the same order as the days of save::ReminderTime and the day number an action
// carries.
constexpr std::array<std::string_view, 7> weekday_names{
    lang::mark("Monday"), lang::mark("Tuesday"),  lang::mark("Wednesday"), lang::mark("Thursday"),
    lang::mark("Friday"), lang::mark("Saturday"), lang::mark("Sunday"),
};

// The initials of the weekdays, Monday first, as the progress screen's calendar heads them.
std::array<std::string, 7> initials() {
    const std::string_view all = lang::tr("M T W T F S S");
    std::array<std::string, 7> out;
    std::size_t at = 0;
    for (std::string& initial : out) {
        // At the last initial find returns npos, which min turns into the end of the text.
        // Clamping at as well keeps substr within range: a translation with only five initials
        // leaves the last two empty instead of throwing.
        const std::size_t space = std::min(all.find(' ', at), all.size());
        initial = std::string(all.substr(at, space - at));
        at = std::min(space + 1, all.size());
    }
    return out;
}

void row(shell::ControlList<ReminderTimeAction>& list, std::string_view name, double y,
         ReminderTimeAction action, bool chosen) {
    // Both rows join choice group 1, so they act as alternatives. The name serves untranslated as
    // the control's name and is translated when painted.
    list.add(name, Rect::box(row_left, row_right, y - row_half, y + row_half), action)
        .drawn("option_row", {centre_x, y})
        .as_choice(1, chosen)
        .painted([name, y, chosen](shell::Canvas& canvas) {
            canvas.text(Font::heading, {label_x, y - 19}, Align::left, Colour::black,
                        lang::tr(name));
            // Picture 0 is the chosen state here, the reverse of the day cells.
            canvas.image("switch", chosen ? 0 : 1, {540, y});
        });
}

}  // namespace

void ReminderTimeControl::created() {
    arm_guard(0);
}

void ReminderTimeControl::act(const Action& action) {
    std::optional<save::ReminderTime> choice = shell::chosen_reminder_time(shell_);
    switch (action.kind) {
        case Kind::back: replace_with<OptionsControl>(); return;
        case Kind::after_workouts:
            // Already in this mode: leaving here avoids storing and booking again for no change.
            if (!choice) {
                return;
            }
            choice.reset();
            break;
        case Kind::at_a_time:
            // Pressing the row that is already chosen must not put the user's time and days back
            // to the defaults.
            if (choice) {
                return;
            }
            choice =
                save::ReminderTime{default_minutes, {true, true, true, true, true, true, true}};
            break;
        case Kind::earlier:
        case Kind::later:
            // A time can only be moved if one is set; the same guard stands before a day is
            // switched.
            if (!choice) {
                return;
            }
            // Wraps round midnight. The added day keeps the sum from going negative, as % in C++
            // takes the sign of its left side: earlier from 0 gives (0 - 30 + 1440) % 1440 = 1410,
            // or 23:30, and later from 1410 gives 2880 % 1440 = 0.
            choice->minutes =
                (choice->minutes + (action.kind == Kind::later ? step_minutes : -step_minutes) +
                 save::minutes_per_day) %
                save::minutes_per_day;
            break;
        case Kind::day:
            if (!choice) {
                return;
            }
            // All seven days may be switched off; the set time then stays chosen and controls
            // shows a line saying that no reminder comes.
            choice->days.at(static_cast<std::size_t>(action.day)) =
                !choice->days.at(static_cast<std::size_t>(action.day));
            break;
    }
    // Reached only when something changed. Storing comes before booking, so that a booking that
    // reads the choice finds the new one.
    shell::choose_reminder_time(shell_, choice);
    if (choice) {
        shell::book_reminder(shell_, shell_.platform.clock.now(), false);
    } else {
        shell::book_reminder_after_last_workout(shell_, shell_.platform.clock.now());
    }
}

shell::ControlList<ReminderTimeAction> ReminderTimeControl::controls() const {
    shell::ControlList<Action> list;
    const std::optional<save::ReminderTime> choice = shell::chosen_reminder_time(shell_);
    row(list, lang::mark("After each workout"), after_y, {Kind::after_workouts}, !choice);
    row(list, lang::mark("At a set time"), at_time_y, {Kind::at_a_time}, choice.has_value());
    if (choice) {
        list.add(lang::mark("Earlier"),
                 Rect::box(centre_x - arrow_dx - arrow_half, centre_x - arrow_dx + arrow_half,
                           time_y - arrow_half, time_y + arrow_half),
                 {Kind::earlier})
            .drawn("month_previous", {centre_x - arrow_dx, time_y});
        // The text is made now and captured by value, because choice is a local that is gone when
        // the painter runs.
        list.paint([time = save::time_text(choice->minutes)](shell::Canvas& canvas) {
            canvas.text(Font::heading, {centre_x, time_y - 19}, Align::centre, Colour::black, time);
        });
        list.add(lang::mark("Later"),
                 Rect::box(centre_x + arrow_dx - arrow_half, centre_x + arrow_dx + arrow_half,
                           time_y - arrow_half, time_y + arrow_half),
                 {Kind::later})
            .drawn("month_next", {centre_x + arrow_dx, time_y});
        const std::array<std::string, 7> letters = initials();
        for (int d = 0; d < 7; ++d) {
            // Thursday (d = 3) sits at the centre, Monday 192 to its left and Sunday 192 to its
            // right.
            const double x = centre_x + (d - 3) * day_pitch;
            const bool on = choice->days.at(static_cast<std::size_t>(d));
            list.add(weekday_names.at(static_cast<std::size_t>(d)),
                     Rect::box(x - day_half_width, x + day_half_width, days_y - day_half_height,
                               days_y + day_half_height),
                     {Kind::day, d})
                .drawn("day_cell", {x, days_y}, on ? chosen_cell : plain_cell)
                .as_switch(on)
                .painted([x, on,
                          letter = letters.at(static_cast<std::size_t>(d))](shell::Canvas& canvas) {
                    canvas.text(Font::text, {x, days_y - digit_drop}, Align::centre,
                                on ? Colour::white : Colour::black, letter);
                });
        }
        if (!choice->any_day()) {
            list.paint([](shell::Canvas& canvas) {
                canvas.text(Font::text, {centre_x, next_y}, Align::centre, Colour::black,
                            lang::tr("No day is chosen: no reminder comes."));
            });
        }
    } else {
        list.paint([](shell::Canvas& canvas) {
            canvas.text(Font::text, {centre_x, time_y - 13}, Align::centre, Colour::black,
                        lang::tr("Two days after each workout, at its time."));
        });
    }
    list.add(lang::mark("Back"), back, {Kind::back}).leads_back();
    return list;
}

shell::ScreenDescription ReminderTimeControl::description() const {
    // Keeps what the base class describes and replaces only the summary.
    shell::ScreenDescription d = ControlScreen::description();
    d.summary = lang::tr("When reminders come");
    return d;
}

void ReminderTimeControl::drawn(shell::Canvas& canvas) const {
    shell::draw_title_header(canvas, shell_.globals);
    canvas.text(Font::heading, {centre_x, heading_y - 19}, Align::centre, Colour::black,
                lang::tr("When reminders come"));
    // The base call comes last, as on the record page, after the screen's own header and heading
    // are drawn.
    ControlScreen::drawn(canvas);
}

}  // namespace records
