#include "core/l10n/localizations_scope.h"
#include "core/shifts/shifts_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/till/close_session_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

namespace {

class CloseSessionLooks : public ShiftsTest, public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};

    void TearDown() override
    {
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
    const long long id = sessions->createSession(newShift(100));
    storeOrder(id, "paid", 150, {{"Cash", 150}});
    storeOrder(id, "paid", 100, {{"Card", 100}});
    storeOrder(id, "paid", -20, {{"Cash", -20}});
    CloseSessionDialog dialog(*sessions->getSessionById(id), sessions->cash(), graph.currencyFormat);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isLoading(); }, 5000));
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
        if (label->text() != QLatin1String("Cash") && label->text() != QLatin1String("Card")) continue;
        ++names;
        const Qt::Alignment drawn = label->alignment() & Qt::AlignAbsolute
                                        ? label->alignment()
                                        : QStyle::visualAlignment(Qt::LeftToRight, label->alignment());
        EXPECT_EQ(drawn & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter), arabic ? Qt::AlignRight : Qt::AlignLeft)
            << label->text().toStdString();
    }
    EXPECT_EQ(names, 2);
    // No English left in the Arabic dialog's own texts.
    if (arabic) {
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            for (const char* english : {"not in drawer", "sales ", "refunds paid out"})
                EXPECT_FALSE(label->text().contains(QLatin1String(english))) << label->text().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, CloseSessionLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));
