/*
 * Checks the dialog in which a cashier picks a duration and a number of persons for a product with
 * an hourly price. SessionDialog shows it over its own window and feeds it real clicks and keys;
 * the tests then read the total, the summary and, after closing, the selection. A selection exists
 * only after confirming: Cancel and Escape leave it empty. The last test also goes through the
 * blocking call, where the steps must be queued beforehand.
 */
#include "ui/clock_ring/clock_time_dialog.h"
#include "modal_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Row = ClockTimeDialog::Row;
using Unit = ClockTimeChoice::Unit;

// The dialog over a window of its own, shown.
struct SessionDialog {
    // Must stay above dialog. The window is the dialog's Qt parent and would delete it if
    // destroyed first, and the unique_ptr would then delete it a second time.
    QWidget window;
    std::unique_ptr<ClockTimeDialog> dialog;

    // The rate is the price of one person for one hour.
    explicit SessionDialog(double rate, const QString& symbol = QStringLiteral("$"))
    {
        window.resize(800, 600);
        window.show();
        dialog = std::make_unique<ClockTimeDialog>(symbol, QStringLiteral("Playroom"), rate, &window);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Replaces the text through key events, as a user would, so the field's own input rules apply.
    // The field is empty for a moment before the new text arrives, and an empty text leaves it
    // that way.
    void type(Row row, const QString& text)
    {
        QLineEdit* field = dialog->field(row);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
};

}  // namespace

TEST(ClockTimeDialog, ConfirmedAtOnceIsOneHourForOnePerson)
{
    SessionDialog s(12.5);
    EXPECT_TRUE(s.dialog->isModal());
    EXPECT_TRUE(s.dialog->unitButton(Unit::hours)->isChecked());
    EXPECT_FALSE(s.dialog->unitButton(Unit::minutes)->isChecked());
    EXPECT_EQ(s.dialog->durationLabel()->text(), "Hours");
    EXPECT_EQ(s.dialog->field(Row::duration)->text(), "1");
    EXPECT_EQ(s.dialog->field(Row::persons)->text(), "1");
    EXPECT_EQ(s.dialog->totalLabel()->text(), "$12.50");
    EXPECT_EQ(s.dialog->summaryLabel()->text(), "1 h × 1 person × $12.50/h");
    // In a button's text, && shows as a single &, while a lone one would mark a shortcut key.
    EXPECT_EQ(s.dialog->confirmButton()->text(), "Add && set up rings");
    s.click(s.dialog->confirmButton());
    EXPECT_FALSE(s.dialog->isVisible());
    EXPECT_EQ(s.dialog->result(), QDialog::Accepted);
    // The selection is read after the dialog has closed, and ASSERT keeps an empty one from being
    // dereferenced below.
    ASSERT_TRUE(s.dialog->selection());
    EXPECT_EQ(s.dialog->selection()->totalMinutes, 60);
    EXPECT_EQ(s.dialog->selection()->persons, 1);
}

// What the cashier does, and the total, summary and selection it gives.
TEST(ClockTimeDialog, StepsAndTypingGiveTheTotalAndTheSelection)
{
    // The total and summary are compared before confirming, the minutes and persons after it.
    // Minutes are always the whole session, so 2 hours are expected as 120.
    struct Case {
        const char* what;
        double rate;
        std::function<void(SessionDialog&)> act;
        QString total, summary;
        int minutes, persons;
    };
    const std::vector<Case> cases{
        {"90 minutes for 2", 10,
         [](SessionDialog& s) {
             // 90 minutes are 1.5 hours, so 1.5 × 2 persons × 10 = 30.00.
             s.click(s.dialog->unitButton(Unit::minutes));
             s.type(Row::duration, QStringLiteral("90"));
             s.click(s.dialog->plusButton(Row::persons));
         },
         QStringLiteral("$30.00"), QStringLiteral("90 min × 2 persons × $10.00/h"), 90, 2},
        {"2 hours for 3 by the buttons", 10,
         [](SessionDialog& s) {
             s.click(s.dialog->plusButton(Row::duration));
             s.click(s.dialog->plusButton(Row::persons));
             s.click(s.dialog->plusButton(Row::persons));
         },
         QStringLiteral("$60.00"), QStringLiteral("2 h × 3 persons × $10.00/h"), 120, 3},
        {"1 minute for 3", 6,
         [](SessionDialog& s) {
             // The unit changes but the count stays 1, so this is one minute: 1/60 × 3 persons × 6
             // = 0.30.
             s.click(s.dialog->unitButton(Unit::minutes));
             s.type(Row::persons, QStringLiteral("3"));
         },
         QStringLiteral("$0.30"), QStringLiteral("1 min × 3 persons × $6.00/h"), 1, 3},
        {"a cleared field and 0 keep the count", 10,
         [](SessionDialog& s) {
             // Neither an empty field nor 0 is a valid count, so the last valid one stays in
             // force: 3 hours and 1 person give 30.00. The field keeps showing what was typed.
             s.type(Row::duration, QStringLiteral("3"));
             s.type(Row::duration, QString());
             EXPECT_EQ(s.dialog->field(Row::duration)->text(), "");
             s.type(Row::persons, QStringLiteral("0"));
             EXPECT_EQ(s.dialog->field(Row::persons)->text(), "0");
         },
         QStringLiteral("$30.00"), QStringLiteral("3 h × 1 person × $10.00/h"), 180, 1},
        {"letters are not taken", 10, [](SessionDialog& s) { s.type(Row::duration, QStringLiteral("2x")); },
         QStringLiteral("$20.00"), QStringLiteral("2 h × 1 person × $10.00/h"), 120, 1},
        {"the unit keeps the count", 10,
         [](SessionDialog& s) {
             // Switching the unit does not convert: 2 hours become 2 minutes, not 120, and the
             // total drops to 2/60 × 10, rounded to 0.33.
             s.click(s.dialog->plusButton(Row::duration));
             s.click(s.dialog->unitButton(Unit::minutes));
             EXPECT_EQ(s.dialog->durationLabel()->text(), "Minutes");
             EXPECT_EQ(s.dialog->field(Row::duration)->text(), "2");
         },
         QStringLiteral("$0.33"), QStringLiteral("2 min × 1 person × $10.00/h"), 2, 1},
        {"minus after plus", 10,
         [](SessionDialog& s) {
             s.type(Row::persons, QStringLiteral("4"));
             s.click(s.dialog->minusButton(Row::persons));
             EXPECT_EQ(s.dialog->field(Row::persons)->text(), "3");
             // Position 1 is behind the single digit, so typing after a button click continues at
             // the end of the number.
             EXPECT_EQ(s.dialog->field(Row::persons)->cursorPosition(), 1);
         },
         QStringLiteral("$30.00"), QStringLiteral("1 h × 3 persons × $10.00/h"), 60, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, since the cases count from the starting 1 hour and 1 person.
        SessionDialog s(c.rate);
        c.act(s);
        EXPECT_EQ(s.dialog->totalLabel()->text(), c.total);
        EXPECT_EQ(s.dialog->summaryLabel()->text(), c.summary);
        s.click(s.dialog->confirmButton());
        ASSERT_TRUE(s.dialog->selection());
        EXPECT_EQ(s.dialog->selection()->totalMinutes, c.minutes);
        EXPECT_EQ(s.dialog->selection()->persons, c.persons);
    }
}

TEST(ClockTimeDialog, MinusOnlyAboveOneAndPlusAlways)
{
    SessionDialog s(10);
    // Each row goes 1, 2, 1. Minus has to switch off again on the way back, which keeps the
    // buttons from ever reaching 0.
    for (Row row : {Row::duration, Row::persons}) {
        EXPECT_FALSE(s.dialog->minusButton(row)->isEnabled());
        EXPECT_TRUE(s.dialog->plusButton(row)->isEnabled());
        s.click(s.dialog->plusButton(row));
        EXPECT_TRUE(s.dialog->minusButton(row)->isEnabled());
        s.click(s.dialog->minusButton(row));
        EXPECT_FALSE(s.dialog->minusButton(row)->isEnabled());
        EXPECT_EQ(s.dialog->field(row)->text(), "1");
    }
    EXPECT_TRUE(s.dialog->confirmButton()->isEnabled());
}

// Cancel and Escape give none; a click on the window behind does nothing.
TEST(ClockTimeDialog, CancelGivesNoneAndAClickOutsideDoesNothing)
{
    {
        SessionDialog s(10);
        // Sent to the window itself, not to the dialog, and the events are processed so that any
        // reaction would have happened before the check.
        QTest::mouseClick(&s.window, Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        EXPECT_TRUE(s.dialog->isVisible());
        s.click(s.dialog->cancelButton());
        EXPECT_FALSE(s.dialog->isVisible());
        EXPECT_FALSE(s.dialog->selection());
    }
    {
        SessionDialog s(10);
        // Changes the count first, so Escape is shown to discard a choice already made.
        s.click(s.dialog->plusButton(Row::duration));
        QTest::keyClick(s.dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(s.dialog->isVisible());
        EXPECT_FALSE(s.dialog->selection());
    }
    // Through the modal call.
    QWidget window;
    window.show();
    // Queued before show(), which does not return until the dialog closes. The click runs from the
    // event loop inside that call.
    whenModal<ClockTimeDialog>([](ClockTimeDialog& open) { QTest::mouseClick(open.cancelButton(), Qt::LeftButton); });
    EXPECT_FALSE(ClockTimeDialog::show(&window, QStringLiteral("$"), QStringLiteral("Playroom"), 10));
}
