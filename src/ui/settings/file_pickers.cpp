/*
 * Fills the function slots of FilePickers with Qt's static file dialogs, which block until the
 * user is done and answer an empty string on cancel. Callers go through the slots, so replacing
 * one changes the dialog without touching them.
 */
#include "ui/settings/file_pickers.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

FilePickers FilePickers::system()
{
    FilePickers pickers;
    pickers.image = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QString(),
                                            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                            QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    };
    // The filter is put together from the bare extension: "json" gives "*.json (*.json)". A
    // leading dot passed in would be doubled.
    pickers.openFile = [](QWidget* parent, const QString& title, const QString& extension) {
        return QFileDialog::getOpenFileName(
            parent, title, QDir::homePath(),
            QStringLiteral("*.") + extension + QStringLiteral(" (*.") + extension + QStringLiteral(")"));
    };
    pickers.folder = [](QWidget* parent, const QString& title) {
        return QFileDialog::getExistingDirectory(parent, title, QDir::homePath());
    };
    pickers.saveFile = [](QWidget* parent, const QString& title, const QString& suggestedName,
                          const QString& extension) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // Joining the folder and the suggested name makes the dialog open in the folder with the
        // name already filled in.
        return QFileDialog::getSaveFileName(
            parent, title, QDir(folder).filePath(suggestedName),
            QStringLiteral("*.") + extension + QStringLiteral(" (*.") + extension + QStringLiteral(")"));
    };
    return pickers;
}
