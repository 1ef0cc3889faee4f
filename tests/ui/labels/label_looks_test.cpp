/*
 * Each test runs once for every look in everyLook(): it opens one label screen through the fixture
 * and saves the whole navigator as a picture whose name ends in that look's suffix. No picture is
 * compared here; the assertions only make sure the screen is ready before it is captured.
 */
#include "core/printing/network_printer_service.h"
#include "label_screen_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/labels/label_pages_view.h"

#include <QLabel>

// Pictures of the two label screens in English and Arabic, light and dark.
namespace {

class LabelLooks : public LooksOf<LabelScreenFixture> {};

}  // namespace

TEST_P(LabelLooks, SettingsPage)
{
    NetworkPrinter p;
    p.name = QStringLiteral("Shelf labels");
    p.ipAddress = QStringLiteral("192.168.1.40");
    graph.networkPrinters.createPrinter(p);
    auto* screen = openSettings();
    ASSERT_FALSE(screen->isLoading());
    navigator->resize(760, 1350);
    QCoreApplication::processEvents();
    saveScreenshot(*navigator, QStringLiteral("label_settings") + suffix);
}

TEST_P(LabelLooks, PreviewScreen)
{
    graph.settings.setBusinessPhone(QStringLiteral("0100 200 300"));
    ProductTemplate product = tea();
    if (GetParam().language == std::string("ar")) product.name = QStringLiteral("شاي أخضر");
    auto* screen = openPreview(product);
    // openPreview waits for the document alone. The preview draws its pages from that afterwards,
    // so without this wait the label could be absent from the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->preview()->settled(); }, 10000));
    QCoreApplication::processEvents();
    saveScreenshot(*navigator, QStringLiteral("label_preview") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelLooks, everyLook(), lookName);
