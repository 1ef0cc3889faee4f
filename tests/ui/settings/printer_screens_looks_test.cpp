/*
 * Puts the printer pages, the form and the test choice into the states worth seeing and hands each
 * to the screenshot helpers. Every test runs once per look, and the look's suffix keeps the
 * picture names apart. The data is seeded before a page is built, and pages showing different data
 * are built separately. Apart from the assertions on setup, the pictures are not compared with
 * anything here.
 */
#include "printer_screens_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/settings/local_printer_settings_screen.h"
#include "ui/settings/network_printer_dialog.h"
#include "ui/settings/network_printers_screen.h"

#include <QPushButton>
#include <QSignalSpy>

// Renders the printer pages and the printer form in English and Arabic,
// light and dark. The pictures are written when VAXEL_SCREENSHOTS names a
// folder.
namespace {

class PrinterScreensLooks : public LooksOf<PrinterScreensFixture> {};

TEST_P(PrinterScreensLooks, NetworkPrinters)
{
    {
        // The block destroys the empty page before any printer is registered.
        NetworkPrintersScreen empty(networkPrinters, queue);
        show(empty);
        saveScreenshot(empty, QStringLiteral("network_printers_empty") + suffix);
    }
    NetworkPrinter kitchen = printerAt(QStringLiteral("Kitchen Printer 1"), 9100);
    kitchen.ipAddress = QStringLiteral("192.168.1.50");
    kitchen.description = QStringLiteral("Hot line, next to the grill");
    ASSERT_TRUE(networkPrinters.updatePrinter(*kitchen.id, kitchen));
    (void)printerAt(QStringLiteral("طابعة البار"), 9101, false);
    NetworkPrintersScreen screen(networkPrinters, queue);
    show(screen);
    ASSERT_EQ(screen.cards().size(), 2);
    saveScreenshot(screen, QStringLiteral("network_printers") + suffix);

    screen.editPrinter(kitchen);
    NetworkPrinterDialog* dialog = screen.printerDialog();
    ASSERT_NE(dialog, nullptr);
    // An invalid port makes the save fail, which keeps the form open with its error in the
    // picture.
    dialog->portField()->setText(QStringLiteral("70000"));
    dialog->saveButton()->click();
    showAndSaveScreenshot(*dialog, QStringLiteral("network_printer_dialog") + suffix);
    dialog->testButton()->click();
    ASSERT_NE(dialog->testChoice(), nullptr);
    showAndSaveScreenshot(*dialog->testChoice(), QStringLiteral("network_printer_test_choice") + suffix);
    // The choice was opened from the form, so it is dismissed first.
    dialog->testChoice()->reject();
    dialog->reject();
}

TEST_P(PrinterScreensLooks, ReceiptPrinterSettings)
{
    bridge.printers = {{QStringLiteral("Office LaserJet"), QStringLiteral("office"), true},
                       {QStringLiteral("Roll-80"), QStringLiteral("roll"), false}};
    printing.saveLocalPrinterSettings(
        Json{{"enabled", true}, {"paper_width", 210}, {"copies", 2}, {"printer_name", "Roll-80"}});
    {
        LocalPrinterSettingsScreen screen(printing, networkPrinters, settings, queue);
        QSignalSpy loaded(&screen, &LocalPrinterSettingsScreen::printersLoaded);
        show(screen);
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(kWaitMs));
        // show() gives the page a height of 800; the taller window brings more of the long page
        // into the picture.
        screen.resize(900, 1500);
        // Lets the new size and layout take effect before the picture is taken.
        QCoreApplication::processEvents();
        saveScreenshot(screen, QStringLiteral("receipt_printer_settings") + suffix);
    }
    const NetworkPrinter bar = printerAt(QStringLiteral("Bar"), 9100);
    // Now the choice is a network printer, so a second page is built to show that card in place of
    // the system printers.
    printing.saveLocalPrinterSettings(
        Json{{"enabled", true}, {"use_network_printer", true}, {"network_printer_id", *bar.id}});
    LocalPrinterSettingsScreen screen(printing, networkPrinters, settings, queue);
    QSignalSpy loaded(&screen, &LocalPrinterSettingsScreen::printersLoaded);
    show(screen);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(kWaitMs));
    screen.resize(900, 1300);
    QCoreApplication::processEvents();
    saveScreenshot(screen, QStringLiteral("receipt_printer_settings_network") + suffix);
}

// Creates one instance of each test above for every look, with lookName supplying the readable
// part of its name.
INSTANTIATE_TEST_SUITE_P(Languages, PrinterScreensLooks, everyLook(), lookName);

}  // namespace
