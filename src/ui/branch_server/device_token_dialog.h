#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// Shows a new terminal's device token, the one time it is ever shown: the
// token as selectable monospace text, "Copy" (to the clipboard, the dialog
// stays) and "Done". The token is forgotten with the dialog.
class DeviceTokenDialog : public QDialog {
    Q_OBJECT
public:
    DeviceTokenDialog(QWidget* parent, const QString& terminalName, const QString& token);

    QLabel* tokenLabel() const { return token_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* doneButton() const { return done_; }

private:
    QLabel* token_;
    QPushButton* copy_;
    QPushButton* done_;
};
