/*
 * Asks whether to try again when the record cannot be read, and repeats the question until a try
 * succeeds or the user declines. tell_record_unavailable opens the card only if a first read
 * fails; a successful retry removes it and restarts the runtime.
 */
#include "records/record_unavailable_control.h"
#include "lang/catalogue.h"

#include <string>

#include "lang/error_reason.h"

namespace records {

void RecordUnavailableControl::created() {
    ask();
}

void RecordUnavailableControl::ask() {
    save::SaveFile& save = shell_.save;
    question_ = shell_.platform.dialogs.ask_yes_no(
        lang::fill(
            lang::tr("Your training record cannot be read just now ({1}).\nIt stays as it is "
                     "in\n{2}\nand nothing is saved over it until it can be read."),
            {lang::error_reason(save.read_failure()), save.path().string()}),
        lang::tr("Try again"), lang::tr("Not now"));
}

void RecordUnavailableControl::dialog_answered(const shell::DialogAnswer& answer) {
    if (answer.id != question_) {
        return;
    }
    if (!answer.confirmed) {
        remove_self();
        return;
    }
    save::SaveFile& save = shell_.save;
    // Without forgetting first, open could go by the earlier attempt instead of reading the file
    // again.
    save.forget();
    save.open();
    const bool still = static_cast<bool>(save.read_failure());
    save.close();
    if (still) {
        // The card stays and asks anew; question_ takes the new id, so the next answer is matched.
        ask();
        return;
    }
    remove_self();
    // Every screen reads the record afresh, as after a restore.
    shell_.runtime.restart();
}

void tell_record_unavailable(shell::Runtime& runtime) {
    save::SaveFile& save = runtime.shell().save;
    save.open();
    // The outcome is copied before close, and the card is created with the file closed.
    const bool unavailable = static_cast<bool>(save.read_failure());
    save.close();
    if (unavailable) {
        runtime.create_persistent<RecordUnavailableControl>();
    }
}

}  // namespace records
