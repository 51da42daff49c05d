#pragma once

// What the Storage page can do with a folder it found, through GIO: show it in the desktop's
// file manager, put its path on the clipboard, move it to the trash. Nothing here deletes: a
// folder that cannot go to the trash (a file system without one) stays where it is. Main thread
// only.

#include <string>

#include "qv/core/Error.h"

namespace qv::app {

// Asks the file manager (org.freedesktop.FileManager1 ShowItems on the session bus) to show the
// folder; where none answers, the folder goes to the desktop's default handler. Returns at once.
void showInFileManager(const std::string& path);
// The path as text on the display's clipboard.
void copyPathToClipboard(const std::string& text);
// g_file_trash: the folder and everything in it go to the user's trash.
core::Result<void> moveToTrash(const std::string& path);

}  // namespace qv::app
