/*
 * Creates and edits contractor rows through the editor and reads the raw partners rows back to see
 * what was stored. A create fills a whole new row, while an edit merges the form's fields into the
 * row of that id and leaves other keys as they were. Refusals, for a row that is gone or a missing
 * right, are checked by comparing the table before and after. The last tests cover what reaches
 * the log and which fields count as missing.
 */
#include "core/delivery/delivery_men_editor.h"
#include "core/common/pos_error.h"
#include "delivery_fixture.h"
#include "support/log_capture.h"

#include <string>
#include <vector>

namespace {

// Runs the delivery fixture with a user who may edit suppliers, and adds short ways to build a
// form's input and to read a stored row.
class DeliveryMenEditorTest : public DeliveryFixtureOf<> {
public:
    DeliveryMenEditor& editor = graph.deliveryMenEditor;

    void SetUp() override
    {
        // The base must run first: it signs in a cashier with other rights, and the signIn that
        // follows replaces them with the suppliers right.
        DeliveryFixtureOf<>::SetUp();
        signIn({QStringLiteral("partners.suppliers")});
    }

    // The identity and motorcycle numbers carry blanks on both sides on purpose, so each test that
    // reads them back also sees them trimmed: " 29907 " must be stored as 29907.
    static DeliveryMenEditor::Input input(const QString& name = QStringLiteral("Hany"),
                                          const QString& phone = QString(), const QString& notes = QString())
    {
        return {name, QStringLiteral(" 29907 "), QStringLiteral(" XYZ 9 "), phone, notes, true};
    }

    // A missing row gives an empty Json, so an absent record does not end in reading an empty
    // optional.
    Json rowOf(long long id) { return store.findRecord("partners", id).value_or(Json()); }
};

// The new id is one above the highest in the table, whoever holds it: ids 3 and 7 give 8 although
// 7 is a customer, and an empty table gives 1. Blank phone and notes are stored as null, not as
// empty text.
TEST_F(DeliveryMenEditorTest, ACreateWritesTheContractorRowWithTheNextIdAndTrimmedFields)
{
    struct Case {
        const char* what;
        std::vector<Json> rows;
        DeliveryMenEditor::Input in;
        long long id;
        Json phone;
        Json notes;
    };
    const std::vector<Case> cases{
        {"empty table", {}, input(), 1, nullptr, nullptr},
        {"ids 3 and 7, a customer holding 7",
         {Json{{"id", 3}, {"name", "A"}}, Json{{"id", 7}, {"name", "B"}, {"is_customer", 1}}},
         input(QStringLiteral("  Hany  "), QStringLiteral(" 0122 "), QStringLiteral(" nights ")),
         8,
         "0122",
         "nights"},
        {"blank phone and notes",
         {Json{{"id", 2}, {"name", "A"}}},
         input(QStringLiteral("Hany"), "   ", "  "),
         3,
         nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the partners of SetUp, so the next id depends on this case's rows alone.
        store.writeTable("partners", c.rows);
        const DeliveryMan man = editor.create(c.in);
        EXPECT_EQ(man.id, c.id);
        EXPECT_EQ(man.name, QStringLiteral("Hany"));
        const Json row = rowOf(c.id);
        // The keys a new row must carry, even those whose value is null. The loop checks that they
        // are present, and the lines after it check the values that matter.
        const std::vector<std::string> expected{"addresses",
                                                "city",
                                                "country",
                                                "created_at",
                                                "email",
                                                "external_id",
                                                "id",
                                                "identity_number",
                                                "is_active",
                                                "is_contractor",
                                                "is_customer",
                                                "is_supplier",
                                                "license_plate_number",
                                                "motorcycle_number",
                                                "name",
                                                "notes",
                                                "phone",
                                                "report_language",
                                                "tax_id",
                                                "updated_at",
                                                "website",
                                                "address"};
        for (const std::string& key : expected) EXPECT_TRUE(row.contains(key)) << key;
        EXPECT_EQ(row["name"], "Hany");
        EXPECT_EQ(row["identity_number"], "29907");
        EXPECT_EQ(row["motorcycle_number"], "XYZ 9");
        EXPECT_EQ(row["phone"], c.phone);
        EXPECT_EQ(row["notes"], c.notes);
        EXPECT_EQ(row["is_active"], 1);
        // A new man is a supplier and a contractor but no customer.
        EXPECT_EQ(row["is_customer"], 0);
        EXPECT_EQ(row["is_supplier"], 1);
        EXPECT_EQ(row["is_contractor"], 1);
        EXPECT_EQ(row["report_language"], "en");
        // The addresses are stored as the text of an empty JSON list, not as a list.
        EXPECT_EQ(row["addresses"], "[]");
        EXPECT_EQ(row["license_plate_number"], nullptr);
        EXPECT_EQ(row["email"], nullptr);
        // A fresh row has the same stamp for its creation and its last update.
        EXPECT_EQ(row["created_at"], row["updated_at"]);
        // One row more than before: the create added a row and replaced none.
        EXPECT_EQ(store.countRecords("partners"), c.rows.size() + 1);
    }
}

// A blank phone or note on the form keeps what is stored, so an edit cannot clear them: left
// empty, the phone stays 0100, and typed as " 0155 " it becomes 0155. Keys the form does not know,
// such as odoo_id and mobile, must survive, which is why the row is merged and not rewritten.
TEST_F(DeliveryMenEditorTest, AnEditMergesOnlyTheFormsFieldsIntoHisOwnRow)
{
    struct Case {
        const char* what;
        QString phone;
        QString notes;
        Json storedPhone;
        Json storedNotes;
    };
    const std::vector<Case> cases{
        {"phone and notes left empty", QString(), QStringLiteral("  "), "0100", "knows the old town"},
        {"phone and notes typed", QStringLiteral(" 0155 "), QStringLiteral("days only"), "0155", "days only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sami (9) is also a customer, carries the cloud's keys, and a
        // customer shares his new name.
        store.writeTable("partners", {Json{{"id", 5}, {"name", "Hany"}, {"is_customer", 1}, {"phone", "0999"}},
                                      Json{{"id", 9},
                                           {"name", "Sami"},
                                           {"is_customer", 1},
                                           {"is_supplier", 1},
                                           {"is_contractor", 1},
                                           {"phone", "0100"},
                                           {"mobile", "0100-m"},
                                           {"odoo_id", 4411},
                                           {"notes", "knows the old town"},
                                           {"email", "sami@example.com"},
                                           {"identity_number", "29801"}}});
        DeliveryMenEditor::Input in = input(QStringLiteral(" Hany "), c.phone, c.notes);
        // Makes the edit change the active flag too, which is stored as 0 and not as false.
        in.isActive = false;
        const DeliveryMan man = editor.edit(9, in);
        EXPECT_EQ(man.id, 9);
        EXPECT_FALSE(man.isActive);
        const Json row = rowOf(9);
        EXPECT_EQ(row["name"], "Hany");
        EXPECT_EQ(row["identity_number"], "29907");
        EXPECT_EQ(row["motorcycle_number"], "XYZ 9");
        EXPECT_EQ(row["is_active"], 0);
        // Unlike a create, which writes 0 here, an edit leaves the customer flag alone, so a
        // partner who is both keeps both roles.
        EXPECT_EQ(row["is_customer"], 1);
        EXPECT_EQ(row["phone"], c.storedPhone);
        EXPECT_EQ(row["notes"], c.storedNotes);
        EXPECT_EQ(row["email"], "sami@example.com");
        EXPECT_EQ(row["odoo_id"], 4411);
        EXPECT_EQ(row["mobile"], "0100-m");
        // Partner 5 already bears the new name. His row must stay untouched, which shows that the
        // edit finds its row by id and not by name.
        const Json customer = rowOf(5);
        EXPECT_EQ(customer["phone"], "0999");
        EXPECT_FALSE(customer.contains("identity_number"));
    }
}

// No partner has the id 404. The edit must be refused with the editor's own message and must not
// create the row instead.
TEST_F(DeliveryMenEditorTest, AnEditOfARowThatIsGoneSaysSoAndStoresNothing)
{
    const auto before = store.readTable("partners");
    try {
        editor.edit(404, input());
        // Reached when edit does not throw. FAIL returns from the test and throws nothing itself,
        // so the catch below cannot swallow it.
        FAIL() << "no refusal";
    } catch (const PosError& e) {
        EXPECT_EQ(e.message(), QString::fromLatin1(DeliveryMenEditor::kGone));
    }
    EXPECT_EQ(store.readTable("partners"), before);
}

// Signs in over the suppliers right with one that does not cover this. Both calls must throw
// before they write, so the whole table is compared and not just row 9.
TEST_F(DeliveryMenEditorTest, WithoutTheSuppliersRightNothingIsStored)
{
    signIn({QStringLiteral("pos.access")});
    const auto before = store.readTable("partners");
    EXPECT_THROW(editor.create(input()), PosError);
    EXPECT_THROW(editor.edit(9, input()), PosError);
    EXPECT_EQ(store.readTable("partners"), before);
}

// Covers a create, an edit and a refused edit, since a refusal might log its input as well. Each
// of them carries the identity number 29907.
TEST_F(DeliveryMenEditorTest, IdentityNumbersNeverReachALogLine)
{
    const LogCapture log;
    editor.create(input());
    editor.edit(9, input());
    EXPECT_THROW(editor.edit(404, input()), PosError);
    // Proves that the capture took in some lines. On an empty log the next check would pass
    // without meaning anything.
    EXPECT_FALSE(log.lines().isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("29907")));
}

// Name, identity number and motorcycle number are required; the first input has no phone and no
// notes and still misses nothing. In the second, blanks, a null string and a tab each count as
// missing.
TEST_F(DeliveryMenEditorTest, MissingFieldsAreThoseOfWhiteSpaceOnly)
{
    const auto none = DeliveryMenEditor::missingOf(input());
    EXPECT_FALSE(none.any());
    const auto all =
        DeliveryMenEditor::missingOf({QStringLiteral("  "), QString(), QStringLiteral("\t"), {}, {}, true});
    EXPECT_TRUE(all.name && all.identityNumber && all.motorcycleNumber);
}

}  // namespace
