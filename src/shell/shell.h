#pragma once

#include "platform/platform.h"
#include "save/app_globals.h"
#include "save/save_file.h"

namespace shell {

class Runtime;

// What every screen is handed: the runtime, the app-wide variables, the save file and the ports.
struct Shell {
    Runtime& runtime;
    save::AppGlobals& globals;
    save::SaveFile& save;
    platform::Platform& platform;
};

}  // namespace shell
