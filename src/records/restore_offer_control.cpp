#include "records/restore_offer_control.h"

#include <string>

#include "lang/catalogue.h"
#include "lang/error_reason.h"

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
    if (answer.id != question_) {
        return;
    }
    remove_self();
    if (!answer.confirmed) {
        return;
    }
    if (const std::error_code error = shell_.save.restore_from(copy_.path)) {
        shell_.platform.dialogs.message_box(
            lang::fill(lang::tr(not_restored), {lang::error_reason(error)}));
        return;
    }
    // Every screen reads the record afresh, as after a reset.
    shell_.runtime.restart();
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
