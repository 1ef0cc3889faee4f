/*
 * Exercises the network printer list, its form and its cards against the registry and fake
 * printers listening on this machine. The form tests type into the dialog that the page opens,
 * then check the error labels, the snack bar and what the registry holds afterwards. Connection
 * tests and test pages run on the print queue and report through testEnded, so the tests wait for
 * that signal before reading a message or the bytes received. Saving and deleting need no printer
 * to be reachable.
 */
#include "ui/settings/network_printers_screen.h"
#include "core/common/time.h"
#include "core/printing/esc_pos_raster.h"
#include "core/printing/pdf_pages.h"
#include "printer_screens_fixture.h"
#include "support/fake_network_printer.h"
#include "ui/settings/network_printer_dialog.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

class NetworkPrintersScreenTest : public PrinterScreensFixture {
protected:
    // Nothing is awaited beyond the window being exposed: the tests read the cards or the empty
    // state straight after this returns.
    std::unique_ptr<NetworkPrintersScreen> open()
    {
        auto screen = std::make_unique<NetworkPrintersScreen>(networkPrinters, queue);
        show(*screen);
        return screen;
    }

    // Gives the text of an error label, or an empty string when the label is missing or hidden. An
    // empty result therefore means that no error is shown, even if a hidden label still holds old
    // text.
    static QString errorUnder(NetworkPrinterDialog& dialog, const char* name)
    {
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        return label && label->isVisibleTo(&dialog) ? label->text() : QString();
    }
};

// Takes one form through two refusals and then a successful save, so it also checks that a refused
// form can be corrected and saved.
TEST_F(NetworkPrintersScreenTest, AnEmptyListOffersNewWhoseFormRefusesABadPortUnderTheField)
{
    auto screen = open();
    EXPECT_NE(screen->emptyState(), nullptr);
    screen->newButton()->click();
    NetworkPrinterDialog* dialog = screen->printerDialog();
    ASSERT_NE(dialog, nullptr);
    // A form for a new printer has no test button; the tests below reach it through editPrinter.
    EXPECT_EQ(dialog->testButton(), nullptr);

    dialog->nameField()->setText(QStringLiteral(" Kitchen "));
    dialog->addressField()->setText(QStringLiteral("192.168.1.50"));
    // 70000 lies above 65535, the highest TCP port, so the save is refused and the registry stays
    // empty.
    dialog->portField()->setText(QStringLiteral("70000"));
    dialog->saveButton()->click();
    EXPECT_EQ(errorUnder(*dialog, "portError"), QStringLiteral("The port must be between 1 and 65535"));
    EXPECT_TRUE(networkPrinters.getAllPrinters().empty());

    dialog->addressField()->setText(QStringLiteral("bad host"));
    // Text that is not a number counts as no port error: only the address is refused here. The
    // text stays in the field for the next save, which stores port 9100.
    dialog->portField()->setText(QStringLiteral("not a number"));
    dialog->saveButton()->click();
    EXPECT_FALSE(errorUnder(*dialog, "addressError").isEmpty());
    EXPECT_TRUE(errorUnder(*dialog, "portError").isEmpty());

    dialog->addressField()->setText(QStringLiteral("kitchen.lan"));
    dialog->saveButton()->click();
    // The page drops its dialog from the event loop, so the dialog pointer must not be used after
    // this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->printerDialog() == nullptr; }, kWaitMs));
    const auto stored = networkPrinters.getAllPrinters();
    ASSERT_EQ(stored.size(), 1u);
    // The name was typed with a space on each side and is stored trimmed.
    EXPECT_EQ(stored[0].name, QStringLiteral("Kitchen"));
    EXPECT_EQ(stored[0].port, 9100);
    EXPECT_EQ(screen->cards().size(), 1);
}

// A registry that cannot be read is not written, and the form says why.
TEST_F(NetworkPrintersScreenTest, AFailedWriteKeepsTheFormOpenWithItsError)
{
    // Written straight to the store, past the service, because the name is the number 5 where text
    // is needed. Reading this row is what makes the save fail.
    store.writeTable(NetworkPrinterService::kTable, {Json{{"id", 1}, {"name", 5}, {"ip_address", "10.0.0.1"}}});
    auto screen = open();
    screen->newButton()->click();
    NetworkPrinterDialog* dialog = screen->printerDialog();
    dialog->nameField()->setText(QStringLiteral("Bar"));
    dialog->addressField()->setText(QStringLiteral("10.0.0.2"));
    dialog->saveButton()->click();
    EXPECT_FALSE(waitForMessage(dialog, QStringLiteral("Invalid field 'name'")).isEmpty());
    // The same pointer shows that the form stayed open with what was typed, and was not closed and
    // opened anew.
    EXPECT_EQ(screen->printerDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
}

// The form's tests use the values typed, saved or not, on the print queue.
TEST_F(NetworkPrintersScreenTest, TheFormsTestsReachThePrinterTyped)
{
    // The three ways a printer can behave: it takes the connection, nothing listens on its port,
    // or it is reached but never answers.
    enum class Printer { accepting, refusing, silent };
    struct Case {
        Printer printer;
        bool page;
        const char* message;
    };
    const Case cases[] = {
        {Printer::accepting, true, "✓ Test page printed! Check printer."},
        {Printer::accepting, false, "✓ Connection successful!"},
        {Printer::refusing, true, "✗ Print test failed"},
        {Printer::refusing, false, "✗ Connection failed"},
        {Printer::silent, true, "✗ Print test failed"},
    };
    for (const Case& c : cases) {
        FakeNetworkPrinter fake(c.printer == Printer::silent ? FakeNetworkPrinter::Mode::NeverAnswer
                                                             : FakeNetworkPrinter::Mode::Accept);
        if (c.printer != Printer::refusing) fake.start();
        const int port = c.printer == Printer::refusing ? FakeNetworkPrinter::closedPort() : fake.port();
        // The stored printer has port 1 and an address other than the fake's, so a successful test
        // can only come from the values typed into the form.
        NetworkPrinter stored = printerAt(QStringLiteral("Bar"), 1);
        stored.ipAddress = QStringLiteral("10.255.255.1");
        ASSERT_TRUE(networkPrinters.updatePrinter(*stored.id, stored));
        auto screen = open();
        screen->editPrinter(stored);
        NetworkPrinterDialog* dialog = screen->printerDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->addressField()->setText(QStringLiteral("127.0.0.1"));
        dialog->portField()->setText(QString::number(port));
        dialog->testButton()->click();
        ASSERT_NE(dialog->testChoice(), nullptr);
        dialog->testChoice()
            ->findChild<QPushButton*>(c.page ? QStringLiteral("printTestPageButton")
                                             : QStringLiteral("testConnectionButton"))
            ->click();
        // The spy is made after the click and still has to see the signal, which relies on the
        // result arriving later through the event loop.
        QSignalSpy ended(dialog, &NetworkPrinterDialog::testEnded);
        ASSERT_TRUE(ended.wait(kSilentWaitMs)) << c.message;
        EXPECT_EQ(SnackBar::current(dialog)->text(), QString::fromUtf8(c.message));
        if (c.printer == Printer::accepting) {
            ASSERT_TRUE(fake.waitForEnded(1, std::chrono::milliseconds(kWaitMs)));
            // A test page sends a raster of more than 1000 bytes, while a connection check opens
            // and closes the connection without sending any, so it prints nothing.
            if (c.page)
                EXPECT_GT(fake.connections().at(0).bytes.size(), 1000);
            else
                EXPECT_TRUE(fake.connections().at(0).bytes.isEmpty());
        }
        dialog->reject();
        // Testing must not save: the stored address is still the old one after the form is
        // dismissed.
        EXPECT_EQ(networkPrinters.getPrinterById(*stored.id)->ipAddress, QStringLiteral("10.255.255.1"));
        // Removes the printer so that the next case starts with an empty registry.
        networkPrinters.deletePrinter(*stored.id);
    }
}

// The test page speaks the interface's language: in Arabic the printer gets
// the Arabic page, right to left.
TEST_F(NetworkPrintersScreenTest, TheTestPageFollowsTheInterfacesLanguage)
{
    // The expected page is rendered again below and compared byte for byte, so the clock must
    // stand still between the two renderings.
    Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(2, 19)));
    scope.setLocale(QLocale(QStringLiteral("ar")));
    const auto restore = qScopeGuard([this] {
        scope.setLocale(QLocale(QStringLiteral("en")));
        Clock::reset();
    });
    FakeNetworkPrinter fake;
    fake.start();
    NetworkPrinter stored = printerAt(QStringLiteral("Bar"), fake.port());
    auto screen = open();
    screen->editPrinter(stored);
    NetworkPrinterDialog* dialog = screen->printerDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->testButton()->click();
    ASSERT_NE(dialog->testChoice(), nullptr);
    QSignalSpy ended(dialog, &NetworkPrinterDialog::testEnded);
    dialog->testChoice()->findChild<QPushButton*>(QStringLiteral("printTestPageButton"))->click();
    ASSERT_TRUE(ended.wait(kSilentWaitMs));
    ASSERT_TRUE(fake.waitForEnded(1, std::chrono::milliseconds(kWaitMs)));
    // Builds the expected job by the same steps as a real one: the PDF of the test page, its
    // rendered pages, then the ESC/POS raster. Address, port and paper width must match those of
    // the printer tested.
    const auto page = [&](const char* language) {
        return EscPosRaster::job(
            PdfPages(NetworkPrinterService::testPagePdf(QStringLiteral("127.0.0.1"), fake.port(), stored.paperWidth,
                                                        QString::fromLatin1(language)))
                .renderAll());
    };
    EXPECT_EQ(fake.connections().at(0).bytes, page("ar"));
    // Without this, the comparison above would also pass if the language had no effect on the
    // page.
    EXPECT_NE(page("ar"), page("en"));
    dialog->reject();
}

TEST_F(NetworkPrintersScreenTest, TheCardsTestAndDeleteWorkOnTheStoredPrinter)
{
    FakeNetworkPrinter fake;
    fake.start();
    const NetworkPrinter bar = printerAt(QStringLiteral("Bar"), fake.port());
    auto screen = open();
    ASSERT_EQ(screen->cards().size(), 1);
    QSignalSpy ended(screen.get(), &NetworkPrintersScreen::testEnded);
    screen->testConnection(bar);
    ASSERT_TRUE(ended.wait(kWaitMs));
    // The signal's first argument tells whether the connection succeeded.
    EXPECT_EQ(ended.at(0).at(0).toBool(), true);
    EXPECT_TRUE(fake.waitForEnded(1, std::chrono::milliseconds(kWaitMs)));

    // This only opens the confirmation; the printer is removed when its button is clicked, and the
    // registry is already empty when that click returns.
    screen->deletePrinter(bar);
    ASSERT_NE(screen->deleteDialog(), nullptr);
    screen->deleteDialog()->confirmButton()->click();
    EXPECT_TRUE(networkPrinters.getAllPrinters().empty());
    EXPECT_NE(screen->emptyState(), nullptr);
    EXPECT_EQ(SnackBar::current(screen.get())->text(), QStringLiteral("Printer deleted"));
}
