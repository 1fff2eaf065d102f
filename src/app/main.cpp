// back-workout: the window, or a headless run driven by a script.

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <variant>

#include "app/asset_location.h"
#include "app/record_transfer.h"
#include "app/reminder_delivery.h"
#include "app/script_driver.h"
#include "app/window_loop.h"
#include "base/atomic_file.h"
#include "base/local_time.h"
#include "lang/language.h"
#include "net/credentials.h"
#include "platform/sdl/desktop_notifier.h"
#include "platform/sdl/sdl_app.h"
#include "save/data_folder.h"
#include "save/data_folder_lock.h"
#include "save/options.h"
#include "save/record_copies.h"
#include "save/sync_account.h"
#include "shell/build_settings.h"

namespace fs = std::filesystem;

namespace {

// Beside the executable in a build tree, under share/ once installed.
fs::path default_assets_dir(const char* argv0) {
    // On Linux this link leads to the running executable, even when the shell found it through
    // PATH and argv[0] is a bare name. Where it cannot be read, argv[0] is taken against the
    // current folder, which holds only if the app was started by a path.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        exe = fs::absolute(argv0, ec);
    }
    return app::locate_assets(exe.parent_path());
}

// A folder that exists, or one clear line and exit code 1.
bool make_data_dir(const fs::path& dir) {
    // An error code of zero counts as false, so the branch is taken only when making the folder
    // failed.
    if (const std::error_code ec = save::make_data_folder(dir)) {
        std::cerr << "back-workout: cannot make the data folder " << dir.string() << ": "
                  << ec.message() << '\n';
        return false;
    }
    return true;
}

// The folder is ours for the whole run, or another instance has it and this one leaves without
// touching a file.
bool take_data_dir(const fs::path& dir, save::DataFolderLock& lock, bool window) {
    // Asked before the clean-up below: a temporary file in the folder may belong to a write the
    // other instance is still making.
    if (lock.leave_alone()) {
        const std::string line =
            "Back Workout is already open on the data folder " + dir.string() + ".";
        std::cerr << "back-workout: " << line << '\n';
        // A window run may have no terminal, so the line on standard error alone could go unseen.
        if (window) {
            platform::sdl::show_message_window("Back Workout", line + "\nUse the open one.");
        }
        return false;
    }
    // Writes killed midway leave whole records behind, beside it and among the daily copies.
    base::remove_leftover_temporaries(dir);
    base::remove_leftover_temporaries(dir / save::backups_folder_name);
    return true;
}

// A fresh folder for a headless run with no --data-dir, removed afterwards, so that a script never
// touches the user's own record.
struct TempDir {
    // Empty when no folder could be made; run_headless() checks for that, and the destructor then
    // removes nothing.
    fs::path path;
    TempDir() {
        // mkdtemp overwrites the six X's in place with a unique ending and creates the folder, so
        // it needs a writable string and not the path itself.
        std::string templ = (fs::temp_directory_path() / "back-workout-XXXXXX").string();
        if (mkdtemp(templ.data()) != nullptr) {
            path = templ;
        }
    }
    ~TempDir() {
        // The overload with an error code keeps the destructor from throwing; a folder that cannot
        // be removed is left behind silently.
        std::error_code ec;
        if (!path.empty()) {
            fs::remove_all(path, ec);
        }
    }
    // A copy would remove the same folder a second time, possibly while the first is still in use.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// The values --lang accepts, taken from the language table so that a language added there passes
// the check. The help text of --lang spells the codes out separately.
std::vector<std::string> language_codes() {
    std::vector<std::string> out;
    out.reserve(lang::languages.size());
    for (const lang::Language& l : lang::languages) {
        out.emplace_back(l.code);
    }
    return out;
}

// What the command line asked for.
struct CommandLine {
    bool headless = false;
    std::string script;
    std::string data_dir;
    std::string assets_dir;
    std::string documents_dir;
    std::string now_text;
    std::string os = "other";
    std::string language = "en";
    std::string theme = "light";
    // Optional, so that a seed of 0 differs from none given.
    std::optional<std::uint64_t> seed;
    std::string export_file;
    std::string backup_file;
    std::string restore_file;
    std::string merge_file;
    // For the three sync options, unset means the kept setting is not being changed, while an
    // empty text is a value of its own: for the folder and the address it turns that sync off.
    std::optional<std::string> sync_folder;
    std::optional<std::string> sync_url;
    std::optional<std::string> sync_user;
    bool deliver_reminders = false;
    std::string help;  // the usage, for a later complaint about a value

    // Testing for empty text is enough, because parse() refuses an empty file name for these four
    // options.
    bool record_command() const {
        return !export_file.empty() || !backup_file.empty() || !restore_file.empty() ||
               !merge_file.empty();
    }
};

// The command line read, or the exit code of a run that ends here (help, version, a usage error).
std::variant<CommandLine, int> parse(int argc, char** argv) {
    CLI::App cli{"Back Workout: a short daily back workout coach."};
    // The options below are bound to these fields by reference and cli.parse() fills them in, so
    // the struct must stay in place until parsing is done. A field whose option is not given keeps
    // its default.
    CommandLine c;
    auto* headless_opt =
        cli.add_flag("--headless", c.headless, "Run without a window, driven by --script");
    auto* script_opt =
        cli.add_option("--script", c.script, "Script to run ('-' for standard input)");
    cli.add_option("--data-dir", c.data_dir,
                   "Folder of savedata.ini and the simulations' files (default: the per-user "
                   "folder; headless: a temporary folder)");
    cli.add_option(
        "--assets", c.assets_dir,
        "Folder of the built assets (default: beside the app, or share/back-workout once "
        "installed)");
    cli.add_option("--documents", c.documents_dir,
                   "Headless: where Back up and Export put their files (default: documents/ in "
                   "the data folder)")
        ->needs(headless_opt);
    cli.add_option("--now", c.now_text, "Headless clock start, local time YYYY-MM-DDTHH:MM:SS")
        ->needs(headless_opt);
    cli.add_option("--os", c.os, "Headless system type")
        ->check(CLI::IsMember({"ios", "other"}))
        ->needs(headless_opt);
    cli.add_option("--lang", c.language,
                   "Headless device language: en, de, fr, es, it, pt_BR, nl, pl or ru")
        ->check(CLI::IsMember(language_codes()))
        ->needs(headless_opt);
    cli.add_option("--theme", c.theme, "Headless device colour scheme: light or dark")
        ->check(CLI::IsMember({"light", "dark"}))
        ->needs(headless_opt);
    cli.add_option("--seed", c.seed, "Seed of the random source");
    cli.set_version_flag("--version", std::string(shell::settings::app_version));
    // Each needs the other, so --headless alone and --script alone are both usage errors.
    headless_opt->needs(script_opt);
    script_opt->needs(headless_opt);
    auto* export_opt = cli.add_option("--export", c.export_file,
                                      "Write the day log and the totals to FILE as CSV, then exit");
    auto* backup_opt =
        cli.add_option("--backup", c.backup_file, "Copy the save file to FILE, then exit");
    auto* restore_opt = cli.add_option(
        "--restore", c.restore_file,
        "Replace the save file with FILE (a backup), keeping the old one aside, then exit");
    auto* merge_opt = cli.add_option(
        "--merge", c.merge_file,
        "Merge the record in FILE (a backup, another device's record) into the save file: every "
        "workout of both, once; the old one is kept aside. Then exit");
    cli.add_option("--sync-folder", c.sync_folder,
                   "Sync the record through DIR, a folder your devices share (kept for later "
                   "runs; \"\" turns it off)")
        ->type_name("DIR");
    auto* url_opt = cli.add_option(
        "--sync-url", c.sync_url,
        "Sync the record through a WebDAV server at URL instead (https://, or http:// on this "
        "machine; kept for later runs; \"\" turns it off). The password comes from "
        "BW_SYNC_PASSWORD and is kept in the desktop's keyring, or privately in the data folder");
    // CLI11 looks the other option up by name at this point, so --sync-folder has to be added
    // before this line.
    url_opt->type_name("URL")->excludes("--sync-folder");
    cli.add_option("--sync-user", c.sync_user, "The user name at the WebDAV server")
        ->type_name("NAME");
    // An empty name would otherwise read as no option at all and open the window.
    const CLI::Validator file_name(
        [](const std::string& name) { return name.empty() ? "a file name is needed" : ""; }, "");
    // None of these four opens the app, so they cannot be combined with a headless run or its
    // script.
    for (CLI::Option* transfer : {export_opt, backup_opt, restore_opt, merge_opt}) {
        transfer->type_name("FILE")->check(file_name)->excludes(headless_opt)->excludes(script_opt);
    }
    // CLI11 makes an exclusion count both ways, so each pair is named once: three, two and one
    // here cover all six pairs of the four commands.
    export_opt->excludes(backup_opt)->excludes(restore_opt)->excludes(merge_opt);
    backup_opt->excludes(restore_opt)->excludes(merge_opt);
    restore_opt->excludes(merge_opt);
    auto* deliver_opt = cli.add_flag(
        "--deliver-reminders", c.deliver_reminders,
        "Show the due reminders as desktop notifications and take them out of the reminders "
        "file, then exit (nothing when the app is open on the data folder)");
    // --data-dir is not in this list, since the reminders are read from the folder it names.
    for (CLI::Option* other :
         {headless_opt, script_opt, export_opt, backup_opt, restore_opt, merge_opt}) {
        deliver_opt->excludes(other);
    }

    // CLI11 reports help and version as exceptions derived from ParseError, so their handlers must
    // come before the general one, or both would end as usage errors with code 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << "back-workout " << e.what() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "back-workout: " << e.what() << "\n\n" << cli.help();
        return 2;
    }
    // Copied out because cli is gone once this function returns, while run_headless() may still
    // have to print the usage over a bad --now.
    c.help = cli.help();
    return c;
}

// For window runs, record commands and reminders. A headless run does not come through here:
// without --data-dir it must get a temporary folder, not the user's own.
fs::path data_dir_of(const CommandLine& c) {
    return c.data_dir.empty() ? platform::sdl::default_data_dir() : fs::path(c.data_dir);
}

// --export, --backup or --restore: one line, and the exit code says how it went.
int run_record_command(const CommandLine& c) {
    const fs::path dir = data_dir_of(c);
    // The parser lets at most one of the four through and main() calls this only when one is set,
    // so the order of the tests does not matter and the last branch can only be a restore.
    const app::TransferOutcome done =
        !c.export_file.empty()   ? app::export_record(dir, c.export_file)
        : !c.backup_file.empty() ? app::backup_record(dir, c.backup_file)
        : !c.merge_file.empty()  ? app::merge_record(dir, c.merge_file)
                                 : app::restore_record(dir, c.restore_file);
    (done.status == 0 ? std::cout : std::cerr) << "back-workout: " << done.line << '\n';
    return done.status;
}

// --deliver-reminders, as the timer runs it: one line, and the exit code says how it went.
int run_deliver_reminders(const CommandLine& c) {
    // Kept in a variable of its own because its error text is read after the delivery has
    // returned.
    platform::sdl::DesktopNotifier notifier;
    const app::TransferOutcome done =
        app::deliver_reminders(data_dir_of(c), base::system_now(), notifier);
    std::string line = done.line;
    // The outcome's line says what failed; the notifier's own message, if it has one, is added in
    // brackets as the cause.
    if (done.status != 0 && !notifier.error().empty()) {
        line += " (" + notifier.error() + ")";
    }
    (done.status == 0 ? std::cout : std::cerr) << "back-workout: " << line << '\n';
    return done.status;
}

// --sync-folder: kept in the options, so later runs sync without it. A folder that is not there is
// a mistake to say now; one that goes away later is said on the options screen.
bool keep_sync_folder(const CommandLine& c, const fs::path& data_dir) {
    if (!c.sync_folder) {
        return true;
    }
    std::string folder = *c.sync_folder;
    // An empty name skips the folder check and is stored as it is, which turns the folder sync
    // off.
    if (!folder.empty()) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            std::cerr << "back-workout: --sync-folder takes a folder; " << folder << " is none\n";
            return false;
        }
        // Stored as an absolute path, since a later run may start from another working folder:
        // "./shared" given in /srv is kept as "/srv/shared".
        folder = fs::absolute(folder, ec).lexically_normal().string();
    }
    // Only a folder that was really chosen clears the server address; turning the folder sync off
    // leaves the address as it was.
    save::Options options(data_dir / save::Options::file_name);
    // One place at a time: a folder chosen ends the sync through a server, and the other way.
    if (!options.set_text(save::option::sync_folder, folder) ||
        (!folder.empty() && !options.set_text(save::option::sync_url, ""))) {
        std::cerr << "back-workout: cannot keep the sync folder in " << options.path().string()
                  << ": " << options.last_error().message() << '\n';
        return false;
    }
    return true;
}

// --sync-url, --sync-user and BW_SYNC_PASSWORD: the address and user in the options, the password
// kept apart from them.
bool keep_sync_server(const CommandLine& c, const fs::path& data_dir) {
    save::Options options(data_dir / save::Options::file_name);
    // Runs on every start, also when neither option was given. Only a result of kept goes on to
    // the password below.
    switch (save::set_sync_server(options, c.sync_url, c.sync_user)) {
        case save::ServerSetting::kept: break;
        case save::ServerSetting::insecure:
            std::cerr << "back-workout: --sync-url takes an https:// address (http:// only on this "
                         "machine), not "
                      << save::shown_url(*c.sync_url) << '\n';
            return false;
        // Kept in the options as given: a password written into it would be kept in the clear.
        case save::ServerSetting::has_login:
            std::cerr << "back-workout: --sync-url takes the address without a user or password in "
                         "it (--sync-user NAME, and the password in BW_SYNC_PASSWORD)\n";
            return false;
        case save::ServerSetting::not_stored:
            std::cerr << "back-workout: cannot keep the sync address in " << options.path().string()
                      << ": " << options.last_error().message() << '\n';
            return false;
    }
    // Read back from the options and not from the command line, so that a password can be given on
    // a later run without repeating --sync-url: it is then kept for the address and user stored
    // earlier.
    const std::string url = options.text(save::option::sync_url, "");
    const char* password = std::getenv("BW_SYNC_PASSWORD");
    // Without an address there is nothing a password could belong to, and an unset variable leaves
    // any password kept before as it is.
    if (!url.empty() && password != nullptr &&
        !net::Credentials(data_dir).keep(url, options.text(save::option::sync_user, ""),
                                         password)) {
        std::cerr << "back-workout: cannot keep the sync password\n";
        return false;
    }
    return true;
}

int run_window_app(const CommandLine& c, const fs::path& assets) {
    const fs::path dir = data_dir_of(c);
    if (!make_data_dir(dir)) {
        return 1;
    }
    // The folder has to exist before it can be locked, and the lock object must live until
    // run_window() has returned.
    save::DataFolderLock lock(dir);
    if (!take_data_dir(dir, lock, true)) {
        return 1;
    }
    // These write into the data folder, so they come after the lock is taken, and before the app
    // starts, so that this run already finds the new settings.
    if (!keep_sync_folder(c, dir) || !keep_sync_server(c, dir)) {
        return 2;
    }
    // The seed is handed on still optional; unlike run_headless(), nothing is drawn here when it
    // is missing.
    return app::run_window({dir, assets, c.seed, {}, {}, {}});
}

int run_headless(const CommandLine& c, const fs::path& assets) {
    app::ScriptOptions options;
    options.script_name = "script";
    options.assets_dir = assets;
    options.documents_dir = c.documents_dir;
    // A plain comparison will do, as the parser lets only "ios" and "other" through; the theme
    // below is limited in the same way.
    options.ios = c.os == "ios";
    options.language = c.language;
    options.theme = c.theme == "dark" ? platform::Theme::dark : platform::Theme::light;
    // Without --seed the runs differ from one another; a script that relies on random choices
    // coming out the same has to give one.
    options.seed = c.seed.value_or(std::random_device{}());
    // Settled before any folder is made or locked, so a mistyped time ends the run without leaving
    // anything on disk.
    if (c.now_text.empty()) {
        options.now = base::system_now();
    } else if (auto t = base::parse_local(c.now_text)) {
        options.now = *t;
    } else {
        std::cerr << "back-workout: --now takes a local time YYYY-MM-DDTHH:MM:SS, not '"
                  << c.now_text << "'\n\n"
                  << c.help;
        return 2;
    }
    // Declared before the lock and the script stream, so it is destroyed after them and the folder
    // goes last. It is made even when --data-dir is given, and then removed unused.
    TempDir temp;
    if (c.data_dir.empty()) {
        if (temp.path.empty()) {
            std::cerr << "back-workout: cannot make a temporary data folder\n";
            return 1;
        }
        // mkdtemp has already created this folder, so make_data_dir() is needed only for one the
        // user named.
        options.data_dir = temp.path;
    } else {
        options.data_dir = c.data_dir;
        if (!make_data_dir(options.data_dir)) {
            return 1;
        }
    }
    save::DataFolderLock lock(options.data_dir);
    if (!take_data_dir(options.data_dir, lock, false)) {
        return 1;
    }
    // With a temporary folder these settings last for this run only, as they are removed along
    // with it.
    if (!keep_sync_folder(c, options.data_dir) || !keep_sync_server(c, options.data_dir)) {
        return 2;
    }
    if (c.script == "-") {
        // Standard input has no folder of its own, so the current one stands in for it.
        options.script_dir = ".";
        return app::run_script(options, std::cin, std::cout, std::cerr);
    }
    // "tests/a.txt" gives "tests"; a bare "a.txt" gives an empty path.
    options.script_dir = fs::path(c.script).parent_path();
    // A folder opens as a file that reads as empty; say so instead of running nothing.
    std::error_code ec;
    // Left unopened for a folder, so that the one check below covers both a folder and a file that
    // cannot be opened.
    std::ifstream in;
    if (!fs::is_directory(c.script, ec)) {
        in.open(c.script);
    }
    if (!in.is_open()) {
        std::cerr << "back-workout: cannot read the script " << c.script << '\n';
        return 1;
    }
    return app::run_script(options, in, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = parse(argc, argv);
    // get_if gives null when the variant holds a CommandLine, so this branch is only for runs that
    // parse() has already ended.
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const CommandLine& c = std::get<CommandLine>(parsed);
    // Catching here also makes sure the stack is unwound, so a headless run that throws still
    // removes its temporary folder.
    try {
        // The record commands and the reminders draw nothing, so they return before the artwork is
        // looked for and never print the warning about it.
        if (c.record_command()) {
            return run_record_command(c);
        }
        if (c.deliver_reminders) {
            return run_deliver_reminders(c);
        }
        // A folder given with --assets is used as it is, with no fallback to the default place
        // when it holds no artwork.
        const fs::path assets =
            c.assets_dir.empty() ? default_assets_dir(argv[0]) : fs::path(c.assets_dir);
        if (!app::has_assets(assets)) {
            // Still usable, but a user or packager should learn why every image is a grey box.
            std::cerr << "back-workout: no artwork in " << assets.string()
                      << "; images are drawn as placeholders\n";
        }
        return c.headless ? run_headless(c, assets) : run_window_app(c, assets);
    } catch (const std::exception& e) {
        std::cerr << "back-workout: " << e.what() << '\n';
        return 1;
    }
}
