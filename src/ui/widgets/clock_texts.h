#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The clock's texts of the screens in the interface's language, with ASCII
// digits in both: the time on a twelve-hour clock ("3:05 PM", with the Arabic
// mark of the afternoon in Arabic) and the short date with the day's and the
// month's names ("Mon 14 Dec", the Arabic names in Arabic).
class ClockTexts {
public:
    ClockTexts() = delete;

    static QString twelveHour(const QTime& time, bool arabic);
    static QString shortDate(const QDate& date, bool arabic);
};
