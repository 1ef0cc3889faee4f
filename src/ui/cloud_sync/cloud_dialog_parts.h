#pragma once

#include <QPushButton>
#include <QString>

class BusyRing;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

// What the cloud till's small dialogs share: the title row with its icon,
// the error line, the fields and the button that turns into a ring while
// its work runs.
namespace CloudDialogParts {

// An icon (Material name, none when empty) before a bold title.
QBoxLayout* titleRow(QWidget* owner, const QString& icon, const QString& title);
// Plain text that wraps.
QLabel* body(QWidget* owner, const QString& text, const char* objectName);
// The red error line, hidden while its text is empty (see setError).
QLabel* errorLine(QWidget* owner, const char* objectName);
void setError(QLabel* line, const QString& text);
// A field under its label; password fields hide what is typed.
QLineEdit* field(QWidget* owner, QBoxLayout* column, const QString& label, const char* objectName,
                 bool password = false);

}  // namespace CloudDialogParts

// A dialog's main button that shows a small turning ring in place of its
// label while busy.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    BusyButton(const QString& text, QWidget* parent);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // Another label (a change of language), shown once not busy.
    void setLabel(const QString& text);

private:
    QString text_;
    BusyRing* ring_;
    bool busy_ = false;
};
