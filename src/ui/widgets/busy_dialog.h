#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// A small modal dialog with a turning ring and a line of text, shown while
// long work runs. The user cannot dismiss it (no close button, Escape does
// nothing); its owner closes it with finish() when the work has ended.
class BusyDialog : public QDialog {
    Q_OBJECT
public:
    BusyDialog(QWidget* parent, const QString& text);

    QString text() const;
    // Closes and deletes the dialog.
    void finish();

public Q_SLOTS:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* label_;
    bool finishing_ = false;
};
