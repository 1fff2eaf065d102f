#pragma once

#include "ports/platform.h"
#include "save/options.h"
#include "save/save_file.h"
#include "shell/app_globals.h"

namespace shell {

class Runtime;

// What every screen is handed: the runtime, the app-wide variables, the save file, the options and
// the ports.
struct Shell {
    Runtime& runtime;
    shell::AppGlobals& globals;
    save::SaveFile& save;
    save::Options& options;
    platform::Platform& platform;
};

}  // namespace shell
