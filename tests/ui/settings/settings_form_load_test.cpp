#include "ui/settings/settings_form_load.h"
#include "settings_fixture.h"

// The settings form with what lives beside the settings: a setting that
// cannot be read fails the load, the ERP's taxes table only lists no tax.
namespace {

class FormState : public SettingsFixture {
protected:
    SettingsFormState loaded() { return SettingsFormLoad::load(settings, backups, store); }
};

}  // namespace

TEST_F(FormState, ALoadThatCannotReadASettingFailsButTheTaxesOnlyGoEmpty)
{
    preferences.setString("tax_rate", "15");  // text where a number belongs
    EXPECT_THROW(loaded(), PosError);
    preferences.remove("tax_rate");
    // The ERP's usable sale taxes, highest rate first; a purchase tax is not one.
    store.writeTable("taxes", {Json{{"id", 1}, {"name", "Reduced"}, {"amount", 5}},
                               Json{{"id", 2}, {"name", "Purchase"}, {"amount", 15}, {"type_tax_use", "purchase"}},
                               Json{{"id", 3}, {"name", "VAT"}, {"amount", 15}, {"price_include", true}}});
    const auto taxes = loaded().saleTaxes;
    ASSERT_EQ(taxes.size(), 2u);
    EXPECT_EQ(taxes[0].name, "VAT");
    EXPECT_TRUE(taxes[0].priceInclude);
    EXPECT_EQ(taxes[1].rate, 5.0);
    // A row that cannot be read lists no tax, and the load goes on.
    store.writeTable("taxes", {Json{{"id", "one"}, {"amount", 15}}});
    EXPECT_TRUE(loaded().saleTaxes.empty());
}
