#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The modal dialog an import shows while it runs: "Importing..." over a
// progress bar. The user cannot dismiss it (Escape and the window's close
// do nothing); its owner closes it with finish() when the import has ended.
class CsvImportProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit CsvImportProgressDialog(QWidget* parent);

    // done of total steps; a total of 0 shows a busy bar.
    void setProgress(int done, int total);
    int value() const;
    int maximum() const;
    // Closes and deletes the dialog.
    void finish();

public Q_SLOTS:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* label_;
    QProgressBar* bar_;
    bool finishing_ = false;
};
