/*
 * Drives the product picker dialog with simulated clicks and keys over a small seeded store, in
 * multi-select and in one-choice mode. A shared helper opens the dialog and returns once its
 * loading has ended; the tests then tap rows by position and compare the chosen ids and types. The
 * positions follow the order shown, which is Shirt L, Shirt M, Tea, so a change to the seed or to
 * the sorting moves what a tap hits. The last test leaves the dialog for the new product page and
 * checks what is left on return.
 */
#include "ui/catalog/product_picker_dialog.h"
#include "catalog_fixture.h"
#include "core/settings/currency_format.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

class ProductPicker : public CatalogFixture {
protected:
    void SetUp() override
    {
        CatalogFixture::SetUp();
        signInAdmin();
        // A product and a variant share the id 5; Mug cannot be purchased.
        store.writeTable("products", {Json{{"id", 5}, {"name", "Tea"}, {"can_be_purchased", 1}, {"default_code", "T1"}},
                                      Json{{"id", 7}, {"name", "Shirt"}, {"can_be_purchased", 1}},
                                      Json{{"id", 8}, {"name", "Mug"}, {"can_be_purchased", 0}}});
        // Both variants belong to product 7, which is not listed itself: its variants stand in for
        // it.
        store.writeTable("product_variants",
                         {Json{{"id", 5},
                               {"product_tmpl_id", 7},
                               {"name", "Shirt L"},
                               {"default_code", "SH-L"},
                               {"standard_price", 12.5},
                               {"active", 1}},
                          Json{{"id", 6}, {"product_tmpl_id", 7}, {"name", "Shirt M"}, {"active", 1}}});
    }

    ProductPickerDialog* open(bool multiSelect)
    {
        navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Sale"); },
                                        QStringLiteral("sales_app"), new QWidget, frameServices()));
        navigator.show();
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and so cannot
        // compile in a function that returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        auto* picker = new ProductPickerDialog(multiSelect, ProductPickerDialog::Services{services(), currency},
                                               navigator.pages().last());
        // Deletion on close goes through deleteLater, so a test can still read chosen() right
        // after the dialog ends, before control is back in an event loop.
        picker->setAttribute(Qt::WA_DeleteOnClose);
        picker->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(picker));
        EXPECT_TRUE(QTest::qWaitFor([picker] { return !picker->loading(); }, 10000));
        return picker;
    }

    // visualRect gives viewport coordinates, so the click must go to the viewport and not to the
    // list. The row has to be scrolled into view.
    void tapRow(ProductPickerDialog* picker, int row)
    {
        QListView* list = picker->listView();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }

    // The type goes with the id because 5 is a product and a variant here. The order is kept, so a
    // comparison also checks the order of the ticks.
    static std::vector<std::pair<long long, QString>> idsOf(const std::vector<ProductItem>& items)
    {
        std::vector<std::pair<long long, QString>> ids;
        for (const ProductItem& item : items) ids.emplace_back(item.id, item.type);
        return ids;
    }

    CurrencyFormat currency{settings};
};

}  // namespace

TEST_F(ProductPicker, SearchesTicksInOrderAndHandsTheTicksBack)
{
    ProductPickerDialog* picker = open(true);
    ASSERT_EQ(picker->listing().shown().size(), 3u);  // Shirt L, Shirt M, Tea
    EXPECT_FALSE(picker->addButton()->isVisible());

    // Typed, the search applies a moment later; the code matches in any case.
    QTest::keyClicks(picker->searchField(), QStringLiteral("t1"));
    // Tea alone has the code T1, so three rows become one and row 0 is Tea.
    ASSERT_TRUE(QTest::qWaitFor([picker] { return picker->listing().shown().size() == 1u; }, 5000));
    tapRow(picker, 0);  // Tea, the product 5
    picker->searchField()->clear();
    // Applies the emptied search at once; without it the next tap could still hit the narrowed
    // list.
    picker->applySearch();
    tapRow(picker, 0);  // Shirt L, the variant 5
    tapRow(picker, 1);  // Shirt M ticked...
    tapRow(picker, 1);  // ...and unticked
    ASSERT_TRUE(picker->addButton()->isVisible());
    EXPECT_EQ(picker->addButton()->text(), QStringLiteral("Add 2 items"));

    QSignalSpy accepted(picker, &QDialog::accepted);
    picker->addButton()->click();
    ASSERT_EQ(accepted.size(), 1);
    // Tea comes first though it is listed last, and its tick outlived the change of search.
    EXPECT_EQ(idsOf(picker->chosen()), (std::vector<std::pair<long long, QString>>{{5, QStringLiteral("product")},
                                                                                   {5, QStringLiteral("variant")}}));
}

TEST_F(ProductPicker, OneChoiceIsTheTappedRowAndCloseChoosesNothing)
{
    ProductPickerDialog* picker = open(false);
    QSignalSpy accepted(picker, &QDialog::accepted);
    // Without multi-select the tap itself accepts the dialog, with no add button in between.
    tapRow(picker, 0);
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(idsOf(picker->chosen()), (std::vector<std::pair<long long, QString>>{{5, QStringLiteral("variant")}}));

    ProductPickerDialog* second = open(false);
    QSignalSpy rejected(second, &QDialog::rejected);
    second->closeButton()->click();
    EXPECT_EQ(rejected.size(), 1);
    EXPECT_TRUE(second->chosen().empty());
}

TEST_F(ProductPicker, ReloadsWhenTheNewProductPageClosesAndKeepsItsTicks)
{
    ProductPickerDialog* picker = open(true);
    tapRow(picker, 2);  // Tea
    // The new page goes on top of the one that holds the picker, which makes two pages, and the
    // dialog hides meanwhile.
    picker->newProductButton()->click();
    EXPECT_FALSE(picker->isVisible());
    ASSERT_EQ(navigator.pages().size(), 2);

    // Saved by the form while it was open.
    std::vector<Json> rows = store.readTable("products");
    rows.push_back(Json{{"id", 9}, {"name", "Coffee"}, {"can_be_purchased", 1}});
    // The old rows are written back along with Coffee, so Tea is still there for its tick to refer
    // to.
    store.writeTable("products", rows);
    navigator.pop();
    // Being visible or done loading does not prove that the new row has arrived, so the wait asks
    // for both and for four rows.
    ASSERT_TRUE(QTest::qWaitFor(
        [picker] { return picker->isVisible() && !picker->loading() && picker->listing().shown().size() == 4u; },
        10000));
    EXPECT_EQ(picker->listing().shownItem(0).name, QStringLiteral("Coffee"));
    // Coffee now takes row 0 and moves the others down; the tick stays with product 5 and not with
    // row 2.
    EXPECT_EQ(idsOf(picker->listing().ticked()),
              (std::vector<std::pair<long long, QString>>{{5, QStringLiteral("product")}}));
}
