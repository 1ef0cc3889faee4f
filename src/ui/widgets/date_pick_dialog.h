#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QCalendarWidget;
class QPushButton;

// A day picked from a calendar. With buttons, OK or a day activated on the
// calendar (a double-click, Enter) picks the selected day; without them a
// click on a day picks it. Cancel, Escape or closing the window picks none.
class DatePickDialog : public QDialog {
    Q_OBJECT

public:
    enum class Confirm { withButtons, byClick };

    struct Options {
        QDate selected;
        QDate first;
        QDate last;
        Confirm confirm = Confirm::withButtons;
        QString title{};
        // The buttons' words, in the screen's language.
        QString cancelText = QStringLiteral("Cancel");
        QString okText = QStringLiteral("OK");
    };

    DatePickDialog(QWidget* parent, const Options& options);

    // A dialog deleted when it closes, opened window-modal under the parent;
    // `objectName` names it for the screen's tests and styles.
    static DatePickDialog* pick(QWidget* parent, const QString& objectName, const Options& options);

    QCalendarWidget* calendar() const { return calendar_; }
    // Null without buttons.
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void accept() override;

Q_SIGNALS:
    // Sent once, before the dialog is accepted.
    void picked(const QDate& day);

private:
    QCalendarWidget* calendar_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool picked_ = false;
};
