/*
 * Drives the customer picker over a store in a temporary folder: which customers it lists, how it
 * searches, what it hands back and how it works with the customer form. Rows are stored before the
 * picker opens, as its first read fills the list. Reads run off the UI thread and end in the
 * loaded signal, so the helpers put a spy on it before they start a read, and the tests look at
 * the model only after the wait. A choice is read from the dialog itself once it has finished. The
 * same fixture then serves the screenshots in two languages and two themes.
 */
#include "ui/till/partner_selection_dialog.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/localizations_scope.h"
#include "core/partners/partner_store.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "support/temp_data_folder.h"
#include "ui/partners/address_selection_dialog.h"
#include "ui/partners/clickable_row.h"
#include "ui/partners/customer_form_screen.h"
#include "ui/partners/form_field.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_theme.h"
#include "ui/till/partner_list_model.h"
#include "ui/till/partner_row_delegate.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class PartnerPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = new QWidget;
        navigator.push(host);
        navigator.resize(1000, 760);
        navigator.show();
        // A fatal failure in SetUp skips the test body, so no picker is opened over a window that
        // never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    }
    // A keystroke's read that a later one overtook may still run over the
    // store: it ends before the store does.
    void TearDown() override { EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(30000)); }

    void storeRows(const std::vector<Json>& rows) { store.appendRecords(PartnerStore::kTable, rows); }

    // Sets the two flags the picker filters by. A phone left out is stored as JSON null, and the
    // addresses go in as JSON text, "[]" when there are none.
    static Json customer(long long id, const char* name, const char* phone = nullptr, Json addresses = Json::array())
    {
        return Json{{"id", id},         {"name", name},   {"phone", phone ? Json(phone) : Json(nullptr)},
                    {"is_customer", 1}, {"is_active", 1}, {"addresses", addresses.dump()}};
    }
    // The owner is fixed at 3, so these addresses belong only in a customer stored with that id.
    static Json address(long long id, const char* label, bool isDefault)
    {
        return Json{
            {"id", id}, {"partner_id", 3}, {"label", label}, {"street", "Street"}, {"is_default", isDefault ? 1 : 0}};
    }

    // Opens the picker and waits for its first read; a large book on a busy
    // machine is given longer.
    PartnerSelectionDialog* open(std::optional<Partner> selected = std::nullopt, int waitMs = 5000)
    {
        auto* dialog = new PartnerSelectionDialog(std::move(selected), partners, cloud, host);
        // Qt deletes the dialog after it closes, once events are handled again, so the tests read
        // choice() straight after the close and do not use the pointer later.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Made before open() so that no signal is lost. wait() counts only signals that come while
        // it waits, so loaded has to arrive through the event loop and not from within open().
        QSignalSpy loaded(dialog, &PartnerSelectionDialog::loaded);
        dialog->open();
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(loaded.wait(waitMs));
        return dialog;
    }
    // Types into the search field (setting the text when `replace`) and waits
    // for the matches read off the UI thread to be shown.
    static void search(PartnerSelectionDialog* dialog, const QString& text, bool replace = true)
    {
        // Typing adds to the text already there and changes it once per key, so "555" can start
        // three reads; setting replaces the text in one change. Setting the text the field already
        // holds changes nothing, so no loaded would come and the wait would fail.
        QSignalSpy loaded(dialog, &PartnerSelectionDialog::loaded);
        if (replace)
            dialog->searchField()->setText(text);
        else
            QTest::keyClicks(dialog->searchField(), text);
        EXPECT_TRUE(loaded.wait(10000)) << text.toStdString();
    }
    // Names in the order of the rows, but only of the rows read so far: a large book gives its
    // first page.
    static QStringList shownNames(PartnerSelectionDialog* dialog)
    {
        QStringList names;
        for (int i = 0; i < dialog->model()->rowCount(); ++i) names << dialog->model()->partnerAt(i).name;
        return names;
    }
    static void tapRow(PartnerSelectionDialog* dialog, int row)
    {
        const QRect rect = dialog->list()->visualRect(dialog->model()->index(row));
        // Clicks a quarter of the width left of the middle, for example at about 100 in a row 400
        // wide, so that the tap chooses the customer and does not hit the edit button.
        QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {}, rect.center() - QPoint(rect.width() / 4, 0));
    }
    static void tapEdit(PartnerSelectionDialog* dialog, int row)
    {
        // The edit button is an area of the row and not a widget, so the delegate is asked where
        // it lies for this row and layout direction.
        const QRect rect = dialog->list()->visualRect(dialog->model()->index(row));
        QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {},
                          PartnerRowDelegate::editButtonRect(rect, dialog->list()->layoutDirection()).center());
    }

    // The order of these members counts: the store needs the folder and the partners need the
    // store. They are destroyed in reverse, so the navigator goes before the store.
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    PartnerStore partners{store};
    CloudOperations cloud{[] { return false; }};
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    Navigator navigator;
    QWidget* host = nullptr;
};

TEST_F(PartnerPicker, ListsTheActiveCustomersByNameAsPlainText)
{
    // Two rows should not be listed: Old is a customer but not active, and Supplier only is not a
    // customer.
    storeRows({customer(1, "ali"), customer(2, "Zed"),
               Json{{"id", 3}, {"name", "Old"}, {"is_customer", 1}, {"is_active", 0}},
               Json{{"id", 4}, {"name", "Supplier only"}, {"is_customer", 0}, {"is_supplier", 1}}});
    PartnerSelectionDialog* dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "Select Customer");
    EXPECT_EQ(dialog->searchField()->placeholderText(), "Search customers...");
    EXPECT_EQ(dialog->addButton()->text(), "Add New Customer");
    // Names are ordered by character code, where capitals come before small letters: Z is 90 and a
    // is 97, so Zed stands before ali.
    EXPECT_EQ(shownNames(dialog), (QStringList{"Zed", "ali"}));
    EXPECT_TRUE(dialog->isNoCustomerMarked());
    EXPECT_TRUE(dialog->searchField()->hasFocus());
    dialog->close();
}

TEST_F(PartnerPicker, SearchFindsByPartOfAPhoneOrTheNameAndSaysWhenNothingMatches)
{
    storeRows({customer(1, "Mona", "0100 555 1234"), customer(2, "Karim")});
    PartnerSelectionDialog* dialog = open(Partner(2, QStringLiteral("Karim")));
    EXPECT_FALSE(dialog->isNoCustomerMarked());
    // Ordered by name and not by id: the chosen Karim, stored second with id 2, is in row 0.
    ASSERT_EQ(shownNames(dialog), (QStringList{"Karim", "Mona"}));
    EXPECT_TRUE(dialog->model()->index(0).data(PartnerListModel::SelectedRole).toBool());
    EXPECT_FALSE(dialog->model()->index(1).data(PartnerListModel::SelectedRole).toBool());
    EXPECT_EQ(dialog->model()->index(1).data(PartnerListModel::InfoRole).toString(), "0100 555 1234");
    // Stands in the middle of "0100 555 1234", so a search that compared only the beginning of the
    // phone would not find it.
    search(dialog, QStringLiteral("555"), false);
    EXPECT_EQ(shownNames(dialog), QStringList{"Mona"});
    // Replaces the 555 typed before. The small k also shows that case does not matter.
    search(dialog, QStringLiteral("kar"));
    EXPECT_EQ(shownNames(dialog), QStringList{"Karim"});
    search(dialog, QStringLiteral("nobody"));
    EXPECT_EQ(dialog->model()->rowCount(), 0);
    EXPECT_TRUE(dialog->emptyLabel()->isVisible());
    EXPECT_EQ(dialog->emptyLabel()->text(), "No Customers Found");
    dialog->close();
}

// What the picker hands back: the partner, the partner with the address
// chosen, or nothing.
TEST_F(PartnerPicker, HandsBackThePartnerThePartnerWithAddressOrNothing)
{
    storeRows({customer(1, "Amal"),
               customer(3, "Basma", nullptr, Json::array({address(1, "Home", false), address(2, "Office", true)}))});
    enum class Tap { plain, withAddress, addressClosed, noCustomer, closeButton };
    struct Case {
        Tap tap;
        bool open;  // still open after the taps
        // Empty when no choice is expected; addressId then plays no part.
        std::optional<long long> partnerId;
        std::optional<long long> addressId;
    };
    const std::vector<Case> cases{
        {Tap::plain, false, 1, std::nullopt},
        {Tap::withAddress, false, 3, 1},
        {Tap::addressClosed, true, std::nullopt, std::nullopt},
        {Tap::noCustomer, false, std::nullopt, std::nullopt},
        {Tap::closeButton, false, std::nullopt, std::nullopt},
    };
    // Every case opens a new picker over the same rows, so a choice cannot carry over from the
    // case before.
    for (const Case& c : cases) {
        PartnerSelectionDialog* dialog = open();
        // Set up before the tap, because the picker may finish during the click itself; the check
        // below does not wait.
        QSignalSpy finished(dialog, &QDialog::finished);
        switch (c.tap) {
            case Tap::plain:
                // By name, Amal with id 1 is row 0 and Basma with id 3 is row 1. Basma has
                // addresses, so a tap on her asks for one before the picker finishes.
                tapRow(dialog, 0);
                break;
            case Tap::withAddress:
            case Tap::addressClosed: {
                tapRow(dialog, 1);
                auto* addresses = dialog->findChild<AddressSelectionDialog*>();
                ASSERT_NE(addresses, nullptr);
                ASSERT_EQ(addresses->rows().size(), 2u);
                EXPECT_TRUE(addresses->isMarked(1));  // the default address
                // Row 0 is Home with id 1, while the default is Office with id 2. Handing back the
                // default instead of the tapped address would fail.
                if (c.tap == Tap::withAddress)
                    QTest::mouseClick(addresses->rows()[0], Qt::LeftButton);
                else
                    QTest::mouseClick(addresses->closeButton(), Qt::LeftButton);
                break;
            }
            case Tap::noCustomer:
                QTest::mouseClick(dialog->noCustomerRow(), Qt::LeftButton);
                break;
            case Tap::closeButton:
                QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
                break;
        }
        // No finished signal means that the picker is still open, so the two values have to be
        // equal. The number printed on failure is the position of the tap in the enum.
        ASSERT_EQ(finished.isEmpty(), c.open) << static_cast<int>(c.tap);
        const auto& choice = dialog->choice();
        if (!c.partnerId) {
            EXPECT_FALSE(choice.has_value());
        } else if (!c.addressId) {
            ASSERT_TRUE(choice && std::holds_alternative<Partner>(*choice));
            EXPECT_EQ(std::get<Partner>(*choice).id, c.partnerId);
        } else {
            ASSERT_TRUE(choice && std::holds_alternative<PartnerWithAddress>(*choice));
            EXPECT_EQ(std::get<PartnerWithAddress>(*choice).partner.id, c.partnerId);
            EXPECT_EQ(std::get<PartnerWithAddress>(*choice).address.id, c.addressId);
        }
        // Closing the address dialog leaves the picker open, so it is closed here before the next
        // case opens another.
        if (c.open) dialog->close();
    }
}

// A customer made from the picker is the one the cashier meant: the picker
// comes back and hands it over.
TEST_F(PartnerPicker, ANewCustomerSavedInTheFormIsTheOneChosen)
{
    storeRows({customer(1, "Amal"), customer(2, "Basma")});
    PartnerSelectionDialog* dialog = open();
    // Leaves a filter in the field that Camelia does not match, so she has to be handed over
    // without being found in the list.
    search(dialog, QStringLiteral("Amal"), false);
    ASSERT_EQ(dialog->model()->rowCount(), 1);

    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    auto* form = qobject_cast<CustomerFormScreen*>(dialog->openForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(navigator.top(), form);
    // The picker only hides while the form is on top; the same dialog later finishes with the new
    // customer.
    EXPECT_FALSE(dialog->isVisible());
    QTest::keyClicks(form->nameField()->lineEdit(), QStringLiteral("Camelia"));
    QSignalSpy finished(dialog, &QDialog::finished);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // The save does not end the picker within the click, so its result is waited for.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.front().front().toInt(), QDialog::Accepted);
    EXPECT_EQ(navigator.top(), host);
    const auto& choice = dialog->choice();
    ASSERT_TRUE(choice && std::holds_alternative<Partner>(*choice));
    EXPECT_EQ(std::get<Partner>(*choice).name, "Camelia");
    // Two stored and one added: the form saved her once.
    EXPECT_EQ(store.countRecords(PartnerStore::kTable), 3u);
}

TEST_F(PartnerPicker, TheEditButtonOpensTheFormOnThatCustomer)
{
    storeRows({customer(1, "Amal"), customer(2, "Basma", "0111")});
    PartnerSelectionDialog* dialog = open();
    tapEdit(dialog, 1);
    auto* form = qobject_cast<CustomerFormScreen*>(dialog->openForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nameField()->text(), "Basma");
    // Setting replaces the name; typing would add to the Basma already in the field.
    form->nameField()->lineEdit()->setText(QStringLiteral("Basma Ali"));
    // Saving an edit makes the picker read again and stay open, so the test waits for loaded here,
    // not for finished as with a new customer.
    QSignalSpy loaded(dialog, &PartnerSelectionDialog::loaded);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(shownNames(dialog), (QStringList{"Amal", "Basma Ali"}));
    // Still two records, so the edit changed the stored one and added none. The phone, which was
    // not touched, has to survive the save as well.
    EXPECT_EQ(store.countRecords(PartnerStore::kTable), 2u);
    EXPECT_EQ(store.findRecord(PartnerStore::kTable, 2).value()["phone"], "0111");
    dialog->close();
}

// A large book is read a page at a time, through the partners' indexes: the
// picker opens on its first page, reads on as the list is scrolled to its
// end, and a search reads the first page of its matches.
TEST_F(PartnerPicker, SearchesAHundredThousandCustomersAPageAtATime)
{
    std::vector<Json> rows;
    rows.reserve(100000);
    for (long long i = 1; i <= 100000; ++i) {
        // The product wraps at ten million, which spreads the phones: customer 1263 gives 10001697
        // and so "01001697". No is_active is written, and the rows are expected in the list all
        // the same.
        rows.push_back(Json{{"id", i},
                            {"name", "Customer " + std::to_string(i)},
                            {"phone", "0100" + std::to_string(i * 7919 % 10000000)},
                            {"is_customer", 1}});
    }
    store.writeTable(PartnerStore::kTable, rows);
    PartnerSelectionDialog* dialog = open(std::nullopt, 30000);
    const int page = dialog->model()->rowCount();
    // Bounds instead of the exact size, so the page can be tuned. More than 10 also means that the
    // eleven matches searched for below fit on one page.
    EXPECT_GT(page, 10);
    EXPECT_LT(page, 1000);
    const QStringList first = shownNames(dialog);
    EXPECT_EQ(first.front(), "Customer 1");
    // Names are ordered as text, so Customer 10 follows Customer 1 and Customer 2 comes much
    // later.
    EXPECT_EQ(first[1], "Customer 10");
    // Watches for the second page, which reaching the end of the rows shown so far should bring.
    QSignalSpy more(dialog, &PartnerSelectionDialog::loaded);
    dialog->list()->scrollToBottom();
    ASSERT_TRUE(more.wait(10000));
    ASSERT_EQ(dialog->model()->rowCount(), 2 * page);
    // Row number `page` is the first of the second page. It has to come strictly after the last
    // name of the first page, so no row is repeated where the pages meet.
    EXPECT_LT(first.back(), dialog->model()->partnerAt(page).name);

    search(dialog, QStringLiteral("customer 9999"), false);
    // Customer 9999 itself and the ten from 99990 to 99999. Customer 19999 does not belong, as
    // "customer 9999" is not part of that name.
    EXPECT_EQ(shownNames(dialog), (QStringList{"Customer 9999", "Customer 99990", "Customer 99991", "Customer 99992",
                                               "Customer 99993", "Customer 99994", "Customer 99995", "Customer 99996",
                                               "Customer 99997", "Customer 99998", "Customer 99999"}));
    // Clearing the search goes back to the first page alone, not to the two pages read before.
    search(dialog, QString());
    EXPECT_EQ(shownNames(dialog), first);
    dialog->close();
}

}  // namespace

namespace {

// The picker in English and Arabic; written when VAXEL_SCREENSHOTS names a folder.
class PartnerPickerLooks : public PartnerPicker,
                           public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {};

TEST_P(PartnerPickerLooks, Picker)
{
    const QString code = QString::fromLatin1(std::get<0>(GetParam()));
    const ThemeMode mode = std::get<1>(GetParam());
    applyLook(scope, code, mode);
    const QString suffix = lookSuffix(code, mode);
    // A Latin name, an Arabic name and a customer with an address, so each picture shows how they
    // stand together in either direction.
    storeRows({customer(1, "Mona Adel", "0100 555 1234"), customer(2, "كريم علي", "0122 999 000"),
               customer(3, "Basma", nullptr, Json::array({address(1, "Home", true)}))});
    PartnerSelectionDialog* dialog = open(Partner(1, QStringLiteral("Mona Adel")));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_LE(dialog->width(), 600);
    EXPECT_LE(dialog->height(), 700);
    // The row the arrow keys reach stands out.
    QTest::keyClick(dialog->searchField(), Qt::Key_Down);
    saveScreenshot(*dialog, QStringLiteral("partner_picker") + suffix);
    search(dialog, QStringLiteral("nobody"));
    saveScreenshot(*dialog, QStringLiteral("partner_picker_empty") + suffix);
    dialog->close();
    resetLook();
}

// Four cases with two pictures each, the full list and the empty one; the suffix of language and
// theme keeps their names apart.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, PartnerPickerLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));

}  // namespace
