#include "shell/record_restore.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "lang/catalogue.h"
#include "lang/error_reason.h"
#include "save/record_copy.h"
#include "save/save_session.h"
#include "shell/runtime.h"

namespace shell {

namespace {

// Each ends in the words that say nothing changed.
constexpr std::string_view unreadable =
    lang::mark("{1} could not be read: {2}. Your record is as it was.");
constexpr std::string_view not_a_record =
    lang::mark("{1} is not a Back Workout record: {2}. Your record is as it was.");
// The reasons save::why_not_a_record gives, translated where they are shown.
[[maybe_unused]] constexpr std::array<std::string_view, 2> reasons{
    lang::mark("it holds lines that are not text"), lang::mark("it has no [save1] section")};

}  // namespace

void restore_record(Shell& shell, const platform::ChosenFile& file) {
    platform::Dialogs& dialogs = shell.platform.dialogs;
    if (file.error || !file.unread.empty()) {
        const std::string why =
            file.error ? lang::error_reason(file.error) : std::string(lang::tr(file.unread));
        dialogs.message_box(lang::fill(lang::tr(unreadable), {file.name, why}));
        return;
    }
    if (const std::optional<std::string> why = save::why_not_a_record(file.content)) {
        dialogs.message_box(lang::fill(lang::tr(not_a_record), {file.name, lang::tr(*why)}));
        return;
    }
    std::error_code ec;
    if (!file.path.empty() && std::filesystem::equivalent(file.path, shell.save.path(), ec)) {
        dialogs.message_box(lang::fill(
            lang::tr("{1} is the record itself. Your record is as it was."), {file.name}));
        return;
    }
    // While a screen lives it may still write what it holds; with none alive, nothing of the old
    // record can be written over the new one.
    shell.runtime.rebuild([&shell, file]() {
        save::SaveFile& save = shell.save;
        const save::Replaced replaced = save::replace_record(save.path(), file.content);
        if (replaced.error) {
            const std::string why =
                replaced.keeping_failed
                    ? lang::fill(lang::tr("the one you have could not be kept aside ({1})"),
                                 {lang::error_reason(replaced.error)})
                    : lang::error_reason(replaced.error);
            shell.platform.dialogs.message_box(lang::fill(
                lang::tr("Your record could not be restored: {1}. Your record is as it was."),
                {why}));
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
        std::string text =
            replaced.kept.empty()
                ? lang::fill(lang::tr("Your record is restored from {1}."), {file.name})
                : lang::fill(lang::tr("Your record is restored from {1}. The one it replaced is "
                                      "kept as {2}."),
                             {file.name, replaced.kept.string()});
        shell.platform.dialogs.message_box(text);
        return Scene::record;
    });
}

}  // namespace shell
