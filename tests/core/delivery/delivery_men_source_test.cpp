/*
 * Checks where the list of men on offer comes from. A till that is not enrolled reads the active
 * contractors among its partners, and an enrolled one reads the service men instead. The fixture's
 * enrolled flag switches between them, and the tests set it before they read.
 */
#include "core/common/format_error.h"
#include "delivery_fixture.h"

namespace {

using DeliveryMenSourceTest = DeliveryFixtureOf<>;

TEST_F(DeliveryMenSourceTest, ATillNotEnrolledOffersItsActiveContractorsOfBothFlagForms)
{
    const auto men = deliveryMen.activeDeliveryMen();
    ASSERT_EQ(men.size(), 2u);  // Omar is inactive, Mona no contractor
    EXPECT_EQ(men[0].id, 9);
    EXPECT_EQ(men[0].name, QStringLiteral("Sami"));
    EXPECT_EQ(men[0].identityNumber, QStringLiteral("29801"));
    EXPECT_EQ(men[0].motorcycleNumber, QStringLiteral("ABC 123"));
    EXPECT_EQ(men[0].phone, QStringLiteral("0100"));
    EXPECT_EQ(men[1].id, 10);
    // The second Sami has neither number nor phone. The number reads as an empty string, while the
    // phone stays unset.
    EXPECT_EQ(men[1].motorcycleNumber, QString());
    EXPECT_FALSE(men[1].phone.has_value());
}

// The rows carry no active flag, yet the men count as active. Karim's missing identity number
// reads as empty, and the man with an empty name is still offered.
TEST_F(DeliveryMenSourceTest, AnEnrolledTillOffersEveryServiceManAndNoContractor)
{
    enrolled = true;
    const auto men = deliveryMen.activeDeliveryMen();
    ASSERT_EQ(men.size(), 2u);
    EXPECT_EQ(men[0].id, 301);
    EXPECT_EQ(men[0].name, QStringLiteral("Karim"));
    EXPECT_EQ(men[0].phone, QStringLiteral("0111"));
    EXPECT_EQ(men[0].identityNumber, QString());
    EXPECT_TRUE(men[0].isActive);
    EXPECT_EQ(men[1].id, 302);
    EXPECT_EQ(men[1].name, QString());
    EXPECT_FALSE(men[1].phone.has_value());
}

// Text, a fraction and null are each refused as an id. The good row before the bad one does not
// help: the read throws and returns no partial list.
TEST_F(DeliveryMenSourceTest, ARowWhoseIdIsNoIntegerFailsTheRead)
{
    for (const Json& id : {Json("303"), Json(3.5), Json(nullptr)}) {
        store.writeTable("service_men", {Json{{"id", 301}, {"name", "Karim"}}, Json{{"id", id}, {"name", "Hany"}}});
        enrolled = true;
        EXPECT_THROW(deliveryMen.activeDeliveryMen(), FormatError) << id.dump();
    }
}

TEST_F(DeliveryMenSourceTest, ContractorsAreFoundThroughTheirIndex)
{
    // A text flag is no contractor, though the index holds it as 1.
    store.appendRecords("partners", {Json{{"id", 12}, {"name", "Tarek"}, {"is_contractor", "1"}, {"is_active", 1}},
                                     Json{{"id", 13}, {"name", "Nabil"}, {"is_contractor", 0}, {"is_active", 1}}});
    std::vector<long long> ids;
    for (const auto& man : deliveryMen.activeDeliveryMen()) ids.push_back(man.id);
    // Just the two active contractors of SetUp remain; Tarek, Nabil and the inactive Omar are left
    // out.
    EXPECT_EQ(ids, (std::vector<long long>{9, 10}));
}

}  // namespace
