#pragma once

#include "core/common/json.h"

#include <QDialog>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Adds a unit of measure (none given) or edits one: its name, its category
// (one of the stored categories, listed "<name> / <Arabic name>"), its type
// (reference, bigger or smaller than the reference unit) and its conversion
// ratio. Choosing the reference type sets the ratio to 1.0 and locks it;
// the other types change the type alone. A unit whose category is not
// stored opens with the box empty and keeps its category unless another is
// chosen. Confirming checks every field at once, each showing its own error
// under it, and accepts the dialog only when all pass.
class UomDialog : public QDialog {
    Q_OBJECT
public:
    UomDialog(QWidget* parent, const std::optional<Json>& unit, const std::vector<Json>& categories);

    // What a confirmed dialog gives.
    QString name() const;
    std::optional<long long> categoryId() const { return categoryId_; }
    QString type() const;
    double ratio() const;

    QLineEdit* nameField() const { return name_; }
    QComboBox* categoryBox() const { return category_; }
    QRadioButton* typeButton(const QString& type) const;
    QLineEdit* ratioField() const { return ratio_; }
    QLabel* nameError() const { return nameError_; }
    QLabel* categoryError() const { return categoryError_; }
    QLabel* ratioError() const { return ratioError_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }

private:
    QWidget* buildForm(QWidget* parent, const Json& row, const std::vector<Json>& categories);
    QWidget* buildTypes(QWidget* parent);
    void chooseType(const QString& type);
    void confirm();

    std::optional<long long> categoryId_;
    QLineEdit* name_;
    QLabel* nameError_;
    QComboBox* category_;
    QLabel* categoryError_;
    QButtonGroup* types_;
    QRadioButton* reference_;
    QRadioButton* bigger_;
    QRadioButton* smaller_;
    QLineEdit* ratio_;
    QLabel* ratioError_;
    QPushButton* cancel_;
    QPushButton* confirm_;
};
