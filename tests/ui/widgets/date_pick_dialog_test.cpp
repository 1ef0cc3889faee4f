/*
 * Opens the date dialog with a range of three months and checks which day it reports, and how
 * often. One test closes it by its buttons and also checks that pick() names the dialog and lets
 * it delete itself. The other double-clicks a day in the calendar's inner view, with and without
 * buttons.
 */
#include "ui/widgets/date_pick_dialog.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QDate kFirstDay(2026, 1, 1);
const QDate kLastDay(2026, 3, 31);

// The selected day, 10 February, is neither the last day nor the 17th, so a test cannot pass with
// the untouched start value.
DatePickDialog::Options pickOptions(DatePickDialog::Confirm confirm)
{
    DatePickDialog::Options options;
    options.selected = QDate(2026, 2, 10);
    options.first = kFirstDay;
    options.last = kLastDay;
    options.confirm = confirm;
    return options;
}

// Where the month view shows a day of the month (one the view shows once,
// such as the 17th), and the widget to click there.
QPoint dayCell(QCalendarWidget* calendar, int dayOfMonth, QWidget** viewport)
{
    // The name is the one Qt gives the inner view. If it is not found, the null point tells the
    // caller, and the viewport stays unset.
    auto* table = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    if (!table) return {};
    *viewport = table->viewport();
    // The first row holds the names of the weekdays.
    for (int row = 1; row < table->model()->rowCount(); ++row)
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            const QModelIndex index = table->model()->index(row, column);
            if (index.data().toInt() == dayOfMonth) return table->visualRect(index).center();
        }
    return {};
}

}  // namespace

TEST(DatePickDialog, TheButtonsPickTheSelectedDayOrNone)
{
    QWidget host;
    DatePickDialog* dialog =
        DatePickDialog::pick(&host, QStringLiteral("somePicker"), pickOptions(DatePickDialog::Confirm::withButtons));
    // Turns null when the dialog is deleted. The host is still alive then, so the dialog must have
    // gone by itself.
    QPointer<DatePickDialog> alive(dialog);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("somePicker"));
    EXPECT_EQ(dialog->calendar()->minimumDate(), kFirstDay);
    EXPECT_EQ(dialog->calendar()->maximumDate(), kLastDay);
    QSignalSpy picked(dialog, &DatePickDialog::picked);
    // The calendar moves a day outside its range to the nearest limit, so 1 January 2027 becomes
    // 31 March 2026.
    dialog->calendar()->setSelectedDate(QDate(2027, 1, 1));
    EXPECT_EQ(dialog->calendar()->selectedDate(), kLastDay) << "a day outside the range is not selectable";
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toDate(), kLastDay);
    // The deletion needs the event loop, so it is awaited.
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 5000);

    DatePickDialog* cancelled =
        DatePickDialog::pick(&host, QStringLiteral("somePicker"), pickOptions(DatePickDialog::Confirm::withButtons));
    QSignalSpy none(cancelled, &DatePickDialog::picked);
    QTest::mouseClick(cancelled->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(none.count(), 0);
}

TEST(DatePickDialog, ADoubleClickOnADayPicksItOnce)
{
    for (const auto confirm : {DatePickDialog::Confirm::withButtons, DatePickDialog::Confirm::byClick}) {
        QWidget host;
        // Made on the stack, so that result() can still be read after the dialog has closed.
        DatePickDialog dialog(&host, pickOptions(confirm));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.okButton() == nullptr, confirm == DatePickDialog::Confirm::byClick);
        QSignalSpy picked(&dialog, &DatePickDialog::picked);
        QWidget* view = nullptr;
        // The view must be laid out first, because the cell's position is read from it.
        const QPoint cell = dayCell(dialog.calendar(), 17, &view);
        ASSERT_FALSE(cell.isNull());
        // A double-click as a mouse makes it: a click, then the second press.
        QTest::mouseClick(view, Qt::LeftButton, {}, cell);
        QTest::mouseDClick(view, Qt::LeftButton, {}, cell);
        // Whichever of the two mouse events picks the day, the other must not report it again.
        ASSERT_EQ(picked.count(), 1);
        EXPECT_EQ(picked.at(0).at(0).toDate(), QDate(2026, 2, 17));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}
