/*
 * Drives the dialog that records a cash in, a cash out or an expense, from opening it to the
 * stored movement and its printed voucher. Opening needs a shift and the right for the kind;
 * without them there is no dialog, only a snack bar on the host window. Once open, open() waits
 * for loading to end, fill() types and clicks, and the test reads either movement() or the error
 * texts. Refusals are also checked against the store, where no movement may appear. The look tests
 * repeat the main states in English and Arabic, light and dark.
 */
#include "ui/shifts/cash_movement_dialog.h"
#include "core/cloud_seams/cloud_cash_categories.h"
#include "core/l10n/localizations_scope.h"
#include "core/partners/partner_store.h"
#include "core/printing/print_queue.h"
#include "core/printing/printing_fixture.h"
#include "core/shifts/cash_category_service.h"
#include "core/shifts/cash_movement_kind.h"
#include "core/shifts/cash_movement_service.h"
#include "core/shifts/shifts_fixture.h"
#include "core/users/signed_in_user.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "support/tab_order.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class CashMovementDialogTest : public ShiftsTest {
protected:
    // Over the fixture's own shift service.
    CashMovementService movements{store, *sessions, graph.journalEntries, cloud, cashier};
    CashCategoryService categories{store, graph.cloudCashCategories};
    PartnerStore partners{store};
    SettingsService& settings = graph.settings;
    NetworkPrinterService networkPrinters{store};
    RecordingBridge bridge;
    // Built from the network printers and the bridge, which therefore have to be declared first.
    LocalPrinterService printer{store, settings, networkPrinters, bridge};
    PrintQueue printQueue;
    // Holds the access rights, apart from the cashier session; a test can replace them while a
    // dialog is open.
    SignedInUser rights;
    // Declared after the services, so it is destroyed before them, together with the widgets
    // parented to it.
    QWidget host;

    CashMovementDialog::Services services()
    {
        return {movements, categories, partners, printer, printQueue, cashier, rights, graph.currencyFormat};
    }

    // Leaves a user with both rights, a working printer and a visible host, but no open shift:
    // each test that needs a shift creates it.
    void SetUp() override
    {
        ShiftsTest::SetUp();
        User mona = signedIn(5, "Mona");
        mona.accessRights.set("pos.operations.cash_in", true);
        mona.accessRights.set("pos.operations.expense", true);
        rights.set(mona);
        bridge.printers = {SystemPrinter{"front", "Front", true}};
        store.writeTable(LocalPrinterService::kTable, {Json{{"enabled", true}, {"paper_width", 80}}});
        host.resize(900, 700);
        // A child widget only counts as visible when its window is shown, and the tests rely on
        // isVisible().
        host.show();
    }

    // Returns null at once when the dialog is refused; otherwise returns it only after loading, so
    // categories and vendors can be read straight away.
    CashMovementDialog* open(const char* kind)
    {
        CashMovementDialog* dialog = CashMovementDialog::showCashMovementDialog(&host, kind, services());
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 5000));
        }
        return dialog;
    }

    QString snack() const
    {
        // current() takes a non-const widget, hence the cast in this const method. With no snack
        // bar the text is empty.
        SnackBar* bar = SnackBar::current(const_cast<QWidget*>(&host));
        return bar ? bar->text() : QString();
    }

    // Replaces both texts and clicks RECORD, so it can be called again on a dialog that refused
    // the first try. Tests read movement() or the errors right afterwards without waiting, so the
    // outcome must be set within the click, and a dialog that succeeded must still exist then.
    static void fill(CashMovementDialog& dialog, const QString& amount, const QString& note)
    {
        dialog.amountField()->setText(amount);
        dialog.noteField()->setPlainText(note);
        QTest::mouseClick(dialog.recordButton(), Qt::LeftButton);
    }
};

}  // namespace

TEST_F(CashMovementDialogTest, WithoutAnOpenShiftNothingOpens)
{
    // The user has both rights here, so only the missing shift can be the reason.
    EXPECT_EQ(CashMovementDialog::showCashInDialog(&host, services()), nullptr);
    EXPECT_EQ(snack(), "No open shift. Open a session before recording cash movements.");
}

TEST_F(CashMovementDialogTest, EachKindNeedsItsRight)
{
    sessions->createSession(newShift(100));
    User plain = signedIn(6, "Sara");
    // Cash in only. Cash out and expense are both refused below, as both hang on the expense
    // right.
    plain.accessRights.set("pos.operations.cash_in", true);
    rights.set(plain);
    EXPECT_EQ(CashMovementDialog::showCashOutDialog(&host, services()), nullptr);
    EXPECT_EQ(snack(), "You do not have permission for this action.");
    EXPECT_EQ(CashMovementDialog::showExpenseDialog(&host, services()), nullptr);

    // A right taken away while the dialog is open refuses the record.
    CashMovementDialog* dialog = open("cash_in");
    ASSERT_NE(dialog, nullptr);
    // The same user signed in anew without rights. The check has to be made again at the moment of
    // recording, not only on opening.
    rights.set(signedIn(6, "Sara"));
    fill(*dialog, "10", "float");
    EXPECT_TRUE(dialog->isVisible());
    // With the dialog open the refusal appears in the form, not in a snack bar.
    EXPECT_EQ(dialog->errorText(), "You do not have permission for this action.");
    EXPECT_EQ(store.countRecords("cash_movements"), 0u);
}

// One text typed as an amount. A row marked valid must mean 12.5, because the test compares with
// that number.
struct AmountCase {
    const char* typed;
    bool valid;
};

class AmountRule : public CashMovementDialogTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(AmountRule, OnlyAPositiveNumberIsAnAmount)
{
    sessions->createSession(newShift(100));
    CashMovementDialog* dialog = open("cash_out");
    ASSERT_NE(dialog, nullptr);
    // The note is always filled, so the amount is the only thing that can be refused.
    fill(*dialog, QString::fromUtf8(GetParam().typed), "bank run");
    if (GetParam().valid) {
        EXPECT_EQ(dialog->amountError(), "");
        ASSERT_TRUE(dialog->movement());
        EXPECT_DOUBLE_EQ(dialog->movement()->amount, 12.5);
    } else {
        EXPECT_EQ(dialog->amountError(), "Enter a valid amount");
        EXPECT_EQ(store.countRecords("cash_movements"), 0u);
    }
}

// Zero, a negative number, letters and an empty field are refused; blanks around a number are not.
INSTANTIATE_TEST_SUITE_P(Table, AmountRule,
                         ::testing::Values(AmountCase{"0", false}, AmountCase{"-5", false}, AmountCase{"abc", false},
                                           AmountCase{"", false}, AmountCase{"  12.5  ", true}));

TEST_F(CashMovementDialogTest, ACashInIsRecordedWithItsVoucher)
{
    const long long shift = sessions->createSession(newShift(100));
    cashier.email = QStringLiteral("mona@example.com");
    CashMovementDialog* dialog = open("cash_in");
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < dialog->categoryBox()->count(); ++i) {
        // The box must list the categories in the service's order, with the same names.
        EXPECT_EQ(categories.forDirection("in")[static_cast<std::size_t>(i)].name, dialog->categoryBox()->itemText(i));
    }
    EXPECT_EQ(dialog->categoryBox()->currentIndex(), 0);

    // A note of blanks counts as no note. The dialog stays open, and the second try below uses it
    // again.
    fill(*dialog, "50", "   ");
    EXPECT_EQ(dialog->noteError(), "A note is required");
    fill(*dialog, "50", "  float for change  ");
    ASSERT_TRUE(dialog->movement());
    // A copy, so the checks that follow do not depend on the dialog.
    const CashMovement m = *dialog->movement();
    EXPECT_EQ(m.kind, CashMovementKind::cashIn);
    // The prefix tells the kind: CIN for cash in, and EXP for the expense further down. The number
    // starts at 1, padded to five digits.
    EXPECT_EQ(m.reference, "CIN/00001");
    // The blanks around the note are trimmed before it is stored.
    EXPECT_EQ(m.note, "float for change");
    EXPECT_EQ(m.sessionId, shift);
    EXPECT_EQ(sessions->getCashMovementsBySession(shift).size(), 1u);
    // The voucher is printed through the queue, so the bridge may only be read once that is idle.
    ASSERT_TRUE(printQueue.waitForIdle(10000));
    const auto jobs = bridge.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, "CashMove-CIN/00001");
}

TEST_F(CashMovementDialogTest, AnExpenseNamesTheVendorChosen)
{
    sessions->createSession(newShift(100));
    // Saved before Acme although it sorts after it, so the list below shows that the order goes by
    // name and not by when a vendor was saved.
    Partner zed(std::nullopt, "Zed Supplies");
    zed.isSupplier = true;
    Partner acme(std::nullopt, "Acme");
    acme.isSupplier = true;
    Partner gone(std::nullopt, "Gone Ltd");
    gone.isSupplier = true;
    // An inactive supplier must not be offered, and neither must the plain customer saved below.
    gone.isActive = false;
    const long long zedId = partners.save(zed);
    partners.save(acme);
    partners.save(gone);
    partners.save(Partner(std::nullopt, "A customer"));

    CashMovementDialog* dialog = open("expense");
    ASSERT_NE(dialog, nullptr);
    // With suppliers on file the box takes the place of the free text field. isVisibleTo() looks
    // at the dialog's own layout, whatever the state of the window.
    ASSERT_TRUE(dialog->vendorBox()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->vendorField()->isVisibleTo(dialog));
    QStringList vendors;
    for (int i = 0; i < dialog->vendorBox()->count(); ++i) vendors << dialog->vendorBox()->itemText(i);
    EXPECT_EQ(vendors, (QStringList{"— none —", "Acme", "Zed Supplies"}));
    // Index 0 is the empty choice and 1 is Acme, so 2 is Zed Supplies.
    dialog->vendorBox()->setCurrentIndex(2);
    fill(*dialog, "30", "paper rolls");
    ASSERT_TRUE(dialog->movement());
    EXPECT_EQ(dialog->movement()->partnerId, zedId);
    EXPECT_EQ(dialog->movement()->partnerName, "Zed Supplies");
    EXPECT_EQ(dialog->movement()->reference, "EXP/00001");

    // A new dialog starts at the empty choice and does not remember the last vendor. The movement
    // then has neither id nor name, and the placeholder text is not stored as one.
    CashMovementDialog* second = open("expense");
    ASSERT_NE(second, nullptr);
    fill(*second, "5", "tape");
    ASSERT_TRUE(second->movement());
    EXPECT_FALSE(second->movement()->partnerId);
    EXPECT_FALSE(second->movement()->partnerName);
}

TEST_F(CashMovementDialogTest, WithoutSuppliersTheVendorIsFreeText)
{
    sessions->createSession(newShift(100));
    CashMovementDialog* dialog = open("expense");
    ASSERT_NE(dialog, nullptr);
    // No suppliers are saved here, so the field is shown and the box is not.
    EXPECT_TRUE(dialog->vendorField()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->vendorBox()->isVisibleTo(dialog));
    dialog->vendorField()->setText("  Corner shop ");
    fill(*dialog, "7", "milk");
    ASSERT_TRUE(dialog->movement());
    // The typed name is trimmed and kept, with no partner id because it was not chosen from the
    // list.
    EXPECT_EQ(dialog->movement()->partnerName, "Corner shop");
    EXPECT_FALSE(dialog->movement()->partnerId);
}

TEST_F(CashMovementDialogTest, CancelRecordsNothing)
{
    sessions->createSession(newShift(100));
    CashMovementDialog* dialog = open("cash_out");
    ASSERT_NE(dialog, nullptr);
    // An amount is typed first, so that cancelling has something to discard.
    dialog->amountField()->setText("10");
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(store.countRecords("cash_movements"), 0u);
}

// categoryLabel() is static, so this needs no fixture. The translation goes by the category's
// code: "cleaning" has an Arabic name, while "plumbing" has none and falls back to its own name in
// either language.
TEST(CashMovementDialogCategories, ArabicNamesOfBuiltInCategories)
{
    CashCategory cleaning;
    cleaning.code = "cleaning";
    cleaning.name = "Cleaning";
    CashCategory own;
    own.code = "plumbing";
    own.name = "Plumbing";
    EXPECT_EQ(CashMovementDialog::categoryLabel(cleaning, true), "نظافة");
    EXPECT_EQ(CashMovementDialog::categoryLabel(cleaning, false), "Cleaning");
    EXPECT_EQ(CashMovementDialog::categoryLabel(own, true), "Plumbing");
}

// Runs the dialog in each language and theme, and resets the look before the base fixture goes, so
// that later tests start from the plain one.
class CashMovementDialogLooks : public CashMovementDialogTest,
                                public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};

    void TearDown() override
    {
        resetLook();
        CashMovementDialogTest::TearDown();
    }
};

TEST_P(CashMovementDialogLooks, InBothDirectionsAndThemes)
{
    const QString code = QString::fromLatin1(std::get<0>(GetParam()));
    const ThemeMode mode = std::get<1>(GetParam());
    // Applied before the dialog is built. The result says whether the language is Arabic and picks
    // the expected texts.
    const bool arabic = applyLook(scope, code, mode);
    sessions->createSession(newShift(100));
    cashier.email = QStringLiteral("mona@example.com");
    CashMovementDialog* dialog = open("expense");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), arabic ? QStringLiteral("تسجيل مصروف") : QStringLiteral("Record Expense"));
    EXPECT_EQ(dialog->categoryBox()->itemText(0),
              CashMovementDialog::categoryLabel(categories.forDirection("out").front(), arabic));
    // A zero brings up the amount error, which is then in the picture as well.
    dialog->amountField()->setText("0");
    QTest::mouseClick(dialog->recordButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->amountError(),
              arabic ? QStringLiteral("أدخل مبلغاً صحيحاً") : QStringLiteral("Enter a valid amount"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    saveScreenshot(*dialog, QStringLiteral("cash_movement_dialog") + lookSuffix(code, mode));
}

// About 194 in the drawer (100 opening and a cash sale of 94): a cash out of
// 5,000 is refused under the form with what is available, the form keeps
// what was typed, and nothing is recorded.
TEST_P(CashMovementDialogLooks, ACashOutAboveTheDrawerIsRefusedWithWhatIsAvailable)
{
    const QString code = QString::fromLatin1(std::get<0>(GetParam()));
    const ThemeMode mode = std::get<1>(GetParam());
    const bool arabic = applyLook(scope, code, mode);
    // Stored before the order, so that its payment named "Cash" belongs to a method of type cash
    // and counts towards the drawer.
    storePaymentMethods({Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}}});
    const long long shift = sessions->createSession(newShift(100));
    storeOrder(shift, "paid", 94, {{"Cash", 94}});
    CashMovementDialog* dialog = open("cash_out");
    ASSERT_NE(dialog, nullptr);
    fill(*dialog, "5000", "to the safe");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->movement());
    EXPECT_FALSE(dialog->isSaving());
    // Only the start is compared, up to the amount, so what follows 194.00 is left open.
    EXPECT_TRUE(dialog->errorText().startsWith(arabic ? QStringLiteral("لا يكفي النقد في الدرج: المتاح 194.00")
                                                      : QStringLiteral("Not enough cash in the drawer: 194.00")))
        << dialog->errorText().toStdString();
    EXPECT_EQ(dialog->amountField()->text(), "5000");
    EXPECT_EQ(store.countRecords("cash_movements"), 0u);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QCoreApplication::processEvents();
    saveScreenshot(*dialog, QStringLiteral("cash_movement_dialog_short") + lookSuffix(code, mode));

    // Exactly what is available is accepted: 5000 is over 194, but 194 is not, so the limit itself
    // is allowed.
    fill(*dialog, "194", "to the safe");
    ASSERT_TRUE(dialog->movement());
    EXPECT_DOUBLE_EQ(dialog->movement()->amount, 194);
}

// Both look tests run for each of the four combinations, so eight runs in all.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, CashMovementDialogLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));

TEST_F(CashMovementDialogTest, TabWalksTheFormAndEnterRecordsAsTheButtonSays)
{
    sessions->createSession(newShift(100));
    // A QPointer turns null if the dialog is deleted on closing, so it can still be tested after
    // the key press.
    QPointer<CashMovementDialog> expense = open("expense");
    ASSERT_NE(expense, nullptr);
    // The vendor step is the text field, as no suppliers are saved here.
    EXPECT_EQ(tabOrderOf(expense),
              (QStringList{"amountField", "categoryBox", "noteField", "vendorField", "cancelButton", "recordButton"}));
    // Escape cancels, as CANCEL does.
    QTest::keyClick(expense, Qt::Key_Escape);
    // Passes whether closing deletes the dialog or only hides it.
    EXPECT_TRUE(!expense || !expense->isVisible());

    QPointer<CashMovementDialog> dialog = open("cash_in");
    ASSERT_NE(dialog, nullptr);
    // A cash in has no vendor, so that step is missing from the walk.
    EXPECT_EQ(tabOrderOf(dialog),
              (QStringList{"amountField", "categoryBox", "noteField", "cancelButton", "recordButton"}));
    // Enter before the record may be made does nothing.
    QTest::keyClick(dialog->amountField(), Qt::Key_Return);
    // Stops here if Enter closed and deleted the dialog, since the next lines use it.
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(store.countRecords("cash_movements"), 0u);
    // Then it records what was typed, as RECORD does.
    QTest::keyClicks(dialog->amountField(), QStringLiteral("10"));
    dialog->noteField()->setPlainText(QStringLiteral("float"));
    // Amount and note are both filled now. Enter must act only when the button would, so its state
    // is checked first.
    ASSERT_TRUE(dialog->recordButton()->isEnabled());
    QTest::keyClick(dialog->amountField(), Qt::Key_Return);
    // Waits on the store rather than on the dialog, which may be gone once the movement is
    // recorded.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.countRecords("cash_movements") == 1u; }, 5000));
}
