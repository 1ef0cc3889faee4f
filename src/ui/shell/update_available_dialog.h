#pragma once

#include "core/common/json.h"

#include <QDialog>

class QPushButton;

// The action of an optional-update notification: its version in the title,
// its release notes, "Later" and "Download Update". The version and notes come
// from the notification's metadata.
class UpdateAvailableDialog : public QDialog {
    Q_OBJECT
public:
    UpdateAvailableDialog(const Json& metadata, QWidget* parent = nullptr);

    QPushButton* laterButton() const { return later_; }
    QPushButton* downloadButton() const { return download_; }

private:
    QPushButton* later_;
    QPushButton* download_;
};
