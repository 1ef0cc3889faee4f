#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

// A message of the data recovery screen: a title, a text and one "OK"
// button that closes it. Shown without waiting for it to be closed.
class RecoveryMessageDialog : public QDialog {
    Q_OBJECT
public:
    RecoveryMessageDialog(QWidget* parent, const QString& title, const QString& text);

    // Opens the dialog over parent's window and returns at once; it deletes
    // itself when closed.
    static RecoveryMessageDialog* showMessage(QWidget* parent, const QString& title, const QString& text);

    QString title() const { return title_; }
    QString text() const { return text_; }
    QPushButton* okButton() const { return ok_; }

private:
    QString title_;
    QString text_;
    QPushButton* ok_;
};
