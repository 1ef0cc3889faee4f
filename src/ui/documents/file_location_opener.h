#pragma once

#include <QString>

// Shows a document in the desktop's file manager: the file selected through
// the freedesktop file manager interface over D-Bus when the desktop offers
// it, else the folder opened with xdg-open (given as one argument, never
// through a shell). Only files in the Downloads folder or the private
// documents folder are shown. Failures are ignored: the caller names the
// path anyway.
//
// Threads: blocks until the file manager answers (at most a few seconds);
// run it off the UI thread.
class FileLocationOpener {
public:
    FileLocationOpener() = delete;

    static void show(const QString& path);
};
