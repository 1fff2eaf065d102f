#pragma once

#include "ports/platform.h"
#include "shell/shell.h"

namespace shell {

// Restores the record from a file the user chose or dropped, on any screen. A file that cannot be
// read, is no save file (as the command line's restore checks it) or is the record itself is
// refused with a message, and nothing changes. Otherwise, once the screens are gone, the file
// replaces the record (the old one kept aside), every value is read afresh and the record page
// shows the restored record, with a message that says so.
void restore_record(Shell& shell, const platform::ChosenFile& file);

}  // namespace shell
