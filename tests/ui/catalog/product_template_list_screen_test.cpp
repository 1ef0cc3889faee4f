/*
 * Drives the product template list with real key presses and clicks as well as direct calls, and
 * checks what it shows, says and stores. A test signs in with named rights, stores its records and
 * only then calls openList(), which puts the list on the navigator and waits for its first load.
 * Removals, reloads, variant reads and thumbnails finish later, so the tests wait for them before
 * they look. Results are read from three places: the listing for rows and selection, snack() for
 * messages, and the store for what was really written.
 */
#include "ui/catalog/product_template_list_screen.h"
#include "catalog_fixture.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/csv_import_progress_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/catalog/product_template_card_delegate.h"
#include "ui/catalog/product_thumbnails.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class TemplateList : public CatalogFixture {
protected:
    using CatalogFixture::waitLoaded;
    void SetUp() override
    {
        CatalogFixture::SetUp();
        // With no orders, invoices or moves stored, no template counts as in use until a test
        // writes a record that refers to it. The delete tests rely on this to tell archiving from
        // deleting.
        for (const char* table : {"pos_orders", "purchase_orders", "customer_invoices", "product_moves"})
            store.writeTable(table, {});
        // A fixed symbol and position make price texts exact: a variant without a price has to
        // read "0.00 SAR" in the variants dialog.
        currency.setSymbol(QStringLiteral("SAR"));
        currency.setPosition(QStringLiteral("after"));
    }

    // Four templates, of which the inactive Old Cola stays out of the list: rows 0, 1 and 2 are
    // Cola, Fanta and Bread, while the table counts 4. Cola and Fanta have one variant each and
    // Bread has none. Call it before openList(), which loads what is stored by then.
    void storeTemplates()
    {
        store.appendRecords("products",
                            {Json{{"id", 1},
                                  {"name", "Cola"},
                                  {"default_code", "C1"},
                                  {"categ_name", "Drinks"},
                                  {"list_price", 2.5},
                                  {"qty_available", 12.4},
                                  {"active", 1}},
                             Json{{"id", 2}, {"name", "Fanta"}, {"categ_name", "Drinks"}, {"active", 1}},
                             Json{{"id", 3}, {"name", "Bread"}, {"categ_name", "Food"}, {"active", 1}},
                             Json{{"id", 4}, {"name", "Old Cola"}, {"categ_name", "Drinks"}, {"active", 0}}});
        store.appendRecords("product_variants", {Json{{"id", 1}, {"product_tmpl_id", 1}, {"name", "Cola - Can"}},
                                                 Json{{"id", 2}, {"product_tmpl_id", 2}, {"name", "Fanta - Can"}}});
    }

    // Supplies a CSV runner that opens no file chooser and reads no file: the picker returns a
    // fixed path and the import function ignores its source. Both that function and the factory
    // around it capture the fixture, so the list must not run an import after the fixture has
    // gone.
    ProductTemplateListScreen::Services listServices()
    {
        return ProductTemplateListScreen::Services{
            services(), currency, [this](QWidget* host) {
                auto* runner = new CsvImportRunner(
                    host,
                    [this](const CsvFileSource&, const CsvProgress&) {
                        ++imports;
                        // Three imported and an empty error list are what the message "Imported 3,
                        // 0 errors" is made from.
                        return CsvImportResult::finished(3, {}, QString());
                    },
                    host);
                runner->setPicker([](QWidget*) { return QStringLiteral("/any.csv"); });
                return runner;
            }};
    }

    // Sign in and store records first, as the list loads while this runs. The checks are EXPECT
    // and not ASSERT because a fatal assertion can only be used in a function that returns void.
    ProductTemplateListScreen* openList()
    {
        auto* list = new ProductTemplateListScreen(listServices());
        navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Products"); },
                                        QStringLiteral("inventory_app"), list, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(waitListed(list));
        return list;
    }
    // Runs the event loop until the load ends; false means that ten seconds passed first.
    static bool waitListed(ProductTemplateListScreen* list)
    {
        return QTest::qWaitFor([list] { return !list->loading(); }, 10000);
    }
    // A removal is followed by a fresh load, so both flags have to drop. Waiting for the removal
    // alone could leave a test reading the rows from before it.
    static bool waitRemoved(ProductTemplateListScreen* list)
    {
        return QTest::qWaitFor([list] { return !list->removing() && !list->loading(); }, 10000);
    }
    // Gives the ids in the order of the rows, so a comparison checks the order as well as the
    // filter. The id is dereferenced unchecked, which holds because the listed templates come from
    // the store with an id.
    static std::vector<long long> shownIds(ProductTemplateListScreen* list)
    {
        std::vector<long long> ids;
        for (std::size_t i = 0; i < list->listing().shown().size(); ++i)
            ids.push_back(*list->listing().shownEntry(i).product.id);
        return ids;
    }
    // Accepts the open confirmation, which only starts the removal: follow it with waitRemoved().
    // If no dialog is open, the ASSERT records the failure and leaves this helper, not the test
    // that called it.
    static void confirm(ProductTemplateListScreen* list)
    {
        ConfirmationDialog* dialog = list->openConfirmation();
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    }
    std::vector<long long> variantIds()
    {
        std::vector<long long> ids;
        for (const Json& v : store.readTable("product_variants")) ids.push_back(v["id"].get<long long>());
        return ids;
    }
    // The centre of a shown row's card, or of its menu button.
    static QPoint cardPoint(ProductTemplateListScreen* list, int row)
    {
        // visualRect() answers in viewport coordinates, so a click at this point has to be sent to
        // listView()->viewport() and not to the view itself.
        return list->listView()->visualRect(list->listView()->model()->index(row, 0)).center();
    }

    // Built from the base fixture's settings, which exist by then because base members are
    // constructed before those of a derived class.
    CurrencyFormat currency{settings};
    // Counts the runs of the import function above. GoogleTest makes a new fixture for each test,
    // so it starts at 0 every time.
    int imports = 0;
};

TEST_F(TemplateList, WithoutTheListRightOnlyTheRefusalShows)
{
    // Holding some product right is not enough: the right to create products does not open the
    // list.
    signIn(QStringLiteral("maker"), {QStringLiteral("products.create")});
    ProductTemplateListScreen* list = openList();
    EXPECT_TRUE(list->accessDenied());
    EXPECT_FALSE(list->searchField()->isVisible());
    EXPECT_TRUE(list->findChild<QLabel*>(QStringLiteral("accessDeniedText"))->isVisible());
}

TEST_F(TemplateList, SearchWaitsForTheTypingAndChipsFilterExactly)
{
    signIn(QStringLiteral("clerk"), {QStringLiteral("products.templates.view")});
    storeTemplates();
    ProductTemplateListScreen* list = openList();
    EXPECT_EQ(shownIds(list), (std::vector<long long>{1, 2, 3}));
    QStringList chips;
    for (QPushButton* chip : list->chips()) chips << chip->text();
    // Shirts has a chip although none of the three shown templates is in that category, so the
    // chips are not drawn from the visible rows alone.
    EXPECT_EQ(chips, (QStringList{"All", "Drinks", "Food", "Shirts"}));

    QTest::keyClicks(list->searchField(), QStringLiteral("c1"));
    EXPECT_EQ(shownIds(list).size(), 3u);  // not yet: the filter runs after the typing
    // "c1" finds Cola through its default_code "C1": the search ignores case and looks beyond the
    // name, which does not contain those letters.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownIds(list) == std::vector<long long>{1}; }));
    list->searchField()->clear();
    // Applies the emptied search at once instead of waiting for the typing delay, so the chip
    // click below starts from the full list.
    list->applySearch();
    // Chip 0 is All, so index 1 is Drinks, which leaves Cola and Fanta. Old Cola is in Drinks too
    // but stays out because it is inactive.
    QTest::mouseClick(list->chips()[1], Qt::LeftButton);
    EXPECT_EQ(shownIds(list), (std::vector<long long>{1, 2}));
    EXPECT_TRUE(list->chips()[1]->isChecked());

    QTest::keyClicks(list->searchField(), QStringLiteral("zzz"));
    list->applySearch();
    // With nothing shown there is nothing to select, so the empty state appears and Select All
    // goes away.
    EXPECT_TRUE(list->emptyState()->isVisible());
    EXPECT_FALSE(list->selectAllButton()->isVisible());
}

TEST_F(TemplateList, TheItemMenuOffersTheActionsInOrder)
{
    signIn(QStringLiteral("clerk"), {QStringLiteral("product_templates")});
    storeTemplates();
    ProductTemplateListScreen* list = openList();
    // The card's tap targets: the menu button opens the item menu in order.
    list->listView()->resize(900, 600);
    // The view was given a fixed size first, because the card's rectangle, and with it the place
    // of the menu button, follows from the width of the view.
    const QRect row = list->listView()->visualRect(list->listView()->model()->index(0, 0));
    const QRect menuButton = list->cardDelegate().menuButtonRect(row, Qt::LeftToRight);
    EXPECT_EQ(list->cardDelegate().hitAt(row, Qt::LeftToRight, menuButton.center()),
              ProductTemplateCardDelegate::Hit::menuButton);
    QMenu* menu = list->itemMenu(list->listing().shownEntry(0).product);
    QStringList actions;
    // The actions are compared by the key in their data, the same strings that handleMenuAction()
    // takes, and not by their visible text. Separators carry no key and are skipped.
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) actions << a->data().toString();
    EXPECT_EQ(actions, (QStringList{"archive", "duplicate", "delete", "edit", "variants"}));
    // The menu is only built, never shown, so the test deletes it itself.
    delete menu;
}

// The form the list opened closes (it never closes with true): the list reloads.
TEST_F(TemplateList, TheListReloadsWhenTheFormItOpenedCloses)
{
    // The first right opens the list and the second the form: a click on a card opens an existing
    // template, which asks for the edit right.
    signIn(QStringLiteral("clerk"), {QStringLiteral("product_templates"), QStringLiteral("products.edit")});
    storeTemplates();
    ProductTemplateListScreen* list = openList();
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {}, cardPoint(list, 0));
    ProductTemplateFormScreen* form = topForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->title(), QStringLiteral("Cola"));
    ASSERT_TRUE(waitLoaded(form));
    // Changes Fanta in the store while the form covers the list. The list still holds the old
    // name, so the new one can only appear through a reload.
    store.mergeRecord("products", 2, Json{{"name", "Fanta Orange"}});
    // The spy is in place before the click that closes the form, so the signal of that reload
    // cannot be missed.
    QSignalSpy loaded(list, &ProductTemplateListScreen::templatesLoaded);
    QTest::mouseClick(form->discardButton(), Qt::LeftButton);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(list->listing().shownEntry(1).product.name, QStringLiteral("Fanta Orange"));
}

TEST_F(TemplateList, DuplicateOpensAnUnsavedCopy)
{
    // The form of a copy is one of a given template: it asks for the edit right.
    signIn(QStringLiteral("clerk"),
           {QStringLiteral("product_templates"), QStringLiteral("products.create"), QStringLiteral("products.edit")});
    storeTemplates();
    // Gives the source a barcode and a unit barcode, so that finding none on the copy below proves
    // they were dropped and not merely absent from the start.
    store.mergeRecord(
        "products", 1,
        Json{{"barcode", "5449000000996"},
             {"uom_barcodes", Json::array({Json{{"uomId", "2"}, {"uomName", "Box"}, {"barcode", "77"}}})}});
    ProductTemplateListScreen* list = openList();
    list->handleMenuAction(QStringLiteral("duplicate"), list->listing().shownEntry(0).product);
    ProductTemplateFormScreen* form = topForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->title(), QStringLiteral("Cola (Copy)"));
    ASSERT_TRUE(waitLoaded(form));
    EXPECT_EQ(form->state().fields().defaultCode, QStringLiteral("C1_COPY"));
    // A barcode belongs to one product: the copy has none of the source's.
    EXPECT_TRUE(form->state().fields().barcode.isEmpty());
    EXPECT_TRUE(form->state().fields().uomBarcodes.empty());
    // Until it is saved the copy lives only in the form: it has no id and no variants, and the
    // table still counts the four stored templates.
    EXPECT_FALSE(form->state().savedId().has_value());
    EXPECT_TRUE(form->state().variants().empty());
    EXPECT_EQ(store.countRecords("products"), 4u);

    // Saved, the copy is a new template, and the message says so.
    form->save();
    // The save ends later than the call, so the count and the message are read only after this
    // wait.
    ASSERT_TRUE(waitSaved(form));
    EXPECT_EQ(store.countRecords("products"), 5u);
    EXPECT_EQ(snack(), QStringLiteral("Product template saved successfully!"));
}

TEST_F(TemplateList, DeletingAndArchivingNeedTheDeleteRight)
{
    signIn(QStringLiteral("clerk"), {QStringLiteral("product_templates")});
    storeTemplates();
    ProductTemplateListScreen* list = openList();
    const ProductTemplate cola = list->listing().shownEntry(0).product;
    // Archiving is refused with the same message as deleting, and in both cases before any
    // confirmation opens.
    for (const char* action : {"delete", "archive"}) {
        list->handleMenuAction(QString::fromLatin1(action), cola);
        EXPECT_EQ(list->openConfirmation(), nullptr);
        EXPECT_EQ(snack(), QStringLiteral("You do not have permission to delete products."));
    }
    // The bulk path makes its own check: even with all shown rows selected no dialog opens, and
    // the four records, Old Cola included, stay.
    list->selectAll();
    list->bulkDelete();
    EXPECT_EQ(list->openConfirmation(), nullptr);
    EXPECT_EQ(store.countRecords("products"), 4u);
}

// The single delete makes the bulk delete's in-use check.
TEST_F(TemplateList, ASingleDeleteArchivesATemplateThatSalesReferTo)
{
    signIn(QStringLiteral("boss"), {QStringLiteral("product_templates"), QStringLiteral("products.delete")});
    storeTemplates();
    // One order line naming product 1 is enough to make Cola count as in use.
    store.appendRecords("pos_orders", {Json{{"id", 1}, {"lines", Json::array({Json{{"product_id", 1}}})}}});
    ProductTemplateListScreen* list = openList();

    list->deleteTemplate(list->listing().shownEntry(0).product);
    confirm(list);
    ASSERT_TRUE(waitRemoved(list));
    EXPECT_EQ(snack(), QStringLiteral("Archived \"Cola\": orders, bills or stock moves refer to it"));
    // Archiving keeps the record and sets active to 0, which also takes Cola off the list.
    EXPECT_EQ((*store.findRecord("products", 1))["active"], 0);
    EXPECT_EQ(shownIds(list), (std::vector<long long>{2, 3}));

    // Row 0 is Fanta now that Cola has left the list, and nothing refers to Fanta, so this time
    // the delete is a real one.
    list->deleteTemplate(list->listing().shownEntry(0).product);
    EXPECT_EQ(list->openConfirmation()->findChildren<QLabel*>()[1]->text(),
              QStringLiteral("Are you sure you want to delete \"Fanta\"?\n\nThis will also delete all associated "
                             "variants."));
    confirm(list);
    ASSERT_TRUE(waitRemoved(list));
    EXPECT_EQ(snack(), QStringLiteral("Successfully deleted \"Fanta\""));
    EXPECT_FALSE(store.findRecord("products", 2).has_value());
    // Fanta's variant 2 was deleted with its template, while the archived Cola keeps variant 1.
    EXPECT_EQ(variantIds(), std::vector<long long>{1});
}

TEST_F(TemplateList, BulkDeleteArchivesWhatIsInUseAndDeletesTheRest)
{
    signIn(QStringLiteral("boss"), {QStringLiteral("product_templates"), QStringLiteral("products.delete")});
    storeTemplates();
    store.appendRecords("pos_orders", {Json{{"id", 1}, {"lines", Json::array({Json{{"product_id", 1}}})}}});
    ProductTemplateListScreen* list = openList();
    QTest::keyClicks(list->searchField(), QStringLiteral("a"));  // Cola, Fanta, Bread
    list->applySearch();
    // These arguments are template ids and not rows: 1 and 2 are Cola and Fanta, as the results
    // below show, where rows 1 and 2 would be Fanta and Bread.
    list->pressAndHold(1);
    list->toggleSelected(2);
    EXPECT_TRUE(list->deleteSelectedButton()->isVisible());
    EXPECT_EQ(list->selectedCount()->text(), QStringLiteral("2 selected"));

    list->bulkDelete();
    EXPECT_EQ(list->openConfirmation()->findChildren<QLabel*>()[1]->text(),
              QStringLiteral("Delete 2 product(s)?\n\nProducts with transactions will be archived instead."));
    confirm(list);
    ASSERT_TRUE(waitRemoved(list));
    // Cola is in the order and is archived, Fanta is not and is deleted, which gives one of each.
    // The selection and its mode end with the removal.
    EXPECT_EQ(snack(), QStringLiteral("Deleted: 1. Archived: 1."));
    EXPECT_FALSE(list->listing().selectionMode());
    EXPECT_TRUE(list->listing().selected().empty());
    EXPECT_EQ((*store.findRecord("products", 1))["active"], 0);
    EXPECT_FALSE(store.findRecord("products", 2).has_value());
    EXPECT_EQ(variantIds(), std::vector<long long>{1});  // Fanta's variant went with it
}

// Select All after the search changed: hidden selections have gone, so it
// selects what is shown rather than clearing.
TEST_F(TemplateList, SelectAllActsOnTheShownTemplates)
{
    signIn(QStringLiteral("boss"), {QStringLiteral("product_templates"), QStringLiteral("products.delete")});
    storeTemplates();
    // Two more Food templates make the groups differ, two in Drinks and three in Food, so a
    // selection carried over from one chip to the other would show.
    store.appendRecords("products", {Json{{"id", 5}, {"name", "Milk"}, {"categ_name", "Food"}, {"active", 1}},
                                     Json{{"id", 6}, {"name", "Eggs"}, {"categ_name", "Food"}, {"active", 1}}});
    ProductTemplateListScreen* list = openList();
    QTest::mouseClick(list->chips()[1], Qt::LeftButton);  // Drinks: Cola, Fanta
    list->selectAll();
    EXPECT_EQ(list->listing().selected(), (std::vector<long long>{1, 2}));
    EXPECT_TRUE(list->selectAllButton()->property("ticked").toBool());
    QTest::mouseClick(list->chips()[2], Qt::LeftButton);  // Food: Bread, Milk, Eggs
    EXPECT_TRUE(list->listing().selected().empty());
    list->selectAll();
    EXPECT_EQ(list->listing().selected(), (std::vector<long long>{3, 5, 6}));
    // All three shown templates are already selected, so the same call now clears them.
    list->selectAll();
    EXPECT_TRUE(list->listing().selected().empty());
    QTest::mouseClick(list->cancelSelectionButton(), Qt::LeftButton);
    EXPECT_FALSE(list->listing().selectionMode());
}

TEST_F(TemplateList, VariantsOfATemplateAreTheOnesThatNameItsNumber)
{
    signIn(QStringLiteral("clerk"), {QStringLiteral("product_templates")});
    storeTemplates();
    // The template number is stored here as the text "3" and not as a number. It does not match
    // template 3, so the dialog for Bread has to report no variants.
    store.appendRecords("product_variants", {Json{{"id", 3}, {"product_tmpl_id", "3"}, {"name", "Bread - Loaf"}}});
    ProductTemplateListScreen* list = openList();
    list->showVariants(list->listing().shownEntry(0).product);
    // The variants are read off the UI thread: the dialog opens once they are in.
    EXPECT_EQ(list->openDialog(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->openDialog() != nullptr; }, 10000));
    ASSERT_NE(list->openDialog(), nullptr);
    QStringList texts;
    for (QLabel* label : list->openDialog()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Cola - Can")));
    // The stored variant has neither code, barcode nor price, which gives N/A twice here and a
    // price of 0.00 below.
    EXPECT_TRUE(texts.contains(QStringLiteral("Code: N/A | Barcode: N/A")));
    EXPECT_TRUE(texts.contains(QStringLiteral("0.00 SAR")));
    list->openDialog()->close();
    // The first dialog must be gone before the second request, or the next wait would be met by
    // the old dialog at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->openDialog(); }));

    list->showVariants(list->listing().shownEntry(2).product);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->openDialog() != nullptr; }, 10000));
    ASSERT_NE(list->openDialog(), nullptr);
    EXPECT_NE(list->openDialog()->findChild<QLabel*>(QStringLiteral("noVariantsText")), nullptr);
}

TEST_F(TemplateList, TheImportDialogRunsTheImportAndReloads)
{
    signIn(QStringLiteral("clerk"), {QStringLiteral("product_templates")});
    ProductTemplateListScreen* list = openList();
    QTest::mouseClick(list->importButton(), Qt::LeftButton);
    ASSERT_NE(list->openDialog(), nullptr);
    // Set up after the first load and before the import starts, so the signal waited for is the
    // reload that follows the import.
    QSignalSpy loaded(list, &ProductTemplateListScreen::templatesLoaded);
    QTest::mouseClick(list->openDialog()->findChild<QPushButton*>(QStringLiteral("selectCsvFileButton")),
                      Qt::LeftButton);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(snack(), QStringLiteral("Imported 3, 0 errors"));
}

// Pictures named by data are read only from the images folder.
TEST_F(TemplateList, ThumbnailsComeOnlyFromTheImagesFolder)
{
    signIn(QStringLiteral("clerk"), {QStringLiteral("product_templates")});
    const QString inside = home.filePath(QStringLiteral("vaxel_pos_images/product_1.png"));
    const QString outside = home.filePath(QStringLiteral("private.png"));
    QDir().mkpath(home.filePath(QStringLiteral("vaxel_pos_images")));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Both files are real pictures of the same kind, so the folder they lie in is the only thing
    // that can tell them apart.
    for (const QString& path : {inside, outside}) ASSERT_TRUE(picture.save(path, "PNG"));
    store.appendRecords("products", {Json{{"id", 1}, {"name", "In"}, {"image_1920", inside.toStdString()}},
                                     Json{{"id", 2}, {"name", "Out"}, {"image_1920", outside.toStdString()}}});
    ProductTemplateListScreen* list = openList();
    // repaint() paints at once instead of queuing an update, so the cards have been drawn before
    // the wait begins.
    list->listView()->viewport()->repaint();
    ProductThumbnails& thumbnails = list->thumbnails();
    // Being idle alone could also be true before any picture was asked for, so the wait wants the
    // inside picture as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbnails.idle() && thumbnails.picture(inside).has_value(); }));
    EXPECT_FALSE(thumbnails.picture(outside).has_value());
    // The outside picture is settled as missing, not just still on its way.
    EXPECT_TRUE(thumbnails.missing(outside));
}

}  // namespace
