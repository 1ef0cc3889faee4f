#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QPushButton;

// Offered after a document PDF is made: names it and offers "Open File
// Location", which copies the file into the Downloads folder and shows the
// copy in the file manager, then closes and names the path in a snack bar
// over the window that opened it. The copy and the file manager run off the
// UI thread.
class ShareDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // Milliseconds since 1970 (the copy's name).
        std::function<qint64()> now;
        // Shows the path in the file manager; blocks.
        std::function<void(const QString& path)> showInFolder;
        // The program's: the clock and FileLocationOpener.
        static Services standard();
    };

    ShareDialog(QString file, QString title, QWidget* parent = nullptr, Services services = Services::standard());

    // Opens a dialog of its own over the widget, gone once closed.
    static void offer(QWidget* over, const QString& file, const QString& title);

    QPushButton* openLocationButton() const { return option_; }
    QPushButton* closeButton() const { return close_; }
    // Whether the copy and the file manager are running.
    bool isBusy() const { return busy_; }

private:
    void openFileLocation();

    QString file_;
    Services services_;
    QPushButton* option_;
    QPushButton* close_;
    bool busy_ = false;
};
