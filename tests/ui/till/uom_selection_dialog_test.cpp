/*
 * Checks the two dialogs for choosing a unit: the one for a product, with prices and conversions,
 * and the one for a line already in the cart. Both are built directly with units from the fixture,
 * clicked like a user would, and then asked for their choice and result.
 */
#include "ui/till/uom_selection_dialog.h"
#include "picker_fixture.h"
#include "support/screenshots.h"
#include "ui/till/line_uom_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

const Json teaProduct{{"id", 5}, {"name", "Tea"}};

class UomPicker : public PickerFixture {
protected:
    // By default unit 1 is the base and costs 2.50; the prices of the other rows follow from these
    // two values.
    std::unique_ptr<UomSelectionDialog> open(std::vector<long long> ids, long long base = 1, double price = 2.5)
    {
        return std::make_unique<UomSelectionDialog>(teaProduct, std::move(ids), base, price, uoms, currency, &window);
    }
};

TEST_F(UomPicker, RowsShowPriceAndSizeAgainstTheBaseUnit)
{
    auto dialog = open({1, 2, 99, 3});
    EXPECT_EQ(textsOf(*dialog, "uomName"), (QStringList{"Piece", "Dozen", "Gram"}));  // 99 has no unit
    // A dozen holds 12 base units, so its price is 12 times 2.50, which is 30.00.
    EXPECT_EQ(textsOf(*dialog, "uomPrice"), (QStringList{"2.50 SAR", "30.00 SAR", "2.50 SAR"}));
    // Gram is of another category: the base price and no conversion text.
    EXPECT_EQ(textsOf(*dialog, "uomConversion"), (QStringList{"Base unit", "12.00x base"}));
    EXPECT_EQ(textsOf(*dialog, "uomDefaultBadge"), QStringList{"Default"});
    // The base unit starts out checked.
    EXPECT_TRUE(dialog->radio(0)->isChecked());
    EXPECT_FALSE(dialog->radio(1)->isChecked());
    EXPECT_EQ(textsOf(*dialog, "uomProductName"), QStringList{"Tea"});
}

TEST_F(UomPicker, ChoosingARowOrItsRadioGivesTheUnitWithQuantityOne)
{
    auto dialog = open({1, 2, 4});
    // Rows follow the ids passed in, so row 2 is unit 4. One click both chooses and accepts, with
    // no separate confirmation.
    QTest::mouseClick(dialog->row(2), Qt::LeftButton);
    ASSERT_TRUE(dialog->choice());
    EXPECT_EQ(*dialog->choice(), (Json{{"uomId", 4}, {"quantity", 1.0}}));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    auto base = open({1, 2, 4});
    QTest::mouseClick(base->radio(0), Qt::LeftButton);  // the base unit, like any other
    EXPECT_EQ((*base->choice())["uomId"], 1);
}

TEST_F(UomPicker, CancelAndAnEmptyListGiveNothing)
{
    // Neither id belongs to a unit, so both are dropped and the dialog opens without rows;
    // cancelling it must still work and leave no choice.
    auto dialog = open({98, 99});
    EXPECT_TRUE(dialog->units().empty());
    dialog->show();
    dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_FALSE(dialog->choice());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(UomPicker, TheLineUnitDialogMarksTheLinesUnit)
{
    const std::vector<Json> units = uoms.getUomsInCategory(1);
    // Unit 2 is the line's present unit. It is the Dozen in row 1, which is why that row alone is
    // expected in bold between the two checked.
    LineUomDialog dialog(units, 2, &window);
    QListWidget* list = dialog.list();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), "Dozen");
    EXPECT_TRUE(list->item(1)->font().bold());
    EXPECT_FALSE(list->item(0)->font().bold());
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A list takes its clicks on the viewport, and the row's rectangle is in viewport coordinates.
    // The dialog is shown first so that the rows have their places. Row 2 is unit 4.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(dialog.choice(), 4);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(UomPicker, Looks)
{
    inEachLook([&](const QString& suffix) {
        // Both dialogs are built anew inside the callback, so each is created under the look being
        // pictured.
        auto dialog = open({1, 2, 4});
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        saveScreenshot(*dialog, QStringLiteral("uom_selection_dialog") + suffix);
        LineUomDialog line(uoms.getUomsInCategory(1), 1, &window);
        line.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&line));
        saveScreenshot(line, QStringLiteral("line_uom_dialog") + suffix);
    });
}

}  // namespace
