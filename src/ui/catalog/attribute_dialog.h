#pragma once

#include "core/common/json.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class FlowLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// Adds an attribute (none given) or edits one: its name, type, required
// flag and values. It works on its own copy of the values. Confirming with
// an empty name does nothing; otherwise it hands the record to `save`,
// which answers an error text to keep the dialog open with it, or nothing
// to close it.
class AttributeDialog : public QDialog {
    Q_OBJECT
public:
    using Save = std::function<std::optional<QString>(const Json& record)>;

    AttributeDialog(QWidget* parent, std::optional<Json> attribute, Save save);

    // The type shown for a stored type: the four known ones by their texts,
    // any other as it is (both upper-cased by the callers).
    static QString typeLabel(const QObject* context, const QString& type);

    QLineEdit* nameField() const { return name_; }
    QComboBox* typeBox() const { return type_; }
    QCheckBox* requiredBox() const { return required_; }
    QLineEdit* valueField() const { return value_; }
    QToolButton* addValueButton() const { return addValue_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }
    const QStringList& values() const { return values_; }
    // The close button of the chip at this position.
    QToolButton* removeButton(int index) const;

private:
    void showValues();
    void confirm();

    std::optional<Json> attribute_;
    Save save_;
    QStringList values_;
    QLineEdit* name_;
    QComboBox* type_;
    QCheckBox* required_;
    QLineEdit* value_;
    QToolButton* addValue_;
    QWidget* chipsBox_;
    FlowLayout* chips_;
    QPushButton* cancel_;
    QPushButton* confirm_;
};
