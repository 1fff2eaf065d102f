#pragma once

#include <string_view>

#include "ports/platform.h"
#include "save/record_copies.h"
#include "shell/shell.h"

namespace records {

// The one way a record is put back from text the user holds (a file, a daily copy): the text
// replaces the record, the old one kept aside, and what was read of the old one is forgotten, so
// the next open reads the new one. Only while no screen can still write the old record.
save::Replaced put_back(shell::Shell& shell, std::string_view text);

// Restores the record from a file the user chose or dropped, on any screen. A file that cannot be
// read, is no save file (as the command line's restore checks it) or is the record itself is
// refused with a message, and nothing changes. Otherwise, once the screens are gone, the file
// replaces the record (the old one kept aside), every value is read afresh and the record page
// shows the restored record, with a message that says so.
void restore_record(shell::Shell& shell, const platform::ChosenFile& file);

}  // namespace records
