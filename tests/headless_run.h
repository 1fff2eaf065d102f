#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "app/script_driver.h"
#include "base/local_time.h"

namespace test_support {

struct HeadlessRun {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs the app headless on a script, in data_dir, with the clock starting at now (local time).
inline HeadlessRun run_headless(const std::filesystem::path& data_dir, const char* now,
                                const std::string& script) {
    app::ScriptOptions options;
    options.script_name = "script";
    options.data_dir = data_dir;
    options.now = base::parse_local(now).value_or(0);
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    const int status = app::run_script(options, in, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace test_support
