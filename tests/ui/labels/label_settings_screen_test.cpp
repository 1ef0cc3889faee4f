/*
 * The settings page is worked by clicks, keys and box choices, and the outcome is read from the
 * stored settings and not from the page alone. Values are stored before openSettings, because the
 * page loads them as it opens; after that a change lives on the page until save() presses one of
 * its two save controls and waits for the end. The printer tests also follow the default printer's
 * key in the preferences, since removing it and storing another value are different outcomes.
 */
#include "core/printing/network_printer_service.h"
#include "label_screen_fixture.h"
#include "ui/labels/barcode_height_slider.h"
#include "ui/labels/segmented_choice.h"
#include "ui/widgets/bidi_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

// The label settings page driven through its widgets: what it shows of the
// stored settings, what a save stores, and the printer lists.
namespace {

class LabelSettingsScreenTest : public LabelScreenFixture {
protected:
    // Either control must save in the same way: the action when byAction is set, otherwise the
    // button. Both are cast to QWidget because the conditional expression needs one common type.
    void save(BarcodeLabelSettingsScreen* screen, bool byAction = false)
    {
        QTest::mouseClick(
            byAction ? static_cast<QWidget*>(screen->saveAction()) : static_cast<QWidget*>(screen->saveButton()),
            Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isSaving(); }, 10000));
    }

    int addPrinter(const QString& name, bool active)
    {
        NetworkPrinter p;
        p.name = name;
        p.ipAddress = QStringLiteral("192.168.1.%1").arg(20 + active);
        p.isActive = active;
        return graph.networkPrinters.createPrinter(p);
    }

    // Setting the index in code does not make QComboBox emit activated, which is reserved for a
    // choice by the user. It is emitted here by hand so that the page sees such a choice.
    static void choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
};

}  // namespace

TEST_F(LabelSettingsScreenTest, NothingStoredShowsTheDefaults)
{
    auto* screen = openSettings();
    EXPECT_EQ(screen->labelSizeChoice()->value(), "25x50");
    EXPECT_EQ(screen->formatBox()->currentText(), "CODE128");
    // The shown value may carry invisible direction marks, which would make a plain comparison
    // fail.
    EXPECT_EQ(BidiText::withoutMarks(screen->heightSlider()->valueBox()->text()), "40%");
    EXPECT_TRUE(screen->contentSwitch(0)->isChecked());
    EXPECT_TRUE(screen->contentSwitch(1)->isChecked());
    // Of the four content switches only the company telephone, at index 2, starts switched off.
    EXPECT_FALSE(screen->contentSwitch(2)->isChecked());
    EXPECT_TRUE(screen->contentSwitch(3)->isChecked());
    EXPECT_EQ(screen->printMethodChoice()->value(), "pdf");
    EXPECT_EQ(screen->sourceChoice()->value(), "os");
    EXPECT_EQ(screen->printerTypeChoice()->value(), "standard");
    EXPECT_TRUE(screen->osPrinterBox()->isVisible());
    EXPECT_FALSE(screen->teskPrinterBox()->isVisible());
    EXPECT_EQ(screen->osPrinterBox()->currentText(), "None (Show dialog)");
    // The slider offers whole steps of 5 from 20 to 60 only.
    QSlider* slider = screen->heightSlider()->slider();
    slider->setFocus();
    // End goes to the highest step, 60, one key to the left takes off a single step of 5, giving
    // 55, and Home goes to the lowest, 20.
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(BidiText::withoutMarks(screen->heightSlider()->valueBox()->text()), "60%");
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(BidiText::withoutMarks(screen->heightSlider()->valueBox()->text()), "55%");
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(BidiText::withoutMarks(screen->heightSlider()->valueBox()->text()), "20%");
}

TEST_F(LabelSettingsScreenTest, ChangesAreStoredOnlyBySave)
{
    auto* screen = openSettings();
    QTest::mouseClick(screen->labelSizeChoice()->segment("25x25"), Qt::LeftButton);
    // The box lists the format as "EAN-13", while the value stored for it below is "EAN13".
    choose(screen->formatBox(), screen->formatBox()->findText("EAN-13"));
    // The slider counts in steps and not in percent: position 11 times 5 is the 55 that gets
    // stored.
    screen->heightSlider()->slider()->setValue(11);
    QTest::mouseClick(screen->contentSwitch(2), Qt::LeftButton);
    QTest::mouseClick(screen->printMethodChoice()->segment("direct"), Qt::LeftButton);
    QTest::mouseClick(screen->printerTypeChoice()->segment("thermal"), Qt::LeftButton);
    // After six changes on the page the store still answers with the defaults, so no control
    // writes on its own.
    EXPECT_EQ(graph.labels.getLabelSettings(), BarcodeLabelSettings());

    save(screen, true);
    EXPECT_EQ(snackText(), "Settings saved successfully");
    const BarcodeLabelSettings stored = graph.labels.getLabelSettings();
    EXPECT_EQ(stored.labelSize, "25x25");
    EXPECT_EQ(stored.barcodeFormat, "EAN13");
    EXPECT_EQ(stored.barcodeHeightPercent, 55);
    EXPECT_TRUE(stored.showCompanyPhone);
    EXPECT_EQ(stored.defaultPrintMethod, "direct");
    EXPECT_EQ(stored.printerType, "thermal");
    // The receipt printer's own type is left alone.
    EXPECT_EQ(graph.settings.getPrinterType(), "standard");
}

TEST_F(LabelSettingsScreenTest, ASourceSwitchClearsTheDefaultPrinterAndNoneRemovesIt)
{
    // The default printer is one text for both sources: a name for a system printer, and the id
    // written as a number for a network printer.
    BarcodeLabelSettings s;
    s.defaultPrinterId = QStringLiteral("Office Laser");
    graph.labels.saveLabelSettings(s);
    const int shelf = addPrinter(QStringLiteral("Shelf"), true);
    addPrinter(QStringLiteral("Old"), false);

    auto* screen = openSettings();
    // Not a listed system printer: no entry shows, and it is saved again as it was.
    EXPECT_EQ(screen->osPrinterBox()->currentIndex(), -1);
    save(screen);
    // Saving with no entry selected must not count as choosing none, or a printer that is merely
    // unlisted at the moment would be lost.
    EXPECT_EQ(graph.settings.getDefaultPrinterId(), QStringLiteral("Office Laser"));

    QTest::mouseClick(screen->sourceChoice()->segment("tesk"), Qt::LeftButton);
    EXPECT_FALSE(screen->osPrinterBox()->isVisible());
    ASSERT_TRUE(screen->teskPrinterBox()->isVisible());
    ASSERT_EQ(screen->teskPrinterBox()->count(), 2);  // None and the one active printer
    EXPECT_EQ(screen->teskPrinterBox()->itemText(1), "Shelf (192.168.1.21)");
    EXPECT_FALSE(screen->teskPrinterNote()->isVisible());
    save(screen);
    // The name belonged to a system printer and means nothing among the network printers, so the
    // switch drops it and the save removes the key itself.
    EXPECT_FALSE(graph.preferences.contains(QStringLiteral("default_printer_id")));

    choose(screen->teskPrinterBox(), 1);
    save(screen);
    EXPECT_EQ(graph.settings.getDefaultPrinterId(), QString::number(shelf));
    // Entry 0 is "None". Choosing it removes the key again and does not store an empty value.
    choose(screen->teskPrinterBox(), 0);
    save(screen);
    EXPECT_FALSE(graph.preferences.contains(QStringLiteral("default_printer_id")));
}

TEST_F(LabelSettingsScreenTest, NoPrintersGiveTheNotesAndAnUnknownTypeNoSegment)
{
    graph.settings.setPrinterSource(QStringLiteral("tesk"));
    // A stored type that the page does not know selects no segment, and no default is put in its
    // place.
    graph.settings.setLabelPrinterType(QStringLiteral("laser"));
    auto* screen = openSettings();
    EXPECT_EQ(screen->printerTypeChoice()->value(), QString());
    // With no network printers the list still has its "None" entry, so the box is never empty, and
    // the note explains why there is nothing else.
    ASSERT_EQ(screen->teskPrinterBox()->count(), 1);
    EXPECT_EQ(screen->teskPrinterBox()->itemText(0), "None (Use first available)");
    EXPECT_TRUE(screen->teskPrinterNote()->isVisible());
    EXPECT_EQ(screen->teskPrinterNote()->text(), "No TESK printers configured");
}

TEST_F(LabelSettingsScreenTest, UnreadableSettingsSayWhyAndSaveNothing)
{
    // The height is read as a number, so this text makes the whole load fail. Loading still comes
    // to an end, which is what openSettings waits for.
    graph.preferences.setString(QStringLiteral("barcode_height_percent"), QStringLiteral("tall"));
    auto* screen = openSettings();
    EXPECT_TRUE(screen->failedText()->isVisible());
    EXPECT_EQ(screen->failedText()->text(), "Failed to load settings");
    EXPECT_TRUE(snackText().startsWith("Error loading settings: ")) << snackText().toStdString();
    // The page has no loaded values to save. Were the save to go through, it would write over the
    // stored text, which is checked to be unchanged.
    QTest::mouseClick(screen->saveAction(), Qt::LeftButton);
    EXPECT_FALSE(screen->isSaving());
    EXPECT_EQ(graph.preferences.getString(QStringLiteral("barcode_height_percent")), QStringLiteral("tall"));
}
