#pragma once

#include "core/common/json.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Adds a unit category (none given) or edits one: its English name
// (required), its Arabic name and its sequence ("10" for a new one). The
// primary button accepts the dialog once the English name is not blank.
class UomCategoryDialog : public QDialog {
    Q_OBJECT
public:
    UomCategoryDialog(QWidget* parent, const std::optional<Json>& category);

    QString name() const;
    QString nameAr() const;
    // The sequence text read as a whole number, 10 when it is not one.
    int sequence() const;

    QLineEdit* nameField() const { return name_; }
    QLineEdit* nameArField() const { return nameAr_; }
    QLineEdit* sequenceField() const { return sequence_; }
    QLabel* nameError() const { return nameError_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }

private:
    void confirm();

    QLineEdit* name_;
    QLabel* nameError_;
    QLineEdit* nameAr_;
    QLineEdit* sequence_;
    QPushButton* cancel_;
    QPushButton* confirm_;
};
