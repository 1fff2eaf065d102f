#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/controls.h"

namespace records {

using shell::Canvas;
using shell::Point;

struct OptionsAction {
    enum class Kind {
        toggle,
        languages,
        next_theme,
        sync_folder,
        reminder_time,
        back_up,
        restore,
        export_csv,
        back
    } kind;
    std::string_view option = {};  // the one a toggle switches
};

// How the app behaves, apart from the record: one line a choice, each stored at once with the
// other options. Opened from the settings screen, and leads back to it.
class OptionsControl final : public shell::ControlScreen<OptionsAction> {
public:
    using ControlScreen::ControlScreen;

    std::string_view name() const override { return "options_control"; }
    void created() override;
    void dialog_answered(const platform::DialogAnswer& answer) override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

    // A line of the screen: a switch of one option, the language, which opens the list of them,
    // the theme, which each press moves on, or the folder the record syncs through.
    enum class Kind { toggle, language, theme, sync };
    struct Line {
        std::string_view name;    // the words drawn on it, which also name its button
        std::string_view option;  // the option it sets
        Kind kind = Kind::toggle;
        bool needs_vibration = false;
    };

    using Action = OptionsAction;

private:
    shell::ControlList<Action> controls() const override;
    void act(const Action& action) override;
    // The lines this device has, top to bottom.
    std::vector<Line> lines() const;
    void toggle(std::string_view option);
    void next_theme();
    // Asks where to sync through (a folder, a server, or nowhere); a device that offers neither
    // says how to set one from the command line.
    void choose_sync();
    void tell_sync_commands();
    enum class SyncChoice { folder, server, off, cancel };
    // What the Sync line says: the folder's name, Off, or that it could not be reached.
    std::string sync_state() const;
    void back_up();
    void export_record();
    // Says where a copy went, or why it did not (each a pattern whose {1} is the place or the
    // reason); a device that shows it itself says nothing.
    void told(const platform::HandedFile& handed, std::string_view done, std::string_view failed);
    // When reminders come, where they cannot reach the user at any time; empty otherwise.
    std::string_view note() const;

    int sync_question_ = 0;
    std::vector<SyncChoice> sync_choices_;
};

}  // namespace records
