#pragma once

// The browser's sync places: the page's script makes each round's requests (fetch to a WebDAV
// server, or the File System Access API to a folder the user picked) between frames, and hands
// what it found back here, where the copy and what is owed are kept as on the desktop.

#include <filesystem>

#include "loop/sync_driver.h"

namespace web_app {

// The password is read from the data folder's password file at each round.
loop::RemoteMaker page_server(std::filesystem::path data_dir);
// The folder's handle is the page's, kept in its IndexedDB; the option holds only its name.
loop::FolderMaker page_folder();

}  // namespace web_app
