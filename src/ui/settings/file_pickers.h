#pragma once

#include <QString>
#include <functional>

class QWidget;

// The file dialogs the settings screens open; each answers the chosen path,
// or an empty text when the user cancelled. Tests put their own in.
struct FilePickers {
    // One image file.
    std::function<QString(QWidget* parent)> image;
    // One file with the extension (without the dot), under a title.
    std::function<QString(QWidget* parent, const QString& title, const QString& extension)> openFile;
    // One folder, under a title.
    std::function<QString(QWidget* parent, const QString& title)> folder;
    // Where to save a file, under a title, suggesting a name.
    std::function<QString(QWidget* parent, const QString& title, const QString& suggestedName,
                          const QString& extension)>
        saveFile;

    // The system's dialogs.
    static FilePickers system();
};
