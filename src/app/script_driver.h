#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/script_parser.h"

namespace app {

struct ScriptOptions {
    std::string script_name;           // as errors name it
    std::filesystem::path script_dir;  // where the names of its includes are found
    std::filesystem::path data_dir;
    std::filesystem::path assets_dir;
    std::filesystem::path documents_dir;  // where backups and exports go; empty: data_dir/documents
    double now = 0;
    bool ios = false;
    std::uint64_t seed = 0;
    std::string language = "en";
    platform::Theme theme = platform::Theme::light;  // the device's colour scheme
};

// One headless run of the app that carries out script lines as they come: what run_script does with
// each line, for tests that drive the app as a script would.
class ScriptSession {
public:
    ScriptSession(const ScriptOptions& options, std::ostream& out);
    ~ScriptSession();
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    // Throws script::ScriptError when the line cannot be carried out (no dialog to answer).
    void run(const script::Command& command);
    // Stores what a failed write left over; false (with a line on err) when that fails too.
    bool finish(std::ostream& err);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs the app headless, driven by a script; the transcript goes to out, each line's output after
// "> " and the line that gave it. A bad script line stops the run with "script:LINE: what is
// wrong" on err (an included file's name and line follow the including line's) and exit code 2.
int run_script(const ScriptOptions& options, std::istream& script, std::ostream& out,
               std::ostream& err);

}  // namespace app
