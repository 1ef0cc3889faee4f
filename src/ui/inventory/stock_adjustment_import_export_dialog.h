#pragma once

#include <QDialog>
#include <QList>

class QPushButton;

// The stock count's import and export choices: Download Template, Import
// from CSV and Export to CSV, each with a line saying what it does, and
// Close. Choosing one closes the dialog, then says which was chosen.
class StockAdjustmentImportExportDialog : public QDialog {
    Q_OBJECT
public:
    enum class Choice { downloadTemplate, importFromCsv, exportToCsv };

    explicit StockAdjustmentImportExportDialog(QWidget* parent);

    // The three entries in their order, and Close.
    const QList<QPushButton*>& entries() const { return entries_; }
    QPushButton* closeButton() const { return close_; }

Q_SIGNALS:
    void chosen(StockAdjustmentImportExportDialog::Choice choice);

private:
    QList<QPushButton*> entries_;
    QPushButton* close_ = nullptr;
};
