/*
 * Drives the attributes screen through real mouse and key events and compares what its cards show
 * with the rows in the product_attributes table. The tests start from the four default attributes,
 * which the checks address by position: Size, Color, Material and Style, with ids 1 to 4. A click
 * on a card or on the add button opens a dialog, which the tests fetch from the screen. Confirming
 * it changes the store, and the screen then reads its list again, so those checks wait for the
 * cards. A signed-in user must exist before the screen is built.
 */
#include "ui/catalog/attributes_screen.h"
#include "catalog_fixture.h"
#include "core/catalog/catalog_accessors.h"
#include "core/common/json_fields.h"
#include "ui/catalog/attribute_card.h"
#include "ui/catalog/attribute_dialog.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class Attributes : public CatalogFixture {
protected:
    // Pushes the new screen on top of whatever the navigator already shows and waits until the
    // window is exposed, since isVisible() checks and clicks need a shown window. It uses EXPECT
    // because the fatal ASSERT macros cannot be used in a function that returns a value.
    AttributesScreen* openScreen()
    {
        auto* screen = new AttributesScreen(store, users);
        navigator.push(screen);
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return screen;
    }
    // Reads the names from the JSON held by the cards, in card order, so a comparison checks both
    // the filter and the order.
    static QStringList names(const AttributesScreen* screen)
    {
        QStringList out;
        for (AttributeCard* card : screen->cards()) out << JsonFields::textOr(card->attribute(), "name", QString());
        return out;
    }
    // Reads the table afresh on each call, so it shows what was saved and not what the screen
    // believes.
    std::vector<Json> stored() { return store.readTable("product_attributes"); }
};

}  // namespace

TEST_F(Attributes, FirstStartShowsTheFourDefaultsAndSearches)
{
    signIn(QStringLiteral("u"), {QStringLiteral("products.attributes")});
    AttributesScreen* screen = openScreen();
    EXPECT_EQ(names(screen), (QStringList{"Size", "Color", "Material", "Style"}));
    // Fatal on purpose: the next line dereferences the tag, which is null on a card that is not
    // required, as Color shows below.
    ASSERT_NE(screen->cards()[0]->requiredTag(), nullptr);
    EXPECT_EQ(screen->cards()[0]->requiredTag()->text(), QStringLiteral("REQUIRED"));
    EXPECT_EQ(screen->cards()[1]->requiredTag(), nullptr);
    EXPECT_EQ(screen->cards()[1]->typeBadge()->text(), QStringLiteral("COLOR"));
    EXPECT_FALSE(screen->cards()[0]->expanded());

    // Upper case typed by key and lower case set as text must both find Color, so the match
    // ignores case. The names are read with no wait in between, so filtering has to happen within
    // the text change itself.
    QTest::keyClicks(screen->searchField(), QStringLiteral("COL"));
    EXPECT_EQ(names(screen), QStringList{"Color"});
    screen->searchField()->setText(QStringLiteral("col"));
    EXPECT_EQ(names(screen), QStringList{"Color"});
    screen->searchField()->setText(QStringLiteral("zzz"));
    EXPECT_TRUE(names(screen).isEmpty());
    EXPECT_TRUE(screen->emptyText()->isVisible());
    EXPECT_EQ(screen->emptyText()->text(), QStringLiteral("No attributes found"));
}

TEST_F(Attributes, AddingAnAttribute)
{
    signIn(QStringLiteral("u"), {QStringLiteral("products.attributes")});
    AttributesScreen* screen = openScreen();
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    AttributeDialog* dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Add"));
    EXPECT_EQ(dialog->typeBox()->currentText(), QStringLiteral("SELECT"));

    // An empty name does nothing; the dialog stays.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(stored().size(), 4u);

    QTest::keyClicks(dialog->nameField(), QStringLiteral("Fit"));
    // The duplicate is deliberate: values are kept as entered, without merging equal ones. The
    // field must empty itself after each add, or the second round would enter "SlimSlim".
    for (const char* value : {"Slim", "Slim", "Loose"}) {
        QTest::keyClicks(dialog->valueField(), QString::fromLatin1(value));
        QTest::mouseClick(dialog->addValueButton(), Qt::LeftButton);
    }
    QTest::mouseClick(dialog->addValueButton(), Qt::LeftButton);  // empty: nothing
    EXPECT_EQ(dialog->values(), (QStringList{"Slim", "Slim", "Loose"}));
    QTest::mouseClick(dialog->removeButton(1), Qt::LeftButton);  // the first equal one goes
    EXPECT_EQ(dialog->values(), (QStringList{"Slim", "Loose"}));
    dialog->requiredBox()->setChecked(true);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The dialog's result reaches the list through the event loop, so the fifth card is waited
    // for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->cards().size() == 5; }));
    // New rows are appended, so the last one is Fit. Its id is 5, following the defaults' 1 to 4,
    // and its type is stored as "select" although the box displays "SELECT".
    const Json fit = stored().back();
    EXPECT_EQ(
        fit, (Json{{"name", "Fit"}, {"type", "select"}, {"values", {"Slim", "Loose"}}, {"required", true}, {"id", 5}}));
}

// An update or delete of an attribute that is gone says so and changes nothing.
TEST_F(Attributes, ChangesOfAGoneAttributeAreReported)
{
    signIn(QStringLiteral("u"), {QStringLiteral("products.attributes")});
    AttributesScreen* screen = openScreen();
    AttributeCard* style = screen->cards()[3];
    // Removes Style directly in the store. The screen is not told, so its fourth card still stands
    // for a row that no longer exists.
    CatalogAccessors(store).deleteProductAttribute(4);  // elsewhere, meanwhile

    style->setExpanded(true);
    QTest::mouseClick(style->editButton(), Qt::LeftButton);
    AttributeDialog* dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Update"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("Error saving attribute: The attribute no longer exists"));
    EXPECT_TRUE(dialog->isVisible());
    // Three rows are the four defaults less the one deleted above: the failed update must not
    // bring Style back as a new row.
    EXPECT_EQ(stored().size(), 3u);
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->openDialog(); }));

    // The list was read again; delete one that goes meanwhile.
    ASSERT_EQ(names(screen), (QStringList{"Size", "Color", "Material"}));
    // Taken from the screen again, because reading the list anew may have replaced the earlier
    // cards. Position 2 is Material, the row with id 3.
    AttributeCard* material = screen->cards()[2];
    material->setExpanded(true);
    QTest::mouseClick(material->deleteButton(), Qt::LeftButton);
    ConfirmationDialog* confirm = screen->openConfirmation();
    ASSERT_NE(confirm, nullptr);
    // The row disappears after the question was asked but before it is answered, so the failure
    // can only show up when the delete runs.
    CatalogAccessors(store).deleteProductAttribute(3);
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("Error deleting attribute: The attribute no longer exists"));
    // Material leaves the list even though this delete failed, because the screen reads the table
    // again after the error.
    ASSERT_TRUE(QTest::qWaitFor([&] { return names(screen) == QStringList{"Size", "Color"}; }));
}

TEST_F(Attributes, DeletingAsksFirst)
{
    signIn(QStringLiteral("u"), {QStringLiteral("products.attributes")});
    AttributesScreen* screen = openScreen();
    AttributeCard* color = screen->cards()[1];
    color->setExpanded(true);
    QTest::mouseClick(color->deleteButton(), Qt::LeftButton);
    ConfirmationDialog* confirm = screen->openConfirmation();
    ASSERT_NE(confirm, nullptr);
    // The question is picked as the second label found in the dialog, so a label added ahead of it
    // would shift this index.
    EXPECT_EQ(confirm->findChildren<QLabel*>()[1]->text(),
              QStringLiteral("Are you sure you want to delete \"Color\"?"));
    QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(stored().size(), 4u);
    // The first question must be gone before the second click, or openConfirmation() could still
    // return the cancelled one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->openConfirmation(); }));
    QTest::mouseClick(screen->cards()[1]->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(screen->openConfirmation()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return names(screen) == QStringList{"Size", "Material", "Style"}; }));
}

// Without the attributes right the screen shows its refusal, and a change
// asked for while the right was taken away is refused when it runs.
TEST_F(Attributes, TheAttributesRight)
{
    signIn(QStringLiteral("viewer"), {QStringLiteral("products.templates.view")});
    AttributesScreen* denied = openScreen();
    EXPECT_TRUE(denied->accessDenied());
    EXPECT_FALSE(denied->addButton()->isVisible());
    users.logout();

    signIn(QStringLiteral("manager"), {QStringLiteral("products.attributes")});
    AttributesScreen* screen = openScreen();
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    AttributeDialog* dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Fit"));
    users.logout();
    // This user has no rights at all, while the dialog opened by the manager is still on screen.
    // Permission therefore has to be checked at the moment of confirming, not only when the dialog
    // opens.
    signIn(QStringLiteral("other"), {});
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("You do not have permission to manage attributes."));
    EXPECT_EQ(stored().size(), 4u);
}
