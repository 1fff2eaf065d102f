#pragma once

#include <string_view>

#include "shell/runtime.h"
#include "shell/screen.h"

namespace records {

// Says that the record is there but cannot be read just now, and offers to try again. Nothing is
// stored over it meanwhile (the save file refuses); once a try reads it, every screen reads it
// afresh. Not now leaves the app on an empty record that is never stored. Draws nothing.
class RecordUnavailableControl final : public shell::Screen {
public:
    explicit RecordUnavailableControl(shell::Shell& shell) : Screen(shell) {}

    std::string_view name() const override { return "record_unavailable"; }
    shell::ClickOrder click_order() const override { return shell::ClickOrder::none; }
    void created() override;
    void dialog_answered(const shell::DialogAnswer& answer) override;

private:
    void ask();
    int question_ = 0;
};

// Opens the card when the record could not be read as the app started. Call as the app starts,
// before anything writes the record.
void tell_record_unavailable(shell::Runtime& runtime);

}  // namespace records
