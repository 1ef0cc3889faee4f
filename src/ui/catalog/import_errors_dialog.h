#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

// The rejected rows of an import, one line each led by a red error icon,
// then the rows taken with a warning, each led by an orange warning icon, in
// a scrolling box 300 high, with a Close button.
class ImportErrorsDialog : public QDialog {
    Q_OBJECT
public:
    ImportErrorsDialog(QWidget* parent, const QStringList& errors, const QStringList& warnings = {});

    // The texts shown, in order.
    QStringList lines() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QStringList errors_;
    QStringList warnings_;
    QPushButton* close_;
};
