/*
 * Tests the form that creates or edits a delivery man: its required fields, a create, an edit
 * whose row has vanished, and a discard. Each test opens the form through openForm(), fills or
 * changes fields, presses a button and compares the partners table with what it should hold. A
 * save that passes the field checks runs asynchronously and is awaited, either through the closed
 * signal, whose argument tells whether something was saved, or through isSaving().
 */
#include "delivery_screen_fixture.h"
#include "ui/delivery/delivery_man_form_screen.h"
#include "ui/partners/form_field.h"
#include "ui/widgets/busy_ring.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class DeliveryManFormTest : public DeliveryScreenTest {
public:
    void SetUp() override
    {
        DeliveryScreenTest::SetUp();
        // With the partners.suppliers permission the form can be edited; without it, it opens
        // read-only.
        signIn({QStringLiteral("partners.suppliers")});
    }

    std::unique_ptr<DeliveryManFormScreen> form;

    // Without a man the form creates one, with a man it edits him. The fixture owns the form, so
    // the returned reference is valid until openForm() is called again or the fixture is
    // destroyed.
    DeliveryManFormScreen& openForm(std::optional<DeliveryMan> man = std::nullopt)
    {
        form = std::make_unique<DeliveryManFormScreen>(std::move(man), graph.deliveryMenEditor);
        form->resize(720, 640);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
    }

    // Built by hand with id 9, the id of a man in the fixture's partners table, so that the form
    // treats him as an existing row.
    static DeliveryMan sami()
    {
        DeliveryMan man;
        man.id = 9;
        man.name = QStringLiteral("Sami");
        man.identityNumber = QStringLiteral("29801");
        man.motorcycleNumber = QStringLiteral("ABC 123");
        man.phone = QStringLiteral("0100");
        man.isActive = true;
        return man;
    }
};

TEST_F(DeliveryManFormTest, SaveChecksTheThreeRequiredFieldsAndStoresNothingUntilTheyHoldText)
{
    struct Case {
        const char* name;
        const char* identity;
        const char* motorcycle;
        bool nameError;
        bool identityError;
        bool motorcycleError;
    };
    // Spaces and a tab count as empty: " " as the identity number gives the same error as "". The
    // last three rows each leave one field blank, which shows that every field is checked
    // separately.
    const std::vector<Case> cases{
        {"", "", "", true, true, true},
        {"   ", "29907", "XYZ", true, false, false},
        {"Hany", " ", "XYZ", false, true, false},
        {"Hany", "29907", "\t", false, false, true},
    };
    // One form serves all the cases, so they also show that old errors are cleared: the first sets
    // three, and the second must leave the name's alone.
    DeliveryManFormScreen& f = openForm();
    const auto before = store.readTable("partners");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.nameField()->setText(QString::fromLatin1(c.name));
        f.identityNumberField()->setText(QString::fromLatin1(c.identity));
        f.motorcycleNumberField()->setText(QString::fromLatin1(c.motorcycle));
        QTest::mouseClick(f.saveButton(), Qt::LeftButton);
        EXPECT_EQ(f.nameField()->error(), c.nameError ? QStringLiteral("Please enter name") : QString());
        EXPECT_EQ(f.identityNumberField()->error(),
                  c.identityError ? QStringLiteral("Please enter identity number") : QString());
        EXPECT_EQ(f.motorcycleNumberField()->error(),
                  c.motorcycleError ? QStringLiteral("Please enter motorcycle number") : QString());
        // Refused within the click, so no save is under way and there is nothing to wait for.
        EXPECT_FALSE(f.isSaving());
    }
    EXPECT_EQ(store.readTable("partners"), before);
}

TEST_F(DeliveryManFormTest, ACreateTypedIntoTheFormIsStoredAndClosesThePage)
{
    DeliveryManFormScreen& f = openForm();
    EXPECT_EQ(f.activeSubtitle()->text(), QStringLiteral("Available for deliveries"));
    QTest::keyClicks(f.nameField()->lineEdit(), QStringLiteral("  hany adel "));
    QTest::keyClicks(f.identityNumberField()->lineEdit(), QStringLiteral("29907"));
    QTest::keyClicks(f.motorcycleNumberField()->lineEdit(), QStringLiteral("xyz 9"));
    QTest::keyClicks(f.notesField()->box(), QStringLiteral("nights"));
    // The switch starts on, as the subtitle above shows, so one click makes the new man inactive
    // and is_active is stored as 0.
    f.activeSwitch()->click();
    EXPECT_EQ(f.activeSubtitle()->text(), QStringLiteral("Not available for deliveries"));
    // Attached before the click, so that the signal can't be missed.
    QSignalSpy closed(&f, &DeliveryManFormScreen::closed);
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    // Checked before the event loop runs again, while the save is still under way.
    EXPECT_TRUE(f.savingRing()->isVisibleTo(&f));
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_TRUE(closed.at(0).at(0).toBool());
    // The new row is expected under id 12, which depends on the ids the fixture's partner rows
    // already use.
    const Json row = store.findRecord("partners", 12).value_or(Json());
    // Typed as "  hany adel ": the outer spaces are gone and each word is capitalised.
    EXPECT_EQ(row["name"], "Hany Adel");
    EXPECT_EQ(row["motorcycle_number"], "XYZ 9");
    EXPECT_EQ(row["notes"], "nights");
    // A phone left blank is stored as null, not as empty text.
    EXPECT_EQ(row["phone"], nullptr);
    EXPECT_EQ(row["is_active"], 0);
    EXPECT_EQ(row["is_contractor"], 1);
}

TEST_F(DeliveryManFormTest, AnEditOpensFilledAndAGoneRowSaysSoKeepingTheInput)
{
    DeliveryManFormScreen& f = openForm(sami());
    EXPECT_EQ(f.nameField()->text(), QStringLiteral("Sami"));
    EXPECT_EQ(f.identityNumberField()->text(), QStringLiteral("29801"));
    EXPECT_EQ(f.motorcycleNumberField()->text(), QStringLiteral("ABC 123"));
    EXPECT_EQ(f.phoneField()->text(), QStringLiteral("0100"));
    EXPECT_EQ(f.notesField()->box()->toPlainText(), QString());
    // Removes row 9 while the form is open, so the save finds nothing to update.
    store.writeTable("partners", {Json{{"id", 5}, {"name", "Mona"}}});
    f.nameField()->setText(QStringLiteral("Sami B"));
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.isSaving(); }, 5000));
    SnackBar* bar = SnackBar::current(&f);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(),
              QStringLiteral("Error saving delivery man: ") + QString::fromLatin1(DeliveryMenEditor::kGone));
    EXPECT_EQ(f.nameField()->text(), QStringLiteral("Sami B"));
    // Still the one row written above: a failed edit must not create the man anew.
    EXPECT_EQ(store.countRecords("partners"), 1u);
}

TEST_F(DeliveryManFormTest, DiscardStoresNothing)
{
    DeliveryManFormScreen& f = openForm(sami());
    f.nameField()->setText(QStringLiteral("Someone else"));
    QSignalSpy closed(&f, &DeliveryManFormScreen::closed);
    const auto before = store.readTable("partners");
    QTest::mouseClick(f.discardButton(), Qt::LeftButton);
    ASSERT_EQ(closed.size(), 1);
    EXPECT_FALSE(closed.at(0).at(0).toBool());
    // A write started by mistake would finish in the background, so the table is compared after a
    // short wait.
    QTest::qWait(50);
    EXPECT_EQ(store.readTable("partners"), before);
}

}  // namespace
