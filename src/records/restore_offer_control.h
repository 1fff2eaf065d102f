#pragma once

#include <optional>
#include <string_view>
#include <system_error>

#include "save/record_copies.h"
#include "shell/runtime.h"
#include "shell/screen.h"

namespace records {

// Asks whether to put back the newest good daily copy of a record that could not be read. Yes
// restores it as a restore does and restarts the app on it; no leaves the record as it is. Draws
// nothing and goes once answered.
class RestoreOfferControl final : public shell::Screen {
public:
    RestoreOfferControl(shell::Shell& shell, save::DailyCopy copy)
        : Screen(shell), copy_(std::move(copy)) {}

    std::string_view name() const override { return "restore_offer"; }
    shell::ClickOrder click_order() const override { return shell::ClickOrder::none; }
    void created() override;
    void dialog_answered(const shell::DialogAnswer& answer) override;

private:
    std::error_code put_back_copy();

    save::DailyCopy copy_;
    int question_ = 0;
};

// Opens the offer when the record was there but could not be read and a good copy of it is kept.
// Call as the app starts, before anything writes the record.
void offer_restore(shell::Runtime& runtime);

}  // namespace records
