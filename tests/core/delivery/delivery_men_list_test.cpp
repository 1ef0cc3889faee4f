/*
 * Checks the managing list of contractors: who is in it, in what order, what a search finds and
 * what removal does. The list is read from the partners table afresh at each call, so the tests
 * change rows and simply ask again. Removal goes through the editor, which deletes a man or makes
 * him inactive depending on whether other records name him, and its outcome is then read back
 * through the same list.
 */
#include "core/common/format_error.h"
#include "core/common/pos_error.h"
#include "delivery_fixture.h"

namespace {

using DeliveryMenListTest = DeliveryFixtureOf<>;

QStringList namesOf(const std::vector<DeliveryMan>& men)
{
    QStringList out;
    for (const auto& man : men) out << man.name;
    return out;
}

// Sorting by code units puts capitals before small letters, so Zaid precedes ahmed. A flag of 1 or
// true makes a contractor, while the text "1" and the number 0 do not.
TEST_F(DeliveryMenListTest, ListsEveryContractorActiveOrNotByCodeUnits)
{
    store.appendRecords("partners", {Json{{"id", 12}, {"name", "ahmed"}, {"is_contractor", 1}, {"is_active", 1}},
                                     Json{{"id", 13}, {"name", "Zaid"}, {"is_contractor", true}},
                                     Json{{"id", 14}, {"name", "Tarek"}, {"is_contractor", "1"}, {"is_active", 1}},
                                     Json{{"id", 15}, {"name", "Nabil"}, {"is_contractor", 0}, {"is_active", 1}}});
    const auto men = deliveryMen.contractors();
    EXPECT_EQ(namesOf(men), (QStringList{"Omar", "Sami", "Sami", "Zaid", "ahmed"}));
    EXPECT_FALSE(men[0].isActive);
    // Zaid's row has no is_active at all, and a missing flag reads as inactive.
    EXPECT_FALSE(men[3].isActive);
    EXPECT_TRUE(men[4].isActive);

    // The list reads as strictly as the shift's board; the enrolment plays no part.
    enrolled = true;
    EXPECT_EQ(deliveryMen.contractors().size(), 5u);
    // A name that is a number fails the whole read; the row is not skipped.
    store.appendRecords("partners", {Json{{"id", 16}, {"name", 3}, {"is_contractor", 1}}});
    EXPECT_THROW(deliveryMen.contractors(), FormatError);
}

// The search ignores case and finds parts of a field: "AB" hits the name Kabir and also the phone
// 010-AB. An empty query matches everyone. The query is not trimmed, so " kab" finds nothing.
TEST_F(DeliveryMenListTest, TheSearchLooksInNameNumbersAndPhone)
{
    DeliveryMan kabir;
    kabir.name = QStringLiteral("Kabir");
    kabir.identityNumber = QStringLiteral("X-90");
    kabir.motorcycleNumber = QStringLiteral("QR 7");
    DeliveryMan noted = kabir;
    noted.name = QStringLiteral("Hany");
    noted.phone = QStringLiteral("010-AB");
    struct Case {
        const char* query;
        bool kabir;
        bool noted;
    };
    const std::vector<Case> cases{
        {"AB", true, true}, {"x-9", true, true},    {"qr 7", true, true},  {"010", false, true},
        {"", true, true},   {" kab", false, false}, {"hany", false, true}, {"zz", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kabir.matches(QString::fromUtf8(c.query)), c.kabir) << c.query;
        EXPECT_EQ(noted.matches(QString::fromUtf8(c.query)), c.noted) << c.query;
    }
}

TEST_F(DeliveryMenListTest, AManNamedByOrdersOrBillsIsMadeInactiveAndAnotherDeleted)
{
    signIn({QStringLiteral("partners.suppliers")});
    DeliveryMenEditor& editor = graph.deliveryMenEditor;
    store.appendRecords("partners", {Json{{"id", 12}, {"name", "Adel"}, {"is_contractor", 1}, {"is_active", 1}},
                                     Json{{"id", 13}, {"name", "Fadi"}, {"is_contractor", 1}, {"is_active", 1}}});
    // Sami (9) carries a pending order; Adel (12) a fee bill.
    stored(Made{.deliveryManId = 9, .deliveryManName = "Sami"});
    store.appendRecords("purchase_orders", {Json{{"id", 1}, {"name", "BILL/1"}, {"partner_id", 12}}});

    // Sami is kept for his order and Adel for his bill. Nothing names Fadi, so he is deleted, and
    // a second removal finds him missing.
    EXPECT_EQ(editor.remove(9), PartnerStore::Removal::MadeInactive);
    EXPECT_EQ(editor.remove(12), PartnerStore::Removal::MadeInactive);
    EXPECT_EQ(editor.remove(13), PartnerStore::Removal::Deleted);
    EXPECT_EQ(editor.remove(13), PartnerStore::Removal::Missing);
    EXPECT_EQ(namesOf(deliveryMen.contractors()), (QStringList{"Adel", "Omar", "Sami", "Sami"}));
    for (const auto& man : deliveryMen.contractors()) {
        if (man.id == 9 || man.id == 12) {
            EXPECT_FALSE(man.isActive);
        }
    }
    // His order keeps him.
    const auto kept = graph.deliveryManOrders.load(9);
    // The order still loads under his id and still shows his name after the removal.
    ASSERT_EQ(kept.pending.size(), 1u);
    EXPECT_EQ(kept.pending[0].deliveryManName, QStringLiteral("Sami"));

    // Without the right nothing changes.
    signIn({QStringLiteral("pos.access")});
    EXPECT_THROW(editor.remove(10), PosError);
    EXPECT_EQ(deliveryMen.contractors().size(), 4u);
}

}  // namespace
