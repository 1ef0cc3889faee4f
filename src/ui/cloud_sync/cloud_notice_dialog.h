#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// A notice of the cloud till: an icon (a Material name, none when empty)
// before its title, a text, and "OK" in the screen's language.
class CloudNoticeDialog : public QDialog {
    Q_OBJECT
public:
    CloudNoticeDialog(QWidget* parent, const QString& icon, const QString& title, const QString& text);

    QLabel* textLabel() const { return text_; }
    QPushButton* okButton() const { return ok_; }

private:
    QLabel* text_;
    QPushButton* ok_;
};
