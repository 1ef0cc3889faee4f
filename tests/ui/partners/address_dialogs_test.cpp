/*
 * Tests the dialog that edits one address and the dialog that picks one from a list. Both are used
 * as plain value dialogs: the test shows them, types or clicks, and then reads the dialog result
 * together with savedAddress() or chosen(), which stay empty unless the user accepted. No store
 * takes part. The clock is held at kNow during each test, so that the times stamped on an address
 * can be compared exactly.
 */
#include "core/common/time.h"
#include "ui/partners/address_form_dialog.h"
#include "ui/partners/address_selection_dialog.h"
#include "ui/partners/clickable_row.h"
#include "ui/partners/form_field.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The 400 milliseconds matter: a stamp cut to whole seconds would not be equal to this.
const QDateTime kNow = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30, 400));

class AddressDialogs : public ::testing::Test {
protected:
    void SetUp() override { Clock::setFixed(kNow); }
    // Lets the clock run again, so the fixed time does not reach later tests.
    void TearDown() override { Clock::reset(); }

    // Clears the field first, because an edit dialog opens with text in it, then sends real key
    // presses. An empty text just leaves the field cleared.
    static void type(FormField* field, const QString& text)
    {
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    }

    // Builds an address with a street made from its label, "Home" giving "Home street". It sets no
    // creation or change time, which the test of the undated address relies on.
    static PartnerAddress stored(std::optional<long long> id, const QString& label, bool isDefault = false)
    {
        PartnerAddress a;
        a.id = id;
        a.partnerId = 9;
        a.label = label;
        a.street = label + QStringLiteral(" street");
        a.isDefault = isDefault;
        return a;
    }
};

TEST_F(AddressDialogs, ANewAddressComesBackTrimmedWithoutIdAndBlanksAsAbsent)
{
    // The partner id 0 is passed through as it is and comes back in the saved address.
    AddressFormDialog dialog(std::nullopt, 0);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Add Address");
    // The blanks around the values differ on purpose. "  Home " must come back as "Home", while a
    // field of nothing but blanks, like street2, must come back absent rather than empty. The zip
    // is never touched and ends up absent too.
    type(dialog.labelField(), QStringLiteral("  Home "));
    type(dialog.streetField(), QStringLiteral(" 1 Nile St"));
    type(dialog.street2Field(), QStringLiteral("   "));
    type(dialog.cityField(), QStringLiteral(" Cairo "));
    type(dialog.stateField(), QStringLiteral(" "));
    type(dialog.countryField(), QStringLiteral("Egypt"));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);

    // Asserted, because the next line dereferences the saved address, which exists only after an
    // accepted save.
    ASSERT_EQ(dialog.QDialog::result(), QDialog::Accepted);
    const PartnerAddress& a = *dialog.savedAddress();
    EXPECT_FALSE(a.id.has_value());
    EXPECT_EQ(a.partnerId, 0);
    EXPECT_EQ(a.label, "Home");
    EXPECT_EQ(a.street, "1 Nile St");
    EXPECT_FALSE(a.street2.has_value());
    EXPECT_EQ(a.city, QStringLiteral("Cairo"));
    EXPECT_FALSE(a.state.has_value());
    EXPECT_FALSE(a.zip.has_value());
    EXPECT_EQ(a.country, QStringLiteral("Egypt"));
    EXPECT_FALSE(a.isDefault);
    EXPECT_EQ(a.createdAt, kNow);
    EXPECT_EQ(a.updatedAt, kNow);
}

TEST_F(AddressDialogs, ARequiredFieldOfBlanksKeepsTheDialogOpenWithItsMessage)
{
    // An empty error means that the field must show no message. The last case leaves both fields
    // out and expects both messages, so the check may not stop at the first field that fails.
    struct Case {
        QString label, street, labelError, streetError;
    };
    const std::vector<Case> cases{
        {QStringLiteral("  "), QStringLiteral("1 Nile St"), QStringLiteral("Label is required"), QString()},
        {QStringLiteral("Home"), QStringLiteral("   "), QString(), QStringLiteral("Street is required")},
        {QString(), QString(), QStringLiteral("Label is required"), QStringLiteral("Street is required")},
    };
    for (const Case& c : cases) {
        // Each case gets its own dialog, so no message is left over from the case before.
        AddressFormDialog dialog(std::nullopt, 3);
        dialog.show();
        type(dialog.labelField(), c.label);
        type(dialog.streetField(), c.street);
        // Nothing is checked while typing.
        EXPECT_TRUE(dialog.labelField()->error().isEmpty());
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << c.label.toStdString();
        EXPECT_FALSE(dialog.savedAddress().has_value());
        EXPECT_EQ(dialog.labelField()->error(), c.labelError);
        EXPECT_EQ(dialog.streetField()->error(), c.streetError);
    }
}

TEST_F(AddressDialogs, EditingKeepsIdAndCreationAndStampsTheChange)
{
    PartnerAddress old = stored(4, QStringLiteral("Office"), true);
    old.createdAt = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));
    // Both times start out equal, so the save has to move the change time to kNow and leave the
    // creation time in 2025.
    old.updatedAt = old.createdAt;
    old.zip = QStringLiteral("11511");
    AddressFormDialog dialog(old, 9);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Edit Address");
    EXPECT_EQ(dialog.labelField()->text(), "Office");
    EXPECT_EQ(dialog.zipField()->text(), "11511");
    EXPECT_TRUE(dialog.defaultBox()->isChecked());
    // The box starts out checked, so one click takes the default mark away.
    dialog.defaultBox()->click();
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);

    ASSERT_TRUE(dialog.savedAddress().has_value());
    EXPECT_EQ(dialog.savedAddress()->id, 4);
    EXPECT_EQ(dialog.savedAddress()->partnerId, 9);
    EXPECT_EQ(dialog.savedAddress()->createdAt, old.createdAt);
    EXPECT_EQ(dialog.savedAddress()->updatedAt, kNow);
    EXPECT_FALSE(dialog.savedAddress()->isDefault);
    EXPECT_EQ(dialog.savedAddress()->zip, QStringLiteral("11511"));

    // One stored without a creation time gets now.
    AddressFormDialog undated(stored(5, QStringLiteral("Shop")), 9);
    undated.show();
    QTest::mouseClick(undated.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(undated.savedAddress().has_value());
    EXPECT_EQ(undated.savedAddress()->createdAt, kNow);
}

TEST_F(AddressDialogs, CancelAndCloseGiveNothing)
{
    for (const bool viaClose : {false, true}) {
        AddressFormDialog dialog(stored(1, QStringLiteral("Home")), 9);
        dialog.show();
        // Typed before closing to make sure that an abandoned change is not handed back.
        type(dialog.labelField(), QStringLiteral("Changed"));
        // The casts bring both buttons to one type, which the conditional expression needs.
        QTest::mouseClick(
            viaClose ? static_cast<QWidget*>(dialog.closeButton()) : static_cast<QWidget*>(dialog.cancelButton()),
            Qt::LeftButton);
        EXPECT_EQ(dialog.QDialog::result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.savedAddress().has_value());
    }
}

TEST_F(AddressDialogs, TheSelectionListsTheAddressesAndHandsBackTheOneTapped)
{
    std::vector<PartnerAddress> list{stored(1, QStringLiteral("Home"), true), stored(2, QStringLiteral("Office"))};
    // The second argument is the current choice, whose row gets the mark.
    AddressSelectionDialog dialog(list, list[0]);
    dialog.show();
    ASSERT_EQ(dialog.rows().size(), 2u);
    EXPECT_EQ(dialog.rows()[0]->findChild<QLabel*>(QStringLiteral("addressTitle"))->text(), "Home (Default)");
    EXPECT_TRUE(dialog.isMarked(0));
    EXPECT_FALSE(dialog.isMarked(1));
    // Taps the row that is not marked, so the result must come from the tap and not from the
    // choice passed in.
    QTest::mouseClick(dialog.rows()[1], Qt::LeftButton);
    EXPECT_EQ(dialog.QDialog::result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenIndex(), 1u);
    EXPECT_EQ(dialog.chosen()->label, "Office");
}

// Rows are marked by comparing optional ids, and two absent ids are equal. With no selection, A
// and C are therefore both marked and B, with id 7, is not. Selecting B marks B alone, since 7
// differs from an absent id.
TEST_F(AddressDialogs, AddressesWithoutIdAllMatchASelectionWithoutId)
{
    std::vector<PartnerAddress> list{stored(std::nullopt, QStringLiteral("A")), stored(7, QStringLiteral("B")),
                                     stored(std::nullopt, QStringLiteral("C"))};
    AddressSelectionDialog none(list, std::nullopt);
    EXPECT_TRUE(none.isMarked(0));
    EXPECT_FALSE(none.isMarked(1));
    EXPECT_TRUE(none.isMarked(2));
    AddressSelectionDialog seven(list, list[1]);
    EXPECT_FALSE(seven.isMarked(0));
    EXPECT_TRUE(seven.isMarked(1));
    EXPECT_FALSE(seven.isMarked(2));
}

TEST_F(AddressDialogs, TheSelectionWithoutAddressesSaysSoAndClosesWithNothing)
{
    AddressSelectionDialog dialog({}, std::nullopt);
    dialog.show();
    EXPECT_TRUE(dialog.rows().empty());
    // Asserted because its text is read on the next line.
    ASSERT_NE(dialog.emptyLabel(), nullptr);
    EXPECT_EQ(dialog.emptyLabel()->text(), "No addresses available");
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.QDialog::result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.chosen().has_value());
}

}  // namespace
