/*
 * The registration is tested from the side of its users: it is called once, the builders are then
 * fetched from the settings and product registries, and the widgets they make are examined. The
 * fixture's services stand behind those builders, so each test registers after the fixture is set
 * up and clears both entries after its window is gone.
 */
#include "ui/labels/labels_registration.h"
#include "label_screen_fixture.h"
#include "ui/catalog/product_screens.h"
#include "ui/settings/settings_sections.h"

// What the registration offers other areas: the settings' label page, and
// the label preview of a template or of a variant.
namespace {

class LabelsRegistrationTest : public LabelScreenFixture {
protected:
    void SetUp() override
    {
        LabelScreenFixture::SetUp();
        registerLabelScreens(graph);
    }
    void TearDown() override
    {
        LabelScreenFixture::TearDown();
        // The registries are static and outlast the test, while the graph given to the
        // registration does not. Storing empty builders keeps a later test from building a screen
        // on services that no longer exist.
        SettingsSections::registerPage(SettingsSections::Section::printingAndLabels, {});
        ProductScreens::registerScreen(QString::fromLatin1(ProductScreens::kLabelPreview), {});
    }
};

}  // namespace

TEST_F(LabelsRegistrationTest, TheSettingsPageAndThePreviewOfATemplateOrAVariant)
{
    const SettingsSections::PageBuilder page = SettingsSections::pageOf(SettingsSections::Section::printingAndLabels);
    ASSERT_TRUE(page);
    // The page comes without an owner, so the test holds it itself; nothing puts it on a
    // navigator.
    std::unique_ptr<QWidget> settings(page());
    EXPECT_NE(qobject_cast<BarcodeLabelSettingsScreen*>(settings.get()), nullptr);
    settings.reset();

    const ProductScreens::Builder preview =
        ProductScreens::builderFor(QString::fromLatin1(ProductScreens::kLabelPreview));
    ASSERT_TRUE(preview);
    // A request without a product gives no screen, so a caller has to be ready for null.
    EXPECT_EQ(preview(ProductScreens::Request{}), nullptr);

    ProductScreens::Request forTemplate;
    forTemplate.product = tea();
    auto* screen = show(qobject_cast<BarcodeLabelPreviewScreen*>(preview(forTemplate)));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->label().has_value());
    EXPECT_EQ(screen->label()->productName, "Green Tea");
    EXPECT_EQ(screen->label()->companyName, QStringLiteral("Vaxel Cafe"));

    ProductVariant large;
    large.id = 7;
    large.name = QStringLiteral("Green Tea (Large)");
    large.barcode = QStringLiteral("96385074");
    large.listPrice = 15;
    // The variant's request still carries the template, so the checks below show which of them
    // wins: name, barcode and price all come from the variant, 15 and not the template's 12.5.
    ProductScreens::Request forVariant = forTemplate;
    forVariant.variant = large;
    forVariant.variantId = 7;
    screen = show(qobject_cast<BarcodeLabelPreviewScreen*>(preview(forVariant)));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->label().has_value());
    EXPECT_EQ(screen->label()->productName, "Green Tea (Large)");
    EXPECT_EQ(screen->label()->barcode, "96385074");
    EXPECT_EQ(screen->label()->price, 15);
    // Lets the document that is being made finish before the window and the services are taken
    // down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->documentSettled(); }, 10000));
}
