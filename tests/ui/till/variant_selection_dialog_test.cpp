/*
 * Drives the variant picker as a cashier would and reads back what it lists, shows and hands on.
 * Each dialog is built by the fixture's open() over one fixed shirt and a list of variant objects.
 * Its callback appends the picked variant to a vector in the fixture, so a test can see what was
 * handed on, or that nothing was. The dialogs are locals and therefore go before the fixture's
 * window, which is their Qt parent, so they are not deleted twice.
 */
#include "ui/till/variant_selection_dialog.h"
#include "picker_fixture.h"
#include "support/screenshots.h"
#include "ui/widgets/elided_label.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

Json shirt() { return Json{{"id", 1}, {"name", "Shirt"}, {"categ_id", 3}}; }

// Fields in extra are written last and win over the defaults: {{"in_stock", false}} turns the
// default true into false. It can add or replace a field but not remove one, so tests that need a
// field missing erase it afterwards.
Json variant(long long id, const char* name, const char* code, Json extra = Json::object())
{
    Json v{{"id", id}, {"name", name}, {"code", code}, {"price", 12.5}, {"qty_available", 20.0}, {"in_stock", true}};
    for (const auto& [k, value] : extra.items()) v[k] = value;
    return v;
}

class VariantPicker : public PickerFixture {
protected:
    std::vector<Json> chosen;

    std::unique_ptr<VariantSelectionDialog> open(std::vector<Json> variants)
    {
        return std::make_unique<VariantSelectionDialog>(
            shirt(), std::move(variants), [this](const Json& v) { chosen.push_back(v); }, settings, &window);
    }
    static QStringList names(const VariantSelectionDialog& dialog)
    {
        QStringList out;
        for (const Json& v : dialog.filteredVariants()) out << QString::fromStdString(v["name"].get<std::string>());
        return out;
    }
};

TEST_F(VariantPicker, ListsTheInStockVariantsAndSearchesNameAndCode)
{
    auto dialog = open({variant(11, "Shirt red", "SH-R-01"), variant(12, "Shirt blue", "SH-B-02"),
                        variant(13, "Shirt green", "SH-G-03", {{"in_stock", false}})});
    EXPECT_EQ(names(*dialog), (QStringList{"Shirt red", "Shirt blue"}));
    dialog->searchField()->setText(QStringLiteral("RED"));
    EXPECT_EQ(names(*dialog), QStringList{"Shirt red"});
    // Only the code can match here, as no name holds a hyphen: "b-0" is found in "SH-B-02"
    // whatever the case.
    dialog->searchField()->setText(QStringLiteral("b-0"));
    EXPECT_EQ(names(*dialog), QStringList{"Shirt blue"});
    dialog->searchField()->setText(QStringLiteral("green"));  // hidden while another is in stock
    EXPECT_TRUE(names(*dialog).isEmpty());
    EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("variantNoResults")));
    EXPECT_EQ(textsOf(*dialog, "").filter(QStringLiteral("No variants found")).size(), 1);

    // With none in stock, all are listed.
    auto none = open(
        {variant(11, "Shirt red", "R", {{"in_stock", false}}), variant(12, "Shirt blue", "B", {{"in_stock", false}})});
    EXPECT_EQ(names(*none), (QStringList{"Shirt red", "Shirt blue"}));
}

TEST_F(VariantPicker, CardsShowPriceAndStock)
{
    // A variant without figures still gets a card: the price falls back to 0.00, the stock to a
    // dash.
    Json noFigures = variant(12, "Shirt blue", "B");
    noFigures.erase("price");
    noFigures.erase("qty_available");
    // With qty_available erased, the quantity has to come from "stock".
    Json fromStock = variant(11, "Shirt red", "R", {{"stock", 4.0}});
    fromStock.erase("qty_available");
    auto dialog = open({fromStock, noFigures, variant(13, "Shirt green", "G", {{"attributes", {{"Size", "L"}}}})});
    const QString symbol = settings.getCurrencySymbol();
    EXPECT_EQ(textsOf(*dialog, "variantPrice"), (QStringList{symbol + " 12.50", symbol + " 0.00", symbol + " 12.50"}));
    EXPECT_EQ(textsOf(*dialog, "variantStock"), (QStringList{"Stock: 4.0", "Stock: —", "Stock: 20.0"}));
    const auto stocks = dialog->findChildren<QLabel*>(QStringLiteral("variantStock"));
    // Four left counts as low; an unknown quantity does not, so a missing figure is not taken for
    // zero.
    EXPECT_TRUE(stocks[0]->property("low").toBool());
    EXPECT_FALSE(stocks[1]->property("low").toBool());
    EXPECT_EQ(textsOf(*dialog, "variantCode"), (QStringList{"Code: R", "Code: B", "Code: G"}));
    EXPECT_EQ(textsOf(*dialog, "variantAttribute"), QStringList{"Size: L"});
}

TEST_F(VariantPicker, ATapHandsOnTheVariantWithQuantityOneAndTheCategory)
{
    // The first variant has no category and takes the shirt's 3; the second brings its own 9,
    // which must survive.
    auto dialog = open({variant(11, "Shirt red", "R"), variant(12, "Shirt blue", "B", {{"categ_id", 9}})});
    QTest::mouseClick(dialog->card(0), Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]["id"], 11);
    EXPECT_EQ(chosen[0]["quantity"], 1);
    EXPECT_EQ(chosen[0]["categ_id"], 3);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // The vector still holds the first pick, so this one lands at index 1.
    auto again = open({variant(12, "Shirt blue", "B", {{"categ_id", 9}})});
    again->choose(again->filteredVariants()[0]);
    EXPECT_EQ(chosen[1]["categ_id"], 9);
}

TEST_F(VariantPicker, TheCloseButtonAddsNothing)
{
    auto dialog = open({variant(11, "Shirt red", "R")});
    dialog->show();
    QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(VariantPicker, Looks)
{
    // The dialog is built anew inside the callback, so its texts, colours and direction come from
    // the look in force. The second variant has an Arabic name and a small stock, which puts mixed
    // scripts and a low figure in the picture.
    inEachLook([&](const QString& suffix) {
        Json a = variant(11, "Shirt red", "SH-R-01",
                         {{"description", "Cotton, long sleeves"}, {"attributes", {{"Colour", "Red"}, {"Size", "L"}}}});
        Json b = variant(12, "قميص أزرق", "SH-B-02", {{"qty_available", 3.0}});
        auto dialog = open({a, b});
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_EQ(dialog->layoutDirection(),
                  suffix.startsWith(QLatin1String("_ar")) ? Qt::RightToLeft : Qt::LeftToRight);
        saveScreenshot(*dialog, QStringLiteral("variant_selection_dialog") + suffix);
    });
}

}  // namespace
