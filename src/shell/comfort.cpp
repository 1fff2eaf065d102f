/*
 * Finds the comfort log and the device id through the folder that holds the save file, and reads
 * the check-in's switch from the options.
 */
#include "shell/comfort.h"

#include "save/device_id.h"
#include "save/options.h"

namespace shell {

save::ComfortLog comfort_log(const Shell& shell) {
    return save::ComfortLog(shell.save.path().parent_path() / save::ComfortLog::file_name);
}

std::string comfort_device(const Shell& shell) {
    return save::device_id(shell.save.path().parent_path());
}

bool comfort_on(const Shell& shell) {
    return shell.options.flag(save::option::comfort_check_in);
}

}  // namespace shell
