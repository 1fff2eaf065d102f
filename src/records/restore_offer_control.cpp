#include "records/restore_offer_control.h"

#include <string>

namespace records {

namespace {

constexpr std::string_view not_restored =
    "The copy could not be put back (%). Your record is as it was.";

}  // namespace

void RestoreOfferControl::created() {
    question_ = shell_.platform.dialogs.ask_yes_no(
        "Your record could not be read. Restore the copy of " + copy_.date + "?", "Yes", "No");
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
        std::string reason = error.message();
        if (!reason.empty() && reason.front() >= 'A' && reason.front() <= 'Z') {
            reason.front() = static_cast<char>(reason.front() - 'A' + 'a');
        }
        std::string text(not_restored);
        text.replace(text.find('%'), 1, reason);
        shell_.platform.dialogs.message_box(text);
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
