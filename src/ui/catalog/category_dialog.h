#pragma once

#include "core/common/json.h"
#include "core/printing/network_printer.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Adds a category (none given) or edits one: its name and its kitchen
// printer ("No Printer", or one of the active printers). A stored printer
// that is not among them stays chosen, shown as "Printer #<id>". Saving
// with a blank name shows "Please enter a category name" and keeps the
// dialog open; otherwise the dialog is accepted with the trimmed name.
class CategoryDialog : public QDialog {
    Q_OBJECT
public:
    CategoryDialog(QWidget* parent, const std::optional<Json>& category, const std::vector<NetworkPrinter>& printers);

    QString name() const;
    std::optional<long long> printerId() const;

    QLineEdit* nameField() const { return name_; }
    QComboBox* printerBox() const { return printer_; }
    QLabel* nameError() const { return error_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* saveButton() const { return save_; }

private:
    void save();

    QLineEdit* name_;
    QLabel* error_;
    QComboBox* printer_;
    QPushButton* cancel_;
    QPushButton* save_;
};
