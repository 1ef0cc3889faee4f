#pragma once

#include <QDate>
#include <QDialog>
#include <optional>
#include <utility>

class QCalendarWidget;
class QPushButton;

// The day or the range a ledger report covers: one calendar (a click picks
// the day) or two, the first and the last day of a range, confirmed with OK.
// Days from 1 January 2020 to a year after now can be picked; closing the
// dialog otherwise picks nothing.
class ReportDateDialog : public QDialog {
    Q_OBJECT
public:
    using Range = std::pair<QDate, QDate>;

    // One day, starting on `initial`.
    static ReportDateDialog* day(QWidget* parent, const QDate& initial);
    // A range, starting on `initial` when given, else on today.
    static ReportDateDialog* range(QWidget* parent, const std::optional<Range>& initial);

    static QDate firstDay();
    // Now plus 365 days.
    static QDate lastDay();

    QCalendarWidget* fromCalendar() const { return from_; }
    // None when only a day is picked.
    QCalendarWidget* toCalendar() const { return to_; }
    QPushButton* okButton() const { return ok_; }

Q_SIGNALS:
    // The first and last day (the same day when one day is picked), in order.
    void picked(const QDate& from, const QDate& to);

private:
    ReportDateDialog(QWidget* parent, bool isRange);
    QCalendarWidget* calendar(const QDate& selected, const char* objectName);
    void confirm();

    QCalendarWidget* from_ = nullptr;
    QCalendarWidget* to_ = nullptr;
    QPushButton* ok_ = nullptr;
};
