/*
 * Links the save file's callbacks to the user and the log, and words what they say. The
 * constructor registers handlers that capture the object; two flags shared by later calls limit
 * each kind of message box to one, while a failed daily copy is logged each time. The destructor
 * takes the handlers off again, so the save file and the platform must outlive the object.
 * store_at_exit() stands apart and reports to a stream.
 */
#include "loop/save_alerts.h"

#include <ostream>

#include "lang/catalogue.h"
#include "lang/error_reason.h"

namespace loop {

SaveAlerts::SaveAlerts(save::SaveFile& save, platform::Platform& platform)
    : save_(save), platform_(platform) {
    save_.on_store_failure([this](const save::StoreFailure& failure) {
        if (!told_store_failure_) {
            // Set before the box is shown, so that another failure reported meanwhile opens no
            // second one.
            told_store_failure_ = true;
            platform_.dialogs.message_box(store_failure_message(failure));
        }
    });
    save_.on_crowded_copies([this](const save::CrowdedCopies& crowded) {
        if (!told_crowded_copies_) {
            told_crowded_copies_ = true;
            platform_.dialogs.message_box(crowded_copies_message(crowded));
        }
    });
    save_.keep_daily_copies(
        [this] { return platform_.clock.local_date(platform_.clock.now()); },
        [this](const save::StoreFailure& failure) {
            platform_.log.write("the day's copy of the record could not be kept as " +
                                failure.path.string() + ": " + failure.error.message());
        });
}

SaveAlerts::~SaveAlerts() {
    // The handlers hold this object's address; left in place, a later store could call into a
    // destroyed object.
    save_.on_store_failure(nullptr);
    save_.on_crowded_copies(nullptr);
    save_.keep_daily_copies(nullptr, nullptr);
}

std::string store_failure_message(const save::StoreFailure& failure) {
    const std::string reason = lang::error_reason(failure.error);
    return lang::fill(lang::tr("Your training record cannot be saved ({1}).\nIt should be in\n{2}"
                               "\nWhile the app stays open it keeps your workouts and tries again "
                               "with each change."),
                      {reason, failure.path.string()});
}

std::string crowded_copies_message(const save::CrowdedCopies& crowded) {
    return lang::fill(lang::tr("Old copies of your training record fill the folder\n{1}\n({2} of "
                               "them). They never stop your record being saved, and only a reset "
                               "removes them: delete those you no longer need."),
                      {crowded.folder.string(), std::to_string(crowded.count)});
}

bool store_at_exit(save::SaveFile& save, std::ostream& err) {
    if (save.flush()) {
        return true;
    }
    // The reason is asked for only after flush() has failed, so it is the error of this last
    // attempt.
    err << "back-workout: the record could not be saved to " << save.path().string() << " ("
        << save.last_error().message() << "); the changes of this run are lost\n";
    return false;
}

}  // namespace loop
