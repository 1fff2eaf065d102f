/*
 * Carries a back-pain rating from the end of one workout into the next. The check-in card writes
 * the rating to the comfort log; when a workout starts, offer_comfort_steps reads the log back and
 * may open the flare-up offer. The answer to that offer waits in the options as the hold, which
 * take_hold reads and clears when FeedbackControl handles the workout's rating. The options also
 * remember which day's flare-up was asked about and when the rest line last showed, so neither
 * repeats needlessly.
 */
#include "workout/comfort_controls.h"

#include <string>

#include "base/calendar_date.h"
#include "lang/catalogue.h"
#include "save/options.h"
#include "shell/comfort.h"
#include "shell/drawing.h"
#include "shell/runtime.h"

namespace workout {

namespace {

// TRANSLATORS: the card after a workout; the number pad below it takes 0 to 10.
constexpr std::string_view check_in_prompt =
    lang::mark("How does your back feel?\n0 (no pain) to 10 (worst)");
constexpr std::string_view skip = lang::mark("Skip");
// {1} is filled with the last rated day's number; the 2 is fixed wording and does not follow a
// change to the rule in plan::is_flare.
constexpr std::string_view flare_text = lang::mark(
    "After your last workout your back felt worse: {1} of 10, 2 or more above the week before.\n"
    "Keep the level for this workout instead of moving up?");
constexpr std::string_view keep_level = lang::mark("Keep the level");
constexpr std::string_view go_on = lang::mark("Go on as planned");
constexpr std::string_view rest_line = lang::mark(
    "Your back hurts a lot. A rest day may help; if it goes on, talk with a doctor or "
    "physiotherapist.");
constexpr std::string_view on = "on";

long long today(const shell::Shell& shell) {
    const platform::Clock& clock = shell.platform.clock;
    return base::day_number(clock.local_date(clock.now()));
}

// The options store days in this form and compare them as text, so a changed format would make a
// day already marked look new.
std::string day_key(long long day) {
    return base::iso_date_text(base::date_of_day(day));
}

}  // namespace

std::vector<plan::DayRating> day_ratings(const shell::Shell& shell) {
    std::vector<plan::DayRating> out;
    for (const auto& [day, rating] : save::rating_by_day(shell::comfort_log(shell).ratings())) {
        out.push_back({day, rating});
    }
    return out;
}

void CheckInControl::created() {
    // Through the end screens and a scene switch to the record: the card stays until answered.
    outlive_scene();
    ask();
}

// Asking again replaces question_, so an answer to the earlier dialog no longer matches.
void CheckInControl::ask() {
    question_ = shell_.platform.dialogs.ask_on_scale(lang::tr(check_in_prompt),
                                                     plan::highest_rating, lang::tr(skip));
}

void CheckInControl::dialog_answered(const shell::DialogAnswer& answer) {
    if (answer.id != question_) {
        return;
    }
    if (answer.confirmed && !plan::is_rating(answer.value)) {
        ask();  // a device whose pad knows no scale let a larger number through
        return;
    }
    if (answer.confirmed) {
        const int rating = static_cast<int>(answer.value);
        save::ComfortLog log = shell::comfort_log(shell_);
        // A failed save is logged and not retried: the rest line still follows from the rating,
        // and the card still goes.
        if (!log.rate({today(shell_), shell::comfort_device(shell_), rating,
                       shell_.platform.clock.now()})) {
            shell_.platform.log.write("the comfort rating could not be saved: " +
                                      log.last_error().message());
        }
        suggest_rest(shell_, rating);
    }
    remove_self();
}

void FlareOfferControl::created() {
    question_ = shell_.platform.dialogs.ask_yes_no(
        lang::fill(lang::tr(flare_text), {std::to_string(rating_)}), lang::tr(keep_level),
        lang::tr(go_on));
}

void FlareOfferControl::dialog_answered(const shell::DialogAnswer& answer) {
    if (answer.id != question_) {
        return;
    }
    save::Options& options = shell_.options;
    // Marked on either answer, but not before one, so an offer left unanswered can return at a
    // later start.
    options.set_text(save::option::comfort_flare_asked, day_key(day_));
    // Declining also clears a hold left from a workout that was not rated.
    options.set_text(save::option::comfort_hold, answer.confirmed ? on : "");
    remove_self();
}

void offer_comfort_steps(shell::Shell& shell) {
    if (!shell::comfort_on(shell)) {
        return;
    }
    const std::vector<plan::DayRating> ratings = day_ratings(shell);
    if (ratings.empty()) {
        return;
    }
    // A rating from weeks ago says nothing about this workout.
    const plan::DayRating& last = ratings.back();
    // A rating exactly flare_window_days old still counts.
    if (today(shell) - last.day > plan::flare_window_days) {
        return;
    }
    if (plan::is_flare(ratings, last.day) &&
        shell.options.text(save::option::comfort_flare_asked, "") != day_key(last.day)) {
        shell.runtime.create<FlareOfferControl>(last.day, last.rating);
    }
    // On top, so that it is read first.
    suggest_rest(shell, last.rating);
}

// The mark holds today's date, not the rating's: a high rating on Monday shows the line then, and
// a workout started on Tuesday shows it once more.
void suggest_rest(shell::Shell& shell, int rating) {
    const std::string shown_on = day_key(today(shell));
    if (!plan::suggests_rest(rating) ||
        shell.options.text(save::option::comfort_rest_shown, "") == shown_on) {
        return;
    }
    shell.options.set_text(save::option::comfort_rest_shown, shown_on);
    shell.platform.dialogs.message_box(lang::tr(rest_line));
}

// Reading uses the hold up, so a second call for the same workout returns false.
bool take_hold(shell::Shell& shell) {
    // Off, the check-in leaves even its options file alone.
    if (!shell::comfort_on(shell) || shell.options.text(save::option::comfort_hold, "") != on) {
        return false;
    }
    shell.options.set_text(save::option::comfort_hold, "");
    return true;
}

}  // namespace workout
