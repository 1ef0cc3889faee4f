/*
 * Drives the payment-method prompt through a real Navigator. The fixture fills the menu's screens
 * with labels, screenIn pushes the page that needs a method, and the tests offer the dialog, click
 * it and look at what lands on top of the navigator. Labels are read in English until a test
 * changes the fixture's locale scope.
 */
#include "ui/shell/payment_methods_hint.h"
#include "core/l10n/localizations_scope.h"
#include "shell_fixture.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Where a screen needs a payment method and the till has none, the user is
// told where methods are made, by the menu's own names, and may open that
// screen; the page the question came from reads again when it closes.
namespace {

class PaymentMethodsHintTest : public ShellFixture {
protected:
    void SetUp() override
    {
        // Each screen class of the menu becomes a label whose object name is the class, which lets
        // a later check tell by objectName which screen was opened.
        registerAllScreens();
        navigator.resize(1000, 700);
        navigator.setHomeBuilder([] { return new QLabel(QStringLiteral("home")); });
        navigator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    }

    // A screen needing a method, inside a frame of the application, or on a
    // page of its own.
    QWidget* screenIn(const QString& applicationId)
    {
        auto* screen = new QLabel(QStringLiteral("bill details"));
        if (applicationId.isEmpty()) {
            navigator.push(screen);
        } else {
            navigator.push(new OdooScaffold(QStringLiteral("Bill"), applicationId, screen, frameServices()));
        }
        // The inner label goes back, not the frame, so the hint starts from a widget inside the
        // page as a real screen would.
        return screen;
    }

    static QString shownText(const QDialog* dialog)
    {
        QString text;
        // Labels are joined with line breaks, so a searched sentence is found only if it lies
        // whole within one label.
        for (const QLabel* label : dialog->findChildren<QLabel*>()) text += label->text() + QLatin1Char('\n');
        return text;
    }

    // Declared before the navigator, so the locale is in place when the navigator is built and is
    // still there while it is destroyed.
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    Navigator navigator;
};

TEST_F(PaymentMethodsHintTest, NamesTheWayThroughTheMenuInEitherLanguage)
{
    EXPECT_EQ(PaymentMethodsHint::menuPath(&navigator), QStringLiteral("Accounting › Settings › Payment Methods"));
    EXPECT_EQ(PaymentMethodsHint::text(&navigator),
              QStringLiteral("There is no payment method yet. Payment methods are made under Accounting › Settings › "
                             "Payment Methods."));
    scope.setLocale(QLocale(QStringLiteral("ar")));
    EXPECT_EQ(PaymentMethodsHint::menuPath(&navigator), QStringLiteral("المحاسبة › الإعدادات › طرق الدفع"));
}

TEST_F(PaymentMethodsHintTest, OpensThePaymentMethodsInTheCallersApplicationAndCallsBackWhenItCloses)
{
    signInAdmin();
    struct Case {
        const char* caller;  // empty: a page outside any frame
        const char* opened;
    };
    // Inside a frame the screen opens under the caller's own application; the empty id, a page
    // with no frame, falls to accounting_app.
    for (const Case& c : {Case{"purchases_app", "purchases_app"}, Case{"pos_app", "pos_app"},
                          Case{"accounting_app", "accounting_app"}, Case{"", "accounting_app"}}) {
        SCOPED_TRACE(c.caller);
        QWidget* screen = screenIn(QString::fromLatin1(c.caller));
        int readAgain = 0;
        ConfirmationDialog* dialog = PaymentMethodsHint::offer(screen, frameServices(), [&readAgain] { ++readAgain; });
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(shownText(dialog).contains(QStringLiteral("Accounting › Settings › Payment Methods")));
        ASSERT_TRUE(dialog->confirmButton()->isVisible());
        EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Open Payment Methods"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->body()->objectName(), QStringLiteral("PaymentMethodsScreen"));
        EXPECT_EQ(frame->applicationId(), QString::fromLatin1(c.opened));
        // Opening must not trigger the callback; it is due only once the opened screen has closed.
        EXPECT_EQ(readAgain, 0);
        navigator.pop();
        EXPECT_TRUE(QTest::qWaitFor([&] { return readAgain == 1; }, 2000)) << "the caller did not read again";
        // Takes the caller's page off as well, so the next case does not stack on this one.
        navigator.pop();
    }
}

TEST_F(PaymentMethodsHintTest, WhereThatScreenCannotBeOpenedItSaysWhomToAsk)
{
    signInAdmin();
    // An empty builder withdraws the screen after the administrator has signed in, so the refusal
    // comes from the absent screen and not from absent rights.
    MenuScreens::registerScreen(QString::fromLatin1(PaymentMethodsHint::kScreen), {});
    QWidget* screen = screenIn(QStringLiteral("pos_app"));
    EXPECT_FALSE(PaymentMethodsHint::mayOpen(users));
    ConfirmationDialog* dialog = PaymentMethodsHint::offer(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->confirmButton()->isVisible());
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(shownText(dialog).contains(QStringLiteral("Ask a manager to make one.")));
    EXPECT_FALSE(PaymentMethodsHint::open(screen, frameServices()));
    dialog->reject();
}

}  // namespace
