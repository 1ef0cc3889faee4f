/*
 * Drives the partner form's logic without a window, from typed fields to the stored row and the
 * cloud message. A PartnerFormState holds the addresses, an Input carries the typed fields,
 * record() joins both into a Partner, and the static save() hands that partner to the fixture's
 * store and cloud. The tests then read the raw row back with row(), or look at the recorded
 * operations. The fixture's enrolled and recorderFails switches have to be set before the save
 * they are meant to affect.
 */
#include "core/common/time.h"
#include "core/partners/partner_form_state.h"
#include "core/partners/partners_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

// The 400 ms matter: createdAt is compared with this value exactly, so a record that dropped the
// milliseconds would fail.
const QDateTime kFormNow = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30, 400));

// The street is built from the label, "Home" giving "Home street", because an address without a
// street is one the store cannot read back. The owner is not set here; a test that needs one sets
// partnerId itself.
PartnerAddress address(const QString& label, bool isDefault, std::optional<long long> id = std::nullopt)
{
    PartnerAddress a;
    a.id = id;
    a.label = label;
    a.street = label + QStringLiteral(" street");
    a.isDefault = isDefault;
    return a;
}

class PartnerFormStateTest : public PartnersFixture {
protected:
    // The fixed time is shared static state, so TearDown has to reset it or later tests in the
    // same program would run at this time.
    void SetUp() override { Clock::setFixed(kFormNow); }
    void TearDown() override { Clock::reset(); }

    // isEdit() travels with the record because it decides the kind of write: a new partner is
    // given an id, an edit is merged into the row it came from.
    PartnerFormState::Saved save(const PartnerFormState& state, const PartnerFormState::Input& in)
    {
        return PartnerFormState::save(partners, cloud, state.record(in, Clock::now()), state.isEdit());
    }
    static PartnerFormState::Input named(const QString& name)
    {
        PartnerFormState::Input in;
        in.name = name;
        return in;
    }
};

TEST_F(PartnerFormStateTest, AnAddressMarkedDefaultClearsTheOthersAndDeletingTheDefaultLeavesNone)
{
    PartnerFormState state(std::nullopt);
    state.addAddress(address(QStringLiteral("Home"), true));
    state.addAddress(address(QStringLiteral("Office"), false));
    // A second default takes the mark from "Home" at index 0, so at most one address holds it.
    state.addAddress(address(QStringLiteral("Shop"), true));
    ASSERT_EQ(state.addresses().size(), 3u);
    EXPECT_FALSE(state.addresses()[0].isDefault);
    EXPECT_FALSE(state.addresses()[1].isDefault);
    EXPECT_TRUE(state.addresses()[2].isDefault);

    // Replacing moves the mark as adding does: index 0 gains it and "Shop" at index 2 loses it.
    state.replaceAddress(0, address(QStringLiteral("Home 2"), true));
    EXPECT_EQ(state.addresses()[0].label, "Home 2");
    EXPECT_TRUE(state.addresses()[0].isDefault);
    EXPECT_FALSE(state.addresses()[2].isDefault);

    // No other address is promoted when the default goes, so having no default is a valid state.
    state.removeAddress(0);
    ASSERT_EQ(state.addresses().size(), 2u);
    for (const auto& a : state.addresses()) EXPECT_FALSE(a.isDefault);
}

TEST_F(PartnerFormStateTest, TheRecordIsTrimmedAndBlankFieldsAreNone)
{
    PartnerFormState state(std::nullopt);
    PartnerFormState::Input in = named(QStringLiteral("  Mona Adel "));
    // Text that is only white space, a newline included, becomes none after trimming, just like a
    // website that was never filled in. Inner spaces stay, as in "0100 200".
    in.email = QStringLiteral("   ");
    in.phone = QStringLiteral(" 0100 200 ");
    in.notes = QStringLiteral("\n");
    in.reportLanguage = QStringLiteral("ar");
    in.isActive = false;
    const Partner p = state.record(in, kFormNow);
    EXPECT_FALSE(p.id.has_value());
    EXPECT_EQ(p.name, "Mona Adel");
    EXPECT_FALSE(p.email.has_value());
    EXPECT_EQ(p.phone, QStringLiteral("0100 200"));
    EXPECT_FALSE(p.notes.has_value());
    EXPECT_FALSE(p.website.has_value());
    EXPECT_EQ(p.reportLanguage, "ar");
    EXPECT_FALSE(p.isActive);
    EXPECT_TRUE(p.isCustomer);
    EXPECT_FALSE(p.isSupplier);
    EXPECT_EQ(p.createdAt, kFormNow);

    // The row holds blank fields as null under their own keys, and flags as the numbers 0 and 1
    // rather than booleans.
    const Json stored = row(save(state, in).partner.id.value());
    EXPECT_TRUE(stored["email"].is_null());
    EXPECT_TRUE(stored["notes"].is_null());
    EXPECT_EQ(stored["is_active"], 0);
    EXPECT_EQ(stored["is_customer"], 1);
}

TEST_F(PartnerFormStateTest, NewCustomersTakeTheLargestIdPlusOne)
{
    PartnerFormState state(std::nullopt);
    EXPECT_EQ(save(state, named(QStringLiteral("First"))).partner.id, 1);
    storeRow(Json{{"id", 5}, {"name", "Five"}});
    // A row without an id must not upset the search for the largest one. With ids 1 and 5 and this
    // row stored, the next is 6: not 4, as counting rows would give, nor 2, the first gap.
    storeRow(Json{{"name", "No id"}});
    EXPECT_EQ(save(state, named(QStringLiteral("Next"))).partner.id, 6);
    EXPECT_EQ(row(6)["name"], "Next");
}

TEST_F(PartnerFormStateTest, AddressesOfANewCustomerAreStoredWithOwnerZero)
{
    PartnerFormState state(std::nullopt);
    EXPECT_EQ(state.addressOwnerId(), 0);
    PartnerAddress home = address(QStringLiteral("Home"), true);
    // The real id is not known until the save, so the address carries 0, and the save leaves that
    // 0 in place even though the partner gets an id of its own.
    home.partnerId = state.addressOwnerId();
    state.addAddress(home);
    const long long id = save(state, named(QStringLiteral("Mona"))).partner.id.value();
    // The addresses column is JSON held as text inside the row, so it is parsed a second time.
    const Json list = Json::parse(row(id)["addresses"].get<std::string>());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["partner_id"], 0);
    EXPECT_EQ(list[0]["is_default"], 1);
}

TEST_F(PartnerFormStateTest, AnEditMergesIntoTheStoredRowAndKeepsWhatTheFormDoesNotShow)
{
    const Json good{{"id", 1}, {"partner_id", 4}, {"label", "Home"}, {"street", "1 Nile St"}, {"is_default", 1}};
    // The reader passes over this address, which is why the loaded partner has one address while
    // the row has two. The save must still carry it along unchanged, or an edit would lose data
    // the user never saw.
    const Json malformed{{"id", 2}, {"partner_id", 4}, {"label", "Shop"}};  // no street
    storeRow(Json{{"id", 4},
                  {"name", "Karim"},
                  {"odoo_id", 812},
                  {"external_id", "res.partner_812"},
                  {"is_customer", 1},
                  {"is_supplier", 1},
                  {"is_contractor", 1},
                  {"identity_number", "29001011234567"},
                  {"motorcycle_number", "M-77"},
                  {"license_plate_number", "ABC 123"},
                  {"addresses", Json::array({good, malformed}).dump()},
                  {"loyalty_tier", "gold"}});
    const Partner karim = *partners.find(4);
    ASSERT_EQ(karim.addresses.size(), 1u);
    PartnerFormState state(karim);
    EXPECT_EQ(state.addressOwnerId(), 4);
    PartnerFormState::Input in = state.initialInput();
    EXPECT_EQ(in.name, "Karim");
    in.phone = QStringLiteral("0100");
    // Gives the form two addresses, so the stored list becomes "Home", "Office" and then the
    // unreadable "Shop".
    state.addAddress(address(QStringLiteral("Office"), false));
    const auto saved = save(state, in);
    EXPECT_TRUE(saved.stored);
    EXPECT_EQ(saved.partner.id, 4);

    const Json stored = row(4);
    EXPECT_EQ(stored["phone"], "0100");
    EXPECT_EQ(stored["odoo_id"], 812);
    EXPECT_EQ(stored["external_id"], "res.partner_812");
    EXPECT_EQ(stored["loyalty_tier"], "gold");
    EXPECT_EQ(stored["is_customer"], 1);
    EXPECT_EQ(stored["is_supplier"], 1);
    EXPECT_EQ(stored["is_contractor"], 1);
    EXPECT_EQ(stored["identity_number"], "29001011234567");
    EXPECT_EQ(stored["motorcycle_number"], "M-77");
    EXPECT_EQ(stored["license_plate_number"], "ABC 123");
    const Json list = Json::parse(stored["addresses"].get<std::string>());
    ASSERT_EQ(list.size(), 3u);  // the two of the form, then the one that could not be read
    EXPECT_EQ(list[0]["street"], "1 Nile St");
    EXPECT_EQ(list[1]["label"], "Office");
    EXPECT_EQ(list[2], malformed);
    // Still one row: the edit was written over id 4 and not appended.
    EXPECT_EQ(store.countRecords(PartnerStore::kTable), 1u);
}

TEST_F(PartnerFormStateTest, AnEditOfAPartnerWhoseRowHasGoneWritesNothingAndStillSendsTheUpsert)
{
    enrolled = true;
    storeRow(Json{{"id", 1}, {"name", "Other"}});
    // The form holds partner 9 while the store has only id 1, as when the row is deleted with the
    // form open. The save must not bring the row back, yet the cloud is still told, with the
    // reference "c-9" made from the form's id.
    PartnerFormState state(Partner(9, QStringLiteral("Gone")));
    const auto saved = save(state, named(QStringLiteral("Gone again")));
    EXPECT_FALSE(saved.stored);
    EXPECT_EQ(store.countRecords(PartnerStore::kTable), 1u);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].input["local_ref"], "c-9");
}

TEST_F(PartnerFormStateTest, EveryCloudSaveOfAnEnrolledTillRecordsOneUpsert)
{
    PartnerFormState fresh(std::nullopt);
    save(fresh, named(QStringLiteral("Not sent")));
    EXPECT_TRUE(recorded.empty());  // not enrolled

    enrolled = true;
    PartnerFormState::Input in = named(QStringLiteral("Mona"));
    in.taxId = QStringLiteral("300123");
    // The same new-customer state is saved a second time and makes a second customer. The unsent
    // one already has id 1, so this one gets 2 and the reference "c-2".
    const long long id = save(fresh, in).partner.id.value();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].type, "customer.upsert");
    // The whole input is compared, so a missing phone must be sent as null and no further field
    // may slip in.
    EXPECT_EQ(
        recorded[0].input,
        (Json{{"local_ref", "c-" + std::to_string(id)}, {"name", "Mona"}, {"phone", nullptr}, {"tax_id", "300123"}}));

    PartnerFormState edit(*partners.find(id));
    // The input is the same as before, so a key made from the content alone would repeat and fail
    // the check below.
    save(edit, in);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_NE(recorded[0].key, recorded[1].key);  // two saves, two operations
}

TEST_F(PartnerFormStateTest, AFailedUpsertIsLoggedAndTheSaveStands)
{
    enrolled = true;
    recorderFails = true;
    // Has to exist before the save, since it can only hold what is logged during its life.
    LogCapture log;
    PartnerFormState state(std::nullopt);
    const auto saved = save(state, named(QStringLiteral("Mona")));
    EXPECT_EQ(row(*saved.partner.id)["name"], "Mona");
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ Cloud sync: failed to enqueue customer upsert: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("outbox is full")));
}

}  // namespace
