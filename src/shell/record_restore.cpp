#include "shell/record_restore.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "save/record_copy.h"
#include "save/save_session.h"
#include "shell/runtime.h"

namespace shell {

namespace {

constexpr std::string_view unchanged = " Your record is as it was.";

}  // namespace

void restore_record(Shell& shell, const platform::ChosenFile& file) {
    platform::Dialogs& dialogs = shell.platform.dialogs;
    if (!file.unread.empty()) {
        dialogs.message_box(file.name + " could not be read: " + file.unread + "." +
                            std::string(unchanged));
        return;
    }
    if (const std::optional<std::string> why = save::why_not_a_record(file.content)) {
        dialogs.message_box(file.name + " is not a Back Workout record: " + *why + "." +
                            std::string(unchanged));
        return;
    }
    std::error_code ec;
    if (!file.path.empty() && std::filesystem::equivalent(file.path, shell.save.path(), ec)) {
        dialogs.message_box(file.name + " is the record itself." + std::string(unchanged));
        return;
    }
    // While a screen lives it may still write what it holds; with none alive, nothing of the old
    // record can be written over the new one.
    shell.runtime.rebuild([&shell, file]() {
        save::SaveFile& save = shell.save;
        const save::Replaced replaced = save::replace_record(save.path(), file.content);
        if (replaced.error) {
            shell.platform.dialogs.message_box(
                std::string("Your record could not be restored: ") +
                (replaced.kept_failed
                     ? "the one you have could not be kept aside (" + replaced.error.message() + ")"
                     : replaced.error.message()) +
                "." + std::string(unchanged));
            return Scene::start;
        }
        save.forget();
        // The values a run carries from screen to screen come from the record and are read again
        // as the screens open; what the run itself did (its title, a login asked for) stays.
        AppGlobals fresh;
        fresh.title = shell.globals.title;
        fresh.AskedForLogin = shell.globals.AskedForLogin;
        {
            const save::SaveSession read(save);
            fresh.nextworkout = read.number(save::keys::nextworkout, shell.platform.clock.now());
        }
        shell.globals = std::move(fresh);
        std::string text = "Your record is restored from " + file.name + ".";
        if (!replaced.kept.empty()) {
            text += " The one it replaced is kept as " + replaced.kept.string() + ".";
        }
        shell.platform.dialogs.message_box(text);
        return Scene::record;
    });
}

}  // namespace shell
