#pragma once

#include <string>

#include "shell/controls.h"

namespace records {

using shell::Canvas;
using shell::Point;

enum class RecordAction { continue_on, facebook_post, next, previous, progress };

// One of the four record pages: page 1 shows the totals and the five newest logged days, pages 2
// to 4 ten older days each, 35 in all. The log rows are read from the save file every frame.
class RecordControl final : public shell::ControlScreen<RecordAction> {
public:
    static constexpr int first_page = 1;
    static constexpr int last_page = 4;

    explicit RecordControl(shell::Shell& shell, int page = first_page);

    std::string_view name() const override { return "record_control"; }
    std::string variant() const override { return std::to_string(page_); }
    shell::ClickOrder click_order() const override;
    void created() override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

    using Action = RecordAction;

private:
    shell::ControlList<Action> controls() const override;
    void act(const Action& action) override;
    void draw_totals(Canvas& canvas) const;
    void draw_log(Canvas& canvas) const;

    int page_;
};

}  // namespace records
