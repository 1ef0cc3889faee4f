/*
 * Drives the unit store and the category store over one table store and compares the rows they
 * leave behind. Tests seed a table with raw rows, call add, edit, remove or addStandardNames, and
 * then read the table again, so what counts is the stored row as well as the returned value. New
 * ids follow the largest id in the table, edits keep keys they do not own, and removing a unit
 * first looks for products and variants that name it. The last test joins both stores with the
 * conversion service.
 */
#include "core/inventory/uom_store.h"
#include "core/inventory/uom_category_store.h"
#include "core/inventory/uom_rules.h"
#include "uom_fixture.h"

#include <QThread>
#include <memory>
#include <set>
#include <vector>

namespace {

class UomStores : public UomFixture {
protected:
    UomStore unitStore{store};
    UomCategoryStore categoryStore{store};

    // Reads the table anew at each call, so it shows the state after the latest change. An absent
    // id gives a null Json, which is why tests compare the result with nullptr.
    Json unit(long long id)
    {
        for (const Json& u : units())
            if (u["id"] == id) return u;
        return nullptr;
    }
};

// Passes the values in the order the Fields aggregate declares them: name, category, ratio, type.
UomStore::Fields fieldsOf(const QString& name, long long category, double ratio, const QString& type)
{
    return UomStore::Fields{name, category, ratio, type};
}

}  // namespace

TEST_F(UomStores, AddAndEditWriteTheirKeys)
{
    const Json first = unitStore.add(fieldsOf("Piece", 1, 1.0, "reference"));
    EXPECT_EQ(first["id"], 1);
    EXPECT_EQ(first["conversion_ratio"], 1.0);
    EXPECT_EQ(first["uom_type"], "reference");
    EXPECT_EQ(first["rounding"], 0.01);
    EXPECT_EQ(first["active"], true);
    // Both stamps of a new row must be the same text, so they have to come from one reading of the
    // clock.
    EXPECT_EQ(first["created_at"], first["updated_at"]);

    // The old row carries a key the store does not write itself, odoo_id, and lacks active, to
    // show what an edit leaves as it was.
    putUnits({Json{{"id", 7}, {"name", "Old"}, {"rounding", 0.5}, {"odoo_id", 44}, {"created_at", "2020-01-01"}}});
    // The largest id is 7, so the new row gets 8.
    EXPECT_EQ(unitStore.add(fieldsOf("Crate", 2, 24.0, "bigger"))["id"], 8);
    ASSERT_TRUE(unitStore.edit(7, fieldsOf("Renamed", 2, 0.5, "smaller")));
    const Json edited = unit(7);
    EXPECT_EQ(edited["name"], "Renamed");
    EXPECT_EQ(edited["category_id"], 2);
    EXPECT_EQ(edited["conversion_ratio"], 0.5);
    EXPECT_EQ(edited["uom_type"], "smaller");
    // An edit writes rounding as well: the stored 0.5 becomes 0.01. The foreign odoo_id and the
    // creation date survive, and active is not added.
    EXPECT_EQ(edited["rounding"], 0.01);
    EXPECT_EQ(edited["odoo_id"], 44);
    EXPECT_EQ(edited["created_at"], "2020-01-01");
    EXPECT_FALSE(edited.contains("active"));

    // A unit deleted meanwhile is not brought back, nor reported updated.
    const std::vector<Json> before = units();
    EXPECT_FALSE(unitStore.edit(99, fieldsOf("Ghost", 1, 1.0, "reference")));
    EXPECT_EQ(units(), before);
}

TEST_F(UomStores, ChangesMadeMeanwhileStay)
{
    // Adds from several threads at once: each takes its id under the lock,
    // none overwrites another's row.
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while earlier threads are running;
        // all threads share the one unitStore.
        threads.emplace_back(QThread::create([this, t] {
            for (int i = 0; i < 5; ++i)
                unitStore.add(fieldsOf(QStringLiteral("T%1-%2").arg(t).arg(i), 1, 1, "reference"));
        }));
        threads.back()->start();
    }
    // Every thread must have ended before the table is read, or rows could still be missing.
    for (auto& thread : threads) ASSERT_TRUE(thread->wait(30000));
    std::set<long long> ids;
    for (const Json& u : units()) ids.insert(u["id"].get<long long>());
    // Four threads with five adds each make 20 rows. Twenty different ids with 20 as the largest
    // mean the ids are exactly 1 to 20, without a repeat or a gap.
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(*ids.rbegin(), 20);
}

TEST_F(UomStores, StandardNamesAddedOnceAndMatchedExactly)
{
    putUnits({Json{{"id", 3}, {"name", "Piece"}}, Json{{"id", 4}, {"name", "Box / صندوق"}}});
    // "Piece" is not the same text as "Piece / قطعة", so that name is still added. Box matches in
    // full, which leaves 16 - 1 = 15 to add and 17 rows in all.
    EXPECT_EQ(unitStore.addStandardNames(), 15);
    const std::vector<Json> after = units();
    ASSERT_EQ(after.size(), 17u);
    // A standard name is stored without category, ratio or type. Its id is 5, one above the
    // largest stored id, and the fifteenth added name ends at 19.
    EXPECT_EQ(after[2], (Json{{"id", 5},
                              {"name", "Piece / قطعة"},
                              {"active", true},
                              {"created_at", after[2]["created_at"]},
                              {"updated_at", after[2]["created_at"]}}));
    EXPECT_EQ(after.back()["name"], "Dozen / دزينة");
    EXPECT_EQ(after.back()["id"], 19);
    EXPECT_FALSE(after.back().contains("category_id"));

    // With every name present a second call adds nothing and leaves the rows equal, stamps
    // included.
    EXPECT_EQ(unitStore.addStandardNames(), 0);
    EXPECT_EQ(units(), after);
}

TEST_F(UomStores, AUnitTheCatalogueNamesIsNotDeleted)
{
    putUnits({Json{{"id", 3}, {"name", "Kg"}}, Json{{"id", 4}, {"name", "Tray"}}, Json{{"id", 5}, {"name", "Box"}}});
    // Rice names unit 3 in two fields, Tea names it as the text "3" inside a barcode entry, and
    // Sugar names unit 5 as the text "5".
    store.writeTable("products",
                     {Json{{"id", 1}, {"name", "Rice"}, {"uom_id", 3}, {"uom_po_id", 3}},
                      Json{{"id", 2},
                           {"name", "Tea"},
                           {"uom_id", 4},
                           {"uom_po_id", 4},
                           {"uom_barcodes", Json::array({Json{{"uomId", "3"}, {"uomName", "Kg"}, {"barcode", "99"}}})}},
                      Json{{"id", 3}, {"name", "Sugar"}, {"uom_id", 4}, {"uom_po_id", "5"}}});
    store.writeTable("product_variants", {Json{{"id", 10}, {"product_tmpl_id", 1}, {"uom_id", 4}, {"uom_po_id", 3}}});

    const UomStore::Usage kg = unitStore.usage(3);
    // Rice counts once although both of its fields hold 3, and Tea counts through its barcode,
    // which makes 2. The variant brings the total to 3.
    EXPECT_EQ(kg.products, 2);
    EXPECT_EQ(kg.variants, 1);
    EXPECT_EQ(unitStore.usage(5).total(), 1);

    UomStore::Usage found;
    // A refused removal reports the usage it found through the pointer and keeps the row. The
    // pointer may be left out, as below.
    EXPECT_EQ(unitStore.remove(3, &found), UomStore::Removal::inUse);
    EXPECT_EQ(found.total(), 3);
    EXPECT_NE(unit(3), nullptr);

    // With both tables empty nothing names unit 3 any more, so the same call now removes it; a
    // repeat then finds no row.
    store.writeTable("products", {});
    store.writeTable("product_variants", {});
    EXPECT_EQ(unitStore.remove(3), UomStore::Removal::removed);
    EXPECT_EQ(unit(3), nullptr);
    EXPECT_EQ(unitStore.remove(3), UomStore::Removal::missing);
    EXPECT_EQ(units().size(), 2u);
}

TEST_F(UomStores, CategoriesAddEditAndDelete)
{
    putCategories({});
    const Json first = categoryStore.add(QStringLiteral("Trays"), QString(), 10);
    EXPECT_EQ(first["id"], 1);
    EXPECT_EQ(first["name_ar"], "");
    EXPECT_EQ(first["sequence"], 10);
    EXPECT_EQ(first["active"], true);

    putCategories({Json{{"id", 4}, {"name", "Old"}, {"active", false}, {"created_at", "2020-01-01"}}});
    EXPECT_EQ(categoryStore.add(QStringLiteral("New"), QString::fromUtf8("جديد"), 3)["id"], 5);
    ASSERT_TRUE(categoryStore.edit(4, QStringLiteral("Weight"), QString::fromUtf8("وزن"), 2));
    // The edited row keeps its place: id 4 is still ahead of the added id 5.
    const Json edited = categories().front();
    EXPECT_EQ(edited["name"], "Weight");
    EXPECT_EQ(edited["name_ar"], "وزن");
    EXPECT_EQ(edited["sequence"], 2);
    EXPECT_EQ(edited["active"], false);
    EXPECT_EQ(edited["created_at"], "2020-01-01");
    EXPECT_FALSE(categoryStore.edit(99, QStringLiteral("x"), QString(), 1));

    // A category deleted under its units: they keep its id and still convert.
    putUnits({Json{{"id", 1}, {"name", "Kg"}, {"category_id", 4}, {"conversion_ratio", 1.0}},
              Json{{"id", 2}, {"name", "Gram"}, {"category_id", 4}, {"conversion_ratio", 0.001}}});
    ASSERT_TRUE(categoryStore.remove(4));
    EXPECT_FALSE(categoryStore.remove(4));
    EXPECT_EQ(categories().size(), 1u);
    EXPECT_EQ(units()[0]["category_id"], 4);
    // Conversion needs just the shared category id and the ratios, not the category row: 1.5 * 1.0
    // / 0.001 = 1500.
    EXPECT_DOUBLE_EQ(uoms.convertQty(1, 2, 1.5), 1500.0);
}
