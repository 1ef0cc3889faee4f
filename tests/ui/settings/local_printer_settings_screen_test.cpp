/*
 * Drives the receipt printer page through its named widgets and checks what comes out: the stored
 * settings row, the two preferences, and the print jobs. Each test seeds the store, the registry
 * or the recording bridge first, then opens the page with open(), which returns once the printer
 * list has loaded. Since the page rebuilds its cards on a change, a widget is looked up again by
 * name with shown() or press() after each step instead of being kept. Saving takes effect within
 * the click, while a test print ends later through testPrintEnded, so those tests wait on a signal
 * spy.
 */
#include "ui/settings/local_printer_settings_screen.h"
#include "printer_screens_fixture.h"
#include "support/broken_table.h"
#include "support/fake_network_printer.h"
#include "support/printed_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// The shown widget of that name: the page builds its cards again at each
// change; the new ones show from the event loop, the old ones wait to be
// deleted.
template <typename T>
T* shown(QWidget& page, const QString& name)
{
    QCoreApplication::sendPostedEvents();
    // The call above leaves deferred deletes queued when no deeper event loop has returned, so
    // they are asked for by type. Without this, findChildren could still return a button of the
    // discarded card beside its replacement.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (T* child : page.findChildren<T*>(name)) {
        // isVisibleTo asks whether the widget would show if the page did, so a card hidden inside
        // the page is skipped whatever the state of the page's own window.
        if (child->isVisibleTo(&page)) return child;
    }
    return nullptr;
}

// Clicks the shown button of that name; a missing one fails the test.
void press(QWidget& page, const QString& name)
{
    // Looking up the common base class lets one helper serve switches, radio choices, push buttons
    // and tool buttons.
    QAbstractButton* button = shown<QAbstractButton>(page, name);
    if (!button) {
        ADD_FAILURE() << "no shown button " << name.toStdString();
        return;
    }
    // click() does nothing on a disabled button, so pressing one leaves the state as it was and
    // reports no failure here.
    button->click();
}

}  // namespace

class LocalPrinterSettingsScreenTest : public PrinterScreensFixture {
protected:
    // Opens the page and waits for its printer list. The expectation is not fatal, so on a
    // time-out the test is marked failed but still gets a page to work with.
    std::unique_ptr<LocalPrinterSettingsScreen> open()
    {
        auto screen = std::make_unique<LocalPrinterSettingsScreen>(printing, networkPrinters, settings, queue);
        // The spy must exist before show(), or a list loaded during show() would go uncounted.
        // wait() only notices a further signal, hence the count is checked first.
        QSignalSpy printersLoaded(screen.get(), &LocalPrinterSettingsScreen::printersLoaded);
        show(*screen);
        EXPECT_TRUE(printersLoaded.count() > 0 || printersLoaded.wait(kWaitMs));
        return screen;
    }
};

// Starts with no stored row, so the page opens with local printing off: no system printer card and
// no test print until the switch is pressed.
TEST_F(LocalPrinterSettingsScreenTest, SaveWritesTheSevenKeysInOrderThenBothPreferences)
{
    bridge.printers = {{QStringLiteral("Office"), QStringLiteral("office"), true},
                       {QStringLiteral("Roll"), QStringLiteral("roll"), false}};
    const NetworkPrinter bar = printerAt(QStringLiteral("Bar"), 9100);
    auto screen = open();
    EXPECT_EQ(shown<QWidget>(*screen, QStringLiteral("systemPrintersCard")), nullptr);
    EXPECT_FALSE(screen->testPrintButton()->isEnabled());

    press(*screen, QStringLiteral("enableLocalPrintingSwitch"));
    EXPECT_TRUE(screen->testPrintButton()->isEnabled());
    press(*screen, QStringLiteral("systemPrinter:Roll"));
    // The other kind's choice is kept and stored too.
    press(*screen, QStringLiteral("networkPrinterChoice"));
    EXPECT_EQ(shown<QWidget>(*screen, QStringLiteral("systemPrintersCard")), nullptr);
    press(*screen, QStringLiteral("networkPrinter:") + QString::number(*bar.id));
    press(*screen, QStringLiteral("reportsAsReceiptsSwitch"));
    press(*screen, QStringLiteral("receiptRtlSwitch"));
    // Copies start at 1, so three presses give 2, 3 and then 4, the value expected in the row.
    for (int i = 0; i < 3; ++i) press(*screen, QStringLiteral("copiesPlus"));

    screen->saveButton()->click();
    EXPECT_EQ(waitForMessage(screen.get(), QStringLiteral("Settings saved")),
              QStringLiteral("Settings saved successfully!"));
    const auto rows = store.readTable(LocalPrinterService::kTable);
    // Fatal, because the lines below index rows[0].
    ASSERT_EQ(rows.size(), 1u);
    QStringList keys;
    for (auto it = rows[0].begin(); it != rows[0].end(); ++it) keys << QString::fromStdString(it.key());
    // List comparison depends on order, so a moved, missing or extra key fails. The time stamp
    // comes after the seven choices.
    EXPECT_EQ(keys, (QStringList{"enabled", "auto_print", "paper_width", "copies", "printer_name",
                                 "use_network_printer", "network_printer_id", "updated_at"}));
    EXPECT_EQ(rows[0]["enabled"], true);
    EXPECT_EQ(rows[0]["auto_print"], false);
    EXPECT_EQ(rows[0]["paper_width"], 80);
    EXPECT_EQ(rows[0]["copies"], 4);
    EXPECT_EQ(rows[0]["printer_name"], "Roll");
    EXPECT_EQ(rows[0]["use_network_printer"], true);
    EXPECT_EQ(rows[0]["network_printer_id"], *bar.id);
    EXPECT_TRUE(settings.getReceiptRtl());
    EXPECT_EQ(settings.getPrinterType(), QStringLiteral("receipt"));

    // The first press turned the switch on and stored "receipt"; this one turns it off again. The
    // preference is read straight after the click, so it has to be written before click() returns.
    press(*screen, QStringLiteral("reportsAsReceiptsSwitch"));
    screen->saveButton()->click();
    EXPECT_EQ(settings.getPrinterType(), QStringLiteral("standard"));
}

// Walks the count over its whole range from a stored 1: four presses up reach 5, four down return
// to 1. At each end the button leading out of the range must be disabled.
TEST_F(LocalPrinterSettingsScreenTest, CopiesStopAtOneAndFive)
{
    printing.saveLocalPrinterSettings(Json{{"enabled", true}, {"copies", 1}});
    auto screen = open();
    EXPECT_FALSE(shown<QToolButton>(*screen, QStringLiteral("copiesMinus"))->isEnabled());
    for (int i = 0; i < 4; ++i) press(*screen, QStringLiteral("copiesPlus"));
    EXPECT_EQ(screen->state().copies, 5);
    EXPECT_FALSE(shown<QToolButton>(*screen, QStringLiteral("copiesPlus"))->isEnabled());
    EXPECT_TRUE(shown<QToolButton>(*screen, QStringLiteral("copiesMinus"))->isEnabled());
    for (int i = 0; i < 4; ++i) press(*screen, QStringLiteral("copiesMinus"));
    EXPECT_EQ(screen->state().copies, 1);
    EXPECT_FALSE(shown<QToolButton>(*screen, QStringLiteral("copiesMinus"))->isEnabled());
}

TEST_F(LocalPrinterSettingsScreenTest, AStoredThermalTypeShowsReportsAsReceiptsOffAndA4ShowsItsNote)
{
    printing.saveLocalPrinterSettings(Json{{"enabled", true}, {"paper_width", 80}});
    // The switch is on for "receipt"; a stored "thermal" has to read as off, not as a receipt
    // type.
    settings.setPrinterType(QStringLiteral("thermal"));
    auto screen = open();
    EXPECT_FALSE(shown<QCheckBox>(*screen, QStringLiteral("reportsAsReceiptsSwitch"))->isChecked());
    EXPECT_EQ(shown<QWidget>(*screen, QStringLiteral("a4Note")), nullptr);
    QComboBox* width = shown<QComboBox>(*screen, QStringLiteral("paperWidthChoice"));
    width->setCurrentIndex(width->findData(210));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it to make the page react.
    Q_EMIT width->activated(width->currentIndex());
    EXPECT_NE(shown<QWidget>(*screen, QStringLiteral("a4Note")), nullptr);
}

// A row that cannot be read must not be written over with the defaults.
TEST_F(LocalPrinterSettingsScreenTest, AFailedReadKeepsSaveOff)
{
    // A good row is stored before the table is broken, so there is something that a save of
    // defaults would destroy.
    printing.saveLocalPrinterSettings(Json{{"enabled", true}, {"printer_name", "Roll"}});
    breakStoredTable(store, LocalPrinterService::kTable);
    auto screen = open();
    EXPECT_FALSE(waitForMessage(screen.get(), QStringLiteral("Error loading settings: ")).isEmpty());
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_FALSE(screen->testPrintButton()->isEnabled());
    screen->saveButton()->click();
    // Still throwing proves that the click on the disabled button did not replace the unreadable
    // table with a readable one.
    EXPECT_THROW(printing.readLocalPrinterSettings(), std::exception);

    // An empty table is readable, so a refresh is enough to bring Save back, without opening the
    // page again.
    store.writeTable(LocalPrinterService::kTable, {});
    screen->refreshButton()->click();
    EXPECT_TRUE(screen->saveButton()->isEnabled());
}

// Runs the same test print against a listening printer and a closed port. Both must save the
// settings first; only the outcome message and the bytes received differ.
TEST_F(LocalPrinterSettingsScreenTest, TestPrintSavesThenPrintsTheSampleOnTheNetworkPrinter)
{
    struct Case {
        bool listening;
        const char* message;
    };
    for (const Case& c : {Case{true, "Test print successful!"}, Case{false, "Test print failed"}}) {
        FakeNetworkPrinter fake;
        if (c.listening) fake.start();
        // Each pass registers a printer of its own, and the settings row refers to it by id, so
        // the shared name "Bar" does not matter.
        const NetworkPrinter bar =
            printerAt(QStringLiteral("Bar"), c.listening ? fake.port() : FakeNetworkPrinter::closedPort());
        printing.saveLocalPrinterSettings(
            Json{{"enabled", true}, {"copies", 1}, {"use_network_printer", true}, {"network_printer_id", *bar.id}});
        auto screen = open();
        QSignalSpy ended(screen.get(), &LocalPrinterSettingsScreen::testPrintEnded);
        screen->testPrintButton()->click();
        ASSERT_TRUE(ended.wait(kWaitMs)) << c.message;
        EXPECT_EQ(SnackBar::current(screen.get())->text(), QString::fromLatin1(c.message));
        // Indexing a missing key yields null, so this fails both when the stamp is absent and when
        // it is stored as null.
        EXPECT_FALSE(store.readTable(LocalPrinterService::kTable).at(0)["updated_at"].is_null());
        if (c.listening) {
            // The job must have been received in full before its bytes are counted, so the end of
            // the connection is awaited first.
            ASSERT_TRUE(fake.waitForEnded(1, std::chrono::milliseconds(kWaitMs)));
            EXPECT_GT(fake.connections().at(0).bytes.size(), 1000);
        }
    }
}

// The sample receipt prints in the interface's language.
TEST_F(LocalPrinterSettingsScreenTest, TheTestPrintFollowsTheInterfacesLanguage)
{
    bridge.printers = {{QStringLiteral("Office"), QStringLiteral("office"), true}};
    printing.saveLocalPrinterSettings(Json{{"enabled", true}, {"copies", 1}});
    // The guard puts English back even when a fatal assertion leaves the test early.
    const auto english = qScopeGuard([this] { scope.setLocale(QLocale(QStringLiteral("en"))); });
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        scope.setLocale(QLocale(QString::fromLatin1(language)));
        auto screen = open();
        QSignalSpy ended(screen.get(), &LocalPrinterSettingsScreen::testPrintEnded);
        screen->testPrintButton()->click();
        ASSERT_TRUE(ended.wait(kWaitMs));
        // The bridge keeps the jobs of both passes, so the newest one belongs to this language.
        const QString text = PrintedText::of(bridge.jobs().back().pdf);
        const bool arabic = QLatin1String(language) == QLatin1String("ar");
        // Each pass checks both labels: with "ar" the Arabic one must be present and the English
        // one absent, with "en" the reverse. The sample number appears in both.
        EXPECT_EQ(text.contains(QStringLiteral("الكاشير")), arabic) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Cashier:")), !arabic) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("TEST-AR-001"))) << text.toStdString();
    }
}
