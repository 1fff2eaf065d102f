/*
 * Merges a record file the user holds into the app's own record, in two stages with a question
 * between them. restore_record turns unusable files away with a message and hands the rest to
 * MergeQuestionControl, which holds its own copy of the file until the answer comes. On yes, the
 * merge runs inside the callback given to runtime.rebuild: it reads the current text, merges,
 * writes through put_back and then renews the globals. The scene the callback returns is the
 * record page, or the start page if the write failed.
 */
#include "records/record_restore.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "lang/catalogue.h"
#include "lang/error_reason.h"
#include "save/record_copy.h"
#include "save/record_merge.h"
#include "save/save_session.h"
#include "shell/runtime.h"

namespace records {

using shell::AppGlobals;
using shell::Scene;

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

save::Replaced put_back(shell::Shell& shell, std::string_view text) {
    save::Replaced replaced = save::replace_record(shell.save.path(), text);
    // After a failed replacement the old record still stands, so what was read of it still holds
    // and is not dropped.
    if (!replaced.error) {
        shell.save.forget();
    }
    return replaced;
}

void restore_record(shell::Shell& shell, const platform::ChosenFile& file) {
    platform::Dialogs& dialogs = shell.platform.dialogs;
    // A file fails either with an error code or with a catalogue text in unread; the error code
    // wins if both are set.
    if (file.error || !file.unread.empty()) {
        const std::string why =
            file.error ? lang::error_reason(file.error) : std::string(lang::tr(file.unread));
        dialogs.message_box(lang::fill(lang::tr(unreadable), {file.name, why}));
        return;
    }
    // The reason comes back untranslated and goes through lang::tr here; no reason means the text
    // can be merged.
    if (const std::optional<std::string> why = save::why_not_a_record(file.content)) {
        dialogs.message_box(lang::fill(lang::tr(not_a_record), {file.name, lang::tr(*why)}));
        return;
    }
    std::error_code ec;
    // Compares the files themselves, not the spelling of their paths, so another path to the same
    // file is caught too. With ec given, a failed comparison yields false instead of throwing, and
    // the question is then asked as usual.
    if (!file.path.empty() && std::filesystem::equivalent(file.path, shell.save.path(), ec)) {
        dialogs.message_box(lang::fill(
            lang::tr("{1} is the record itself. Your record is as it was."), {file.name}));
        return;
    }
    shell.runtime.create_persistent<MergeQuestionControl>(file);
}

void MergeQuestionControl::created() {
    // Without a logged date in the file, the question names the file instead.
    const std::optional<std::string> newest = save::newest_log_date(file_.content);
    const std::string question =
        newest ? lang::fill(lang::tr("Merge the record of {1} into yours?"), {*newest})
               : lang::fill(lang::tr("Merge the record in {1} into yours?"), {file_.name});
    // The id is kept so that dialog_answered can tell this question's answer from another
    // dialog's.
    question_ = shell_.platform.dialogs.ask_yes_no(question, lang::tr("Yes"), lang::tr("No"));
}

void MergeQuestionControl::dialog_answered(const shell::DialogAnswer& answer) {
    if (answer.id != question_) {
        return;
    }
    // Goes on either answer; a no changes nothing and shows no message.
    remove_self();
    if (!answer.confirmed) {
        return;
    }
    // While a screen lives it may still write what it holds; with none alive, nothing of the old
    // record can be written over the merge.
    shell::Shell& shell = shell_;
    // Captures the shell and a copy of the file, not this: the control has already asked to be
    // removed and need not outlive the callback.
    shell.runtime.rebuild([&shell, file = file_]() {
        save::SaveFile& save = shell.save;
        save.open();
        const std::string ours = save.text();
        save.close();
        const std::string merged = save::merge_records(ours, file.content);
        // Equal text means the file added nothing, so the record is not rewritten and no copy is
        // kept aside.
        if (merged == ours) {
            shell.platform.dialogs.message_box(lang::fill(
                lang::tr("{1} holds no workout that your record lacks. Your record is as it was."),
                {file.name}));
            return Scene::record;
        }
        const save::Replaced replaced = put_back(shell, merged);
        if (replaced.error) {
            const std::string why =
                replaced.keeping_failed
                    ? lang::fill(lang::tr("the one you have could not be kept aside ({1})"),
                                 {lang::error_reason(replaced.error)})
                    : lang::error_reason(replaced.error);
            shell.platform.dialogs.message_box(lang::fill(
                lang::tr("The records could not be merged: {1}. Your record is as it was."),
                {why}));
            return Scene::start;
        }
        // The values a run carries from screen to screen come from the record and are read again
        // as the screens open; what the run itself did (its title, a login asked for) stays.
        AppGlobals fresh;
        fresh.title = shell.globals.title;
        fresh.AskedForLogin = shell.globals.AskedForLogin;
        {
            // put_back has dropped the old text, so this session reads the merged record; the
            // present time stands in when it has no next workout. The block ends the session
            // before the globals are replaced.
            const save::SaveSession read(save);
            fresh.nextworkout = read.number(save::keys::nextworkout, shell.platform.clock.now());
        }
        shell.globals = std::move(fresh);
        // An empty kept path means there was no earlier record to mention; the path itself is
        // shown only where the platform says paths can be reached.
        std::string text =
            replaced.kept.empty()
                ? lang::fill(lang::tr("The record in {1} is merged into yours."), {file.name})
            : shell.platform.record_files.paths_reachable()
                ? lang::fill(lang::tr("The record in {1} is merged into yours. The one before "
                                      "the merge is kept as {2}."),
                             {file.name, replaced.kept.string()})
                : lang::fill(lang::tr("The record in {1} is merged into yours. The one before "
                                      "the merge is kept aside."),
                             {file.name});
        shell.platform.dialogs.message_box(text);
        return Scene::record;
    });
}

}  // namespace records
