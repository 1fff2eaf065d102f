#pragma once

#include <string_view>

#include "ports/platform.h"
#include "save/record_copies.h"
#include "shell/screen.h"
#include "shell/shell.h"

namespace records {

// The one way a record is put back from text the user holds (a file, a daily copy, a merge): the
// text replaces the record, the old one kept aside, and what was read of the old one is forgotten,
// so the next open reads the new one. Only while no screen can still write the old record.
save::Replaced put_back(shell::Shell& shell, std::string_view text);

// Merges the record in a file the user chose or dropped, on any screen, into theirs. A file that
// cannot be read, is no save file (as the command line's restore checks it) or is the record
// itself is refused with a message, and nothing changes. Otherwise a card asks whether to merge the
// record of its newest date; yes, once the screens are gone, puts the merge in place (the record
// before kept aside as a restore keeps it), every value is read afresh and the record page shows
// the merged record, with a message that says so.
void restore_record(shell::Shell& shell, const platform::ChosenFile& file);

// Asks the question of restore_record and merges on yes. Draws nothing and goes once answered.
class MergeQuestionControl final : public shell::Screen {
public:
    MergeQuestionControl(shell::Shell& shell, platform::ChosenFile file)
        : Screen(shell), file_(std::move(file)) {}

    std::string_view name() const override { return "merge_question"; }
    shell::ClickOrder click_order() const override { return shell::ClickOrder::none; }
    void created() override;
    void dialog_answered(const shell::DialogAnswer& answer) override;

private:
    platform::ChosenFile file_;
    int question_ = 0;
};

}  // namespace records
