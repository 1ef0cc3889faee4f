/*
 * Shows the shift-closing dialog and the parked-orders question in English and Arabic, light and
 * dark, checks their layout and saves a screenshot in each test. A test takes language and theme
 * from its parameter pair and applies them before it builds any widget, so that the widgets come
 * up in that look. Its data is booked through the shifts fixture: payment methods where tenders
 * matter, a shift, then the orders on it. The closing dialog goes on loading after it is shown, so
 * the tests wait for that to end before they type a count.
 */
#include "core/l10n/localizations_scope.h"
#include "core/shifts/shifts_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/shifts/parked_drafts_dialog.h"
#include "ui/till/close_session_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

class CloseSessionLooks : public ShiftsTest, public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    // Starts in English; applyLook switches this same scope to the language of the case.
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};

    void TearDown() override
    {
        // resetLook takes no argument, so what it restores lives outside this object and would
        // carry over into the next test of the process.
        resetLook();
        ShiftsTest::TearDown();
    }
};

}  // namespace

TEST_P(CloseSessionLooks, InBothDirectionsAndThemes)
{
    const QString code = QString::fromLatin1(std::get<0>(GetParam()));
    const ThemeMode mode = std::get<1>(GetParam());
    const bool arabic = applyLook(scope, code, mode);
    storePaymentMethods(
        {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}}, Json{{"id", 2}, {"name", "Card"}, {"type", "bank"}}});
    // Opens with 100 in the drawer. The cash orders make it 100 + 150 - 20 = 230, while the 100
    // paid by card stays out of the drawer.
    const long long id = sessions->createSession(newShift(100));
    storeOrder(id, "paid", 150, {{"Cash", 150}});
    storeOrder(id, "paid", 100, {{"Card", 100}});
    storeOrder(id, "paid", -20, {{"Cash", -20}});
    CloseSessionDialog dialog(*sessions->getSessionById(id), sessions->cash(), graph.currencyFormat);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isLoading(); }, 5000));
    // Half a unit below the expected 230, so the screenshot shows a count that does not match.
    dialog.closingCashField()->setText("229.50");
    EXPECT_EQ(dialog.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    saveScreenshot(dialog, QStringLiteral("close_session_dialog") + lookSuffix(code, mode));

    // Each method's name stands at the leading edge, by its icon, whatever its own direction: a Latin
    // name is drawn at the right in Arabic.
    QWidget* tenders = dialog.findChild<QWidget*>(QStringLiteral("tenderBox"));
    ASSERT_NE(tenders, nullptr);
    int names = 0;
    for (QLabel* label : tenders->findChildren<QLabel*>()) {
        // The box may hold other labels too. The names are stored data and not translated, so the
        // same Latin texts are looked for in both languages.
        if (label->text() != QLatin1String("Cash") && label->text() != QLatin1String("Card")) continue;
        ++names;
        // Without AlignAbsolute, QLabel resolves left and right by the direction of its text,
        // which for these Latin names is left to right. A plain AlignLeft therefore stays left
        // even in the Arabic dialog and fails there; AlignRight passes.
        const Qt::Alignment drawn = label->alignment() & Qt::AlignAbsolute
                                        ? label->alignment()
                                        : QStyle::visualAlignment(Qt::LeftToRight, label->alignment());
        EXPECT_EQ(drawn & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter), arabic ? Qt::AlignRight : Qt::AlignLeft)
            << label->text().toStdString();
    }
    // Keeps the loop from passing without having checked anything, and catches a name shown twice.
    EXPECT_EQ(names, 2);
    // No English left in the Arabic dialog's own texts.
    if (arabic) {
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            for (const char* english : {"not in drawer", "sales ", "refunds paid out"})
                EXPECT_FALSE(label->text().contains(QLatin1String(english))) << label->text().toStdString();
        }
    }
}

// A till window of 1366 by 768 and a shift taken in many tenders, some with
// refunds: once the count differs, the difference row shows and the buttons
// stay inside the window; the tenders scroll instead.
TEST_P(CloseSessionLooks, AtTheTillsSizeTheButtonsStayInTheWindowWithTheDifference)
{
    const QString code = QString::fromLatin1(std::get<0>(GetParam()));
    const ThemeMode mode = std::get<1>(GetParam());
    applyLook(scope, code, mode);
    std::vector<Json> methods;
    const char* names[] = {"Cash", "Card", "Bank", "Voucher", "Wallet", "Cheque", "Gift Card", "Mobile"};
    // Cash alone is of type cash; the other seven are bank. The orders below refer to the methods
    // by these names.
    for (int i = 0; i < 8; ++i)
        methods.push_back(Json{{"id", i + 1}, {"name", names[i]}, {"type", i == 0 ? "cash" : "bank"}});
    storePaymentMethods(methods);
    const long long id = sessions->createSession(newShift(100));
    // Every tender gets a sale of 40 and a refund of 5, so each one has both kinds of amount to
    // show.
    for (const char* name : names) {
        storeOrder(id, "paid", 40, {{QString::fromUtf8(name), 40}});
        storeOrder(id, "paid", -5, {{QString::fromUtf8(name), -5}});
    }
    // Declared before the dialog, which is its child on the stack: the dialog is destroyed first.
    // The other way round, the window would delete a stack object.
    QWidget window;
    window.resize(1366, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CloseSessionDialog dialog(*sessions->getSessionById(id), sessions->cash(), graph.currencyFormat, &window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isLoading(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The drawer should hold 100 + 40 - 5 = 135, so 12 is 123 short. Typed once the dialog is on
    // screen, so the difference row has to fit into a window already laid out.
    dialog.closingCashField()->setText("12");
    QCoreApplication::processEvents();
    EXPECT_LE(dialog.height(), window.height());
    for (QWidget* button :
         {static_cast<QWidget*>(dialog.closeButton()), static_cast<QWidget*>(dialog.cancelButton())}) {
        EXPECT_TRUE(button->isVisible());
        // A button's own position is relative to its direct parent, so its corner is mapped into
        // the dialog before the two rectangles are compared.
        const QRect inDialog(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        EXPECT_TRUE(dialog.rect().contains(inDialog)) << inDialog.y() << " of " << dialog.height();
    }
    saveScreenshot(dialog, QStringLiteral("close_session_dialog_1366x768") + lookSuffix(code, mode));
}

TEST_P(CloseSessionLooks, TheQuestionAboutParkedOrders)
{
    const QString code = QString::fromLatin1(std::get<0>(GetParam()));
    const ThemeMode mode = std::get<1>(GetParam());
    const bool arabic = applyLook(scope, code, mode);
    const long long id = sessions->createSession(newShift(0));
    storeOrder(id, "draft", 8, {}, {line(1, "Tea", 2, 8)});
    // The order's total is the sum of its lines, 40 + 5.5 = 45.5. Its payments are empty, as a
    // draft is not paid yet.
    storeOrder(id, "draft", 45.5, {}, {line(2, "Cake", 1, 40), line(3, "Juice", 1, 5.5)});
    // Only gives the dialog a parent of the till's size; it is never shown itself.
    QWidget window;
    window.resize(1366, 768);
    ParkedDraftsDialog dialog(orders.getParkedDrafts(id), graph.currencyFormat, &window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    EXPECT_EQ(dialog.orderList()->count(), 2);
    // The 2 in the sentence is the number of drafts listed, so the fixture's drafts and both texts
    // have to change together.
    EXPECT_EQ(dialog.message()->text(),
              arabic ? QStringLiteral("لا تزال 2 من الطلبات المعلّقة تحتوي على أصناف. هل تريد نقلها إلى الجلسة "
                                      "التالية لتظهر في نقطة البيع مجدداً، أم حذفها؟")
                     : QStringLiteral("2 parked orders still hold goods. Carry them into the next session, where the "
                                      "till offers them again, or delete them?"));
    for (QWidget* button : {static_cast<QWidget*>(dialog.carryButton()), static_cast<QWidget*>(dialog.deleteButton()),
                            static_cast<QWidget*>(dialog.cancelButton())}) {
        EXPECT_TRUE(dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())));
    }
    QCoreApplication::processEvents();
    saveScreenshot(dialog, QStringLiteral("parked_orders_dialog") + lookSuffix(code, mode));
}

// Two languages by two themes run every test above four times.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, CloseSessionLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));
