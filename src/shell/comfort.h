#pragma once

#include <string>

#include "save/comfort_log.h"
#include "shell/shell.h"

namespace shell {

// The comfort ratings beside this shell's record, and the id they are taken under here.
save::ComfortLog comfort_log(const Shell& shell);
std::string comfort_device(const Shell& shell);
// Whether the check-in is on: with it off nothing asks, shows or holds anything of it.
bool comfort_on(const Shell& shell);

}  // namespace shell
