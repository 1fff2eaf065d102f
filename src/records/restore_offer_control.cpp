/*
 * Offers to put a good daily copy in place of a record that cannot be read. offer_restore opens
 * the record just long enough to learn whether it is unreadable, then hands the newest good copy,
 * if there is one, to a persistent screen. That screen asks in a dialog; a yes reads the copy from
 * disk, checks it, puts it over the record and restarts the app.
 */
#include "records/restore_offer_control.h"

#include <string>

#include "base/atomic_file.h"
#include "lang/catalogue.h"
#include "lang/error_reason.h"
#include "records/record_restore.h"
#include "save/device_id.h"
#include "save/save_file.h"

namespace records {

namespace {

constexpr std::string_view not_restored =
    lang::mark("The copy could not be put back ({1}). Your record is as it was.");

}  // namespace

void RestoreOfferControl::created() {
    question_ = shell_.platform.dialogs.ask_yes_no(
        lang::fill(lang::tr("Your record could not be read. Restore the copy of {1}?"),
                   {copy_.date}),
        lang::tr("Yes"), lang::tr("No"));
}

void RestoreOfferControl::dialog_answered(const shell::DialogAnswer& answer) {
    // An answer to another dialog must neither close this screen nor start a restore.
    if (answer.id != question_) {
        return;
    }
    remove_self();
    if (!answer.confirmed) {
        return;
    }
    if (const std::error_code error = put_back_copy()) {
        shell_.platform.dialogs.message_box(
            lang::fill(lang::tr(not_restored), {lang::error_reason(error)}));
        return;
    }
    // Every screen reads the record afresh, as after a reset.
    shell_.runtime.restart();
}

std::error_code RestoreOfferControl::put_back_copy() {
    const base::FileText read = base::read_file(copy_.path, save::SaveFile::max_size);
    if (read.error) {
        return read.error;
    }
    // Checked here although it was picked as good: the file may have changed while the question
    // stood open.
    if (save::record_fault(save::IniDocument::parse(read.text)) != save::RecordFault::none) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    const std::error_code error = put_back(shell_, read.text).error;
    // Only after a success, so a failed restore leaves the id as it was.
    if (!error) {
        // An older copy goes on as another device's (see device_id.h).
        save::renew_device_id(shell_.save.path().parent_path());
    }
    return error;
}

void offer_restore(shell::Runtime& runtime) {
    save::SaveFile& save = runtime.shell().save;
    save.open();
    const bool unreadable = save.unreadable();
    save.close();
    if (!unreadable) {
        return;
    }
    if (std::optional<save::DailyCopy> copy = save::newest_good_copy(save.path())) {
        runtime.create_persistent<RestoreOfferControl>(std::move(*copy));
    }
}

}  // namespace records
