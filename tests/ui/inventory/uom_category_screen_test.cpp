/*
 * Works the category list and its dialogs with mouse and keys, then compares the cards, the
 * messages and the stored rows. The first case writes categories directly and checks their order,
 * the search and the two wordings of the empty state. The second takes one category from adding
 * through editing to deletion, each step starting from what the one before it stored. Rows written
 * behind an open screen reach its list through the refresh button, while changes made in the
 * dialogs show without it.
 */
#include "ui/inventory/uom_category_screen.h"
#include "core/inventory/uom_conversion_service.h"
#include "ui/inventory/uom_category_dialog.h"
#include "ui/inventory/uom_list_card.h"
#include "ui/widgets/confirmation_dialog.h"
#include "uom_screens_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class UomCategoryScreens : public UomScreensFixture {
protected:
    UomCategoryScreen* openScreen() { return show(new UomCategoryScreen(store), QStringLiteral("UOM Categories")); }
    static QStringList titles(const UomCategoryScreen* screen)
    {
        QStringList out;
        for (UomListCard* card : screen->cards()) out << card->titleLabel()->text();
        return out;
    }
    // Looks the category up anew at each call, so it gives the row as last saved, or a null Json
    // when no category has the id.
    Json category(long long id)
    {
        for (const Json& c : categories())
            if (c["id"] == id) return c;
        return nullptr;
    }
};

}  // namespace

TEST_F(UomCategoryScreens, ListedBySequenceAndSearchedByEitherName)
{
    // Stored as 5, 1, 10, so neither the stored order nor the ids would give the expected list.
    store.writeTable(UomConversionService::kCategoryTable,
                     {Json{{"id", 1}, {"name", "Weight"}, {"name_ar", "وزن"}, {"sequence", 5}},
                      Json{{"id", 2}, {"name", "Unit"}, {"name_ar", "وحدة"}, {"sequence", 1}},
                      Json{{"id", 3}, {"name", "Trays"}, {"sequence", 10}}});
    UomCategoryScreen* screen = openScreen();
    // A category without an Arabic name keeps the separator, hence "Trays / ".
    EXPECT_EQ(titles(screen), (QStringList{QString::fromUtf8("Unit / وحدة"), QString::fromUtf8("Weight / وزن"),
                                           QStringLiteral("Trays / ")}));
    EXPECT_EQ(screen->cards()[0]->lineLabel()->text(), QStringLiteral("Sequence: 1"));

    // Part of a name is enough, in either language, and the case of letters does not matter.
    screen->searchField()->setText(QString::fromUtf8("وز"));
    EXPECT_EQ(titles(screen), (QStringList{QString::fromUtf8("Weight / وزن")}));
    screen->searchField()->setText(QStringLiteral("WEIGHT"));
    EXPECT_EQ(titles(screen).size(), 1);
    // The trailing space counts. It also shows that the names are searched one by one: the joined
    // title "Weight / وزن" would contain "weight ".
    screen->searchField()->setText(QStringLiteral("weight "));
    EXPECT_EQ(screen->emptyTitle()->text(), QStringLiteral("No categories found"));
    EXPECT_EQ(screen->emptyLine()->text(), QStringLiteral("Try a different search term"));

    store.writeTable(UomConversionService::kCategoryTable, {});
    // The search is cleared as well, because the empty state has other words while a search is on.
    screen->searchField()->clear();
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    EXPECT_EQ(screen->emptyTitle()->text(), QStringLiteral("No categories yet"));
    EXPECT_EQ(screen->emptyLine()->text(), QStringLiteral("Tap + to add your first category"));
}

TEST_F(UomCategoryScreens, AddEditAndDeleteThroughTheDialogs)
{
    store.writeTable(UomConversionService::kCategoryTable, {});
    UomCategoryScreen* screen = openScreen();
    QTest::mouseClick(screen->newButton(), Qt::LeftButton);
    UomCategoryDialog* dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add UOM Category"));
    EXPECT_EQ(dialog->sequenceField()->text(), QStringLiteral("10"));
    // Blanks alone count as no name: the error shows and the dialog stays open for the next try.
    QTest::keyClicks(dialog->nameField(), QStringLiteral("  "));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->nameError()->isVisible());
    EXPECT_EQ(dialog->nameError()->text(), QStringLiteral("Please enter a UOM name"));
    // Replaces the blanks typed before; the spaces around the name are trimmed when it is stored.
    dialog->nameField()->setText(QStringLiteral(" Trays "));
    // Not a number, so the category is stored with 10, the value the field started with.
    dialog->sequenceField()->setText(QStringLiteral("abc"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("Category added successfully!"));
    // A copy, kept so that the creation time can be compared after the edit.
    const Json added = category(1);
    EXPECT_EQ(added["name"], "Trays");
    EXPECT_EQ(added["name_ar"], "");
    EXPECT_EQ(added["sequence"], 10);
    EXPECT_EQ(added["active"], true);

    QTest::mouseClick(screen->cards()[0]->editButton(), Qt::LeftButton);
    // Asked for again, since the earlier pointer belongs to the add dialog, which has done its
    // work.
    dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Update"));
    dialog->nameArField()->setText(QString::fromUtf8(" صواني "));
    dialog->sequenceField()->setText(QStringLiteral("3"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("Category updated successfully!"));
    EXPECT_EQ(category(1)["name_ar"], "صواني");
    EXPECT_EQ(category(1)["sequence"], 3);
    // An update changes the edited fields and leaves the creation time as it was.
    EXPECT_EQ(category(1)["created_at"], added["created_at"]);

    // Deleted under its units: they keep its id.
    store.writeTable(UomConversionService::kUomTable, {Json{{"id", 1}, {"name", "Tray"}, {"category_id", 1}}});
    // This click opens the question; the category goes once it is confirmed.
    QTest::mouseClick(screen->cards()[0]->deleteButton(), Qt::LeftButton);
    ConfirmationDialog* confirm = screen->openConfirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->windowTitle(), QStringLiteral("Delete Category"));
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("Category deleted successfully"));
    EXPECT_TRUE(categories().empty());
    EXPECT_EQ(units()[0]["category_id"], 1);
    // The list has caught up with the deletion without a click on refresh.
    EXPECT_EQ(screen->emptyTitle()->text(), QStringLiteral("No categories yet"));
}
