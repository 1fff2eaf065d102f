#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace app {

struct ScriptOptions {
    std::string script_name;  // as errors name it
    std::filesystem::path data_dir;
    std::filesystem::path assets_dir;
    double now = 0;
    bool ios = false;
    std::uint64_t seed = 0;
};

// Runs the app headless, driven by a script; the transcript goes to out. A bad script line stops
// the run with "script:LINE: what is wrong" on err and exit code 2.
int run_script(const ScriptOptions& options, std::istream& script, std::ostream& out,
               std::ostream& err);

}  // namespace app
