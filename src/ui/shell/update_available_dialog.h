#pragma once

#include <QDialog>

class QPushButton;
struct UpdateNotice;

// The action of an optional-update notification: its version in the title,
// its release notes, "Later" and "Download Update". The version and notes come
// from the notification's notice, not from the version check's state.
class UpdateAvailableDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateAvailableDialog(const UpdateNotice& notice, QWidget* parent = nullptr);

    QPushButton* laterButton() const { return later_; }
    QPushButton* downloadButton() const { return download_; }

private:
    QPushButton* later_;
    QPushButton* download_;
};
