#include "core/common/time.h"
#include "core/partners/partner_form_state.h"
#include "core/partners/partners_fixture.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kSupplierFormNow = QDateTime(QDate(2026, 5, 6), QTime(9, 10, 11, 120));

class SupplierFormStateTest : public PartnersFixture {
protected:
    void SetUp() override { Clock::setFixed(kSupplierFormNow); }
    void TearDown() override { Clock::reset(); }

    static constexpr auto kSupplier = PartnerFormState::Kind::Supplier;

    PartnerFormState::Saved save(const PartnerFormState& state, const PartnerFormState::Input& in)
    {
        return PartnerFormState::save(partners, cloud, state.record(in, Clock::now()), state.isEdit(), kSupplier);
    }
};

TEST_F(SupplierFormStateTest, ANewContractorIsStoredAsSupplierAndContractorAndNeverSentToTheCloud)
{
    enrolled = true;
    PartnerFormState state(std::nullopt, kSupplier);
    PartnerFormState::Input in = state.initialInput();
    EXPECT_FALSE(in.isContractor);
    in.name = QStringLiteral(" Fast Riders ");
    in.website = QStringLiteral("https://not.shown");  // the form has no such field
    in.isContractor = true;
    in.identityNumber = QStringLiteral(" 29001011234567 ");
    const long long id = save(state, in).partner.id.value();
    EXPECT_EQ(id, 1);
    const Json stored = row(id);
    EXPECT_EQ(stored["name"], "Fast Riders");
    EXPECT_EQ(stored["is_supplier"], 1);
    EXPECT_EQ(stored["is_contractor"], 1);
    EXPECT_EQ(stored["is_customer"], 0);
    EXPECT_EQ(stored["identity_number"], "29001011234567");
    EXPECT_TRUE(stored["motorcycle_number"].is_null());
    EXPECT_TRUE(stored["website"].is_null());
    EXPECT_TRUE(recorded.empty());
    // Listed among the suppliers.
    ASSERT_EQ(partners.suppliers().size(), 1u);
    EXPECT_EQ(partners.suppliers()[0].id, id);
}

// An edit merges over the stored row: the customer flag, the website, the
// cloud's ids and unknown keys stay; the switch turned off clears the flag
// and keeps the three contractor values, which it only hides.
TEST_F(SupplierFormStateTest, AnEditKeepsTheCustomerFlagWebsiteAndCloudIdsAndTheHiddenContractorFields)
{
    storeRow(Json{{"id", 3}, {"name", "Karim"}});
    storeRow(Json{{"id", 7},
                  {"name", "Nour Delivery"},
                  {"odoo_id", 91},
                  {"external_id", "res.partner_91"},
                  {"website", "https://nour.example"},
                  {"is_customer", 1},
                  {"is_supplier", 1},
                  {"is_contractor", 1},
                  {"identity_number", "ID-1"},
                  {"motorcycle_number", "1234 ABC"},
                  {"license_plate_number", "5678 XYZ"},
                  {"fleet", "north"}});
    PartnerFormState state(*partners.find(7), kSupplier);
    PartnerFormState::Input in = state.initialInput();
    EXPECT_TRUE(in.isContractor);
    EXPECT_EQ(in.motorcycleNumber, "1234 ABC");
    in.isContractor = false;
    in.phone = QStringLiteral("0111");
    const auto saved = save(state, in);
    EXPECT_TRUE(saved.stored);

    const Json stored = row(7);
    EXPECT_EQ(stored["phone"], "0111");
    EXPECT_EQ(stored["is_contractor"], 0);
    EXPECT_EQ(stored["identity_number"], "ID-1");
    EXPECT_EQ(stored["motorcycle_number"], "1234 ABC");
    EXPECT_EQ(stored["license_plate_number"], "5678 XYZ");
    EXPECT_EQ(stored["is_customer"], 1);
    EXPECT_EQ(stored["is_supplier"], 1);
    EXPECT_EQ(stored["website"], "https://nour.example");
    EXPECT_EQ(stored["odoo_id"], 91);
    EXPECT_EQ(stored["external_id"], "res.partner_91");
    EXPECT_EQ(stored["fleet"], "north");
    EXPECT_EQ(row(3)["name"], "Karim");
    EXPECT_EQ(store.countRecords(PartnerStore::kTable), 2u);
}

// A customer edited as a supplier becomes both; its customer flag is the one
// stored when the save runs, not the one the form opened with.
TEST_F(SupplierFormStateTest, ACustomerEditedAsSupplierBecomesBoth)
{
    storeRow(Json{{"id", 2}, {"name", "Mona"}, {"is_customer", 1}, {"is_supplier", 0}});
    PartnerFormState state(*partners.find(2), kSupplier);
    const Partner record = state.record(state.initialInput(), kSupplierFormNow);
    EXPECT_TRUE(record.isCustomer);
    EXPECT_TRUE(record.isSupplier);
    PartnerFormState::save(partners, cloud, record, true, kSupplier);
    EXPECT_EQ(row(2)["is_customer"], 1);
    EXPECT_EQ(row(2)["is_supplier"], 1);

    // The customer form of the same partner keeps the supplier flag in turn.
    PartnerFormState asCustomer(*partners.find(2));
    PartnerFormState::save(partners, cloud, asCustomer.record(asCustomer.initialInput(), kSupplierFormNow), true);
    EXPECT_EQ(row(2)["is_supplier"], 1);
}

}  // namespace
