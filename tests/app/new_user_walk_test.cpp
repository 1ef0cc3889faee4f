/*
 * Walks the program with typed keys, clicks and menu choices from the login page on, in one window
 * per test. The fixture prepares the services and the window but signs nobody in; each test calls
 * signIn() first, which leaves the launcher on top. openThroughMenu() goes back to that launcher,
 * follows a tile and menu entries, and hands out the body of the page it ends on. look() then
 * waits for the loads, takes a picture and checks that the buttons fit. The same Navigator serves
 * all steps of a test, so pages stack up and pointers to lower pages stay in use.
 */
#include "app_wiring.h"
#include "composition_root.h"
#include "core/shell/app_startup.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"
#include "support/wheel_events.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/delivery/delivery_man_form_screen.h"
#include "ui/delivery/delivery_man_orders_screen.h"
#include "ui/delivery/delivery_men_screen.h"
#include "ui/labels/barcode_label_preview_screen.h"
#include "ui/partners/form_field.h"
#include "ui/partners/partner_form_screen.h"
#include "ui/printing/system_print_dialogs.h"
#include "ui/purchasing/supplier_bill_picker_dialog.h"
#include "ui/purchasing/supplier_return_form_screen.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/app_launcher_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shell/top_menu_button.h"
#include "ui/shell/top_menu_dropdown.h"
#include "ui/shifts/shift_screen_hooks.h"
#include "ui/users/login_screen.h"
#include "ui/widgets/wheel_focus_guard.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

// A new user's way through the program: a fresh data folder, the sign-in
// page with the default administrator, the launcher, and the screens reached
// through the launcher's tiles and the frame's top menus, in a window of the
// smallest size the program allows and of its usual size. A button a screen
// shows must lie inside the window (or inside a part that scrolls). The
// pictures are written when VAXEL_SCREENSHOTS names a folder.
namespace {

// One run's language, theme and window size in pixels.
struct WalkLook {
    const char* language;
    bool dark;
    int width;
    int height;
};

// Names a run after its look: {"ar", true, 800, 600} gives ar_dark_800x600. GoogleTest wants such
// names unique and made of letters, digits and underscores only; the fixture also uses them to
// tell the pictures apart.
std::string walkLookName(const ::testing::TestParamInfo<WalkLook>& param)
{
    return std::string(param.param.language) + (param.param.dark ? "_dark_" : "_light_") +
           std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
}

// The shown buttons of `page` that stick out of the window and that no
// scrolling part holds.
QStringList buttonsOutside(QWidget* window)
{
    QStringList outside;
    // rect() starts at 0,0, the same origin mapTo() measures from below, so the window's place on
    // the screen does not matter.
    const QRect inside = window->rect();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        bool scrolled = false;
        // Looks at each ancestor below the window, not just the nearest: a button deep in a form
        // still counts as scrolled when the form sits in a scroll area.
        for (QWidget* up = button->parentWidget(); up && up != window; up = up->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(up)) scrolled = true;
        if (scrolled) continue;
        const QRect at(button->mapTo(window, QPoint(0, 0)), button->size());
        // The whole button has to fit, edges included. In a window 800 wide, a button 60 wide at x
        // = 740 ends on pixel 799 and passes; at x = 741 it ends on 800 and is reported.
        if (!inside.contains(at))
            outside << QStringLiteral("%1 \"%2\" (%3)")
                           .arg(QString::fromLatin1(button->metaObject()->className()), button->objectName(),
                                button->text());
    }
    return outside;
}

// Holds the one window of a test and the helpers that act on it. After SetUp the window is empty
// and nobody is signed in, so openThroughMenu() has no launcher to start from until signIn() has
// run.
class NewUserWalk : public ::testing::TestWithParam<WalkLook> {
protected:
    void SetUp() override
    {
        // The wiring needs the root, and the defaults need an initialized store. No user is
        // written here, unlike in the menu walk: the login page has to work with what the defaults
        // leave.
        root = std::make_unique<CompositionRoot>(testServiceOptions());
        wiring = std::make_unique<AppWiring>(*root);
        root->store.initialize();
        AppStartup::runDefaults(root->startupPlugins);
        // As the program's root puts it on: fields take the wheel only with the focus.
        WheelFocusGuard::install();
        code = QString::fromLatin1(GetParam().language);
        // Set before the window is made, so that the pages are built in the run's language and
        // theme.
        applyLook(scope, code, GetParam().dark ? ThemeMode::dark : ThemeMode::light);
        // walkLookName() reads only the look, so the index 0 is a filler. A run in English, light,
        // at 1280 by 720 gets the suffix _en_light_1280x720.
        suffix = QString::fromStdString("_" + walkLookName({GetParam(), 0}));
        navigator = std::make_unique<Navigator>();
        navigator->resize(GetParam().width, GetParam().height);
        navigator->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(navigator.get()));
    }
    // The window goes first because its pages were given references to the root's services.
    // Logging out may still use those services, so it comes before the wiring and the root go,
    // with the pool drained on both sides of it.
    void TearDown() override
    {
        navigator.reset();
        QThreadPool::globalInstance()->waitForDone(10000);
        resetLook();
        root->users.logout();
        QThreadPool::globalInstance()->waitForDone();
        wiring.reset();
        root.reset();
    }

    // Loads run off the UI thread: their round trip, and the pages they fill.
    void settle()
    {
        // The first wait lets queued events start their loads, the pool then finishes them with
        // the UI thread blocked, and the last wait delivers the results. A load begun only in that
        // last wait is not waited for, hence the extra waits on isLoading() in the tests.
        QTest::qWait(50);
        QThreadPool::globalInstance()->waitForDone(10000);
        QTest::qWait(80);
    }

    // The sign-in page as a fresh till shows it, the default administrator
    // typed in, and the launcher it leads to.
    void signIn()
    {
        // The page gets the services of this run's root by name, so it has to be gone before the
        // root is.
        const LoginScreen::Services services{root->users, root->roles, root->preferences, root->notifications,
                                             root->versions};
        auto* login = new LoginScreen([](const QString&) {}, services);
        navigator->push(login);
        // A failed ASSERT leaves only this helper, not the test. The openThroughMenu() that
        // follows then finds no launcher and returns null, and the caller's own ASSERT_NE ends the
        // test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !login->isLoading(); }, 10000));
        settle();
        saveScreenshot(*navigator, QStringLiteral("newuser_login") + suffix);
        login->usernameField()->setFocus();
        QTest::keyClicks(login->usernameField(), QStringLiteral("admin"));
        // Taken from the settings and not written out, so the test goes on working when the
        // default changes.
        QTest::keyClicks(login->passwordField(), root->settings.getDefaultAdminPassword());
        QTest::mouseClick(login->loginButton(), Qt::LeftButton);
        // The sign-in ends at some later moment, so the top page is asked again until it is the
        // launcher or ten seconds are over.
        ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<AppLauncherScreen*>(navigator->top()); }, 10000))
            << "the default administrator did not reach the launcher";
        settle();
        saveScreenshot(*navigator, QStringLiteral("newuser_launcher") + suffix);
    }

    // Opens the launcher's tile `app`, then the frame's top menu entries of
    // `path` in turn (a group's popup, then its entry). Returns the screen
    // the last one opened.
    QWidget* openThroughMenu(const QString& app, const QStringList& path)
    {
        while (!qobject_cast<AppLauncherScreen*>(navigator->top()) && navigator->pages().size() > 1) navigator->pop();
        // Popping stops at the last page at the latest, so this is null when the launcher was
        // never reached.
        auto* launcher = qobject_cast<AppLauncherScreen*>(navigator->top());
        if (!launcher) return nullptr;
        AppIcon* tile = nullptr;
        for (AppIcon* icon : launcher->findChildren<AppIcon*>())
            if (icon->entry().id == app) tile = icon;
        EXPECT_NE(tile, nullptr) << "no tile " << app.toStdString();
        if (!tile) return nullptr;
        QTest::mouseClick(tile, Qt::LeftButton);
        auto* frame = qobject_cast<OdooScaffold*>(navigator->top());
        EXPECT_NE(frame, nullptr) << "the tile opened no frame";
        // Each id is looked up in the frame that the step before opened. With an empty path, as
        // for cloud_analytics_app, the loop is skipped and the page the tile opened is the result.
        for (const QString& id : path) {
            if (!frame) return nullptr;
            settle();
            bool chosen = false;
            for (QWidget* menu : frame->topMenus()) {
                // A plain entry of the top bar opens its page by a click; an entry inside a group
                // is found through the group's children in the other branch. Nothing deeper than
                // that one level is searched.
                if (auto* button = qobject_cast<TopMenuButton*>(menu); button && button->entry().id == id) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    chosen = true;
                } else if (auto* group = qobject_cast<TopMenuDropdown*>(menu)) {
                    for (const MenuItem& child : group->entry().children) {
                        // Once an entry is chosen, a second child with the same id is passed over,
                        // so no step opens two pages.
                        if (child.id != id || chosen) continue;
                        // The popup is opened before its actions are read, and each action carries
                        // its entry's id as data. trigger() runs the action but does not close the
                        // menu, so it is closed by hand.
                        group->openPopup();
                        for (QAction* action : group->popup()->actions())
                            if (action->data().toString() == id) action->trigger();
                        group->popup()->close();
                        chosen = true;
                    }
                }
                if (chosen) break;
            }
            // A missing entry is recorded, but the loop goes on from the same frame; the result is
            // then not the page asked for.
            EXPECT_TRUE(chosen) << "no menu entry " << id.toStdString();
            frame = qobject_cast<OdooScaffold*>(navigator->top());
        }
        settle();
        // Callers get the screen inside the frame. What belongs to the whole page, such as the
        // frame itself, they reach through navigator->top().
        return frame ? frame->body() : nullptr;
    }

    // The button of the top page with that object name, once it shows
    // (within 10 s); null when it never does.
    QAbstractButton* shownButton(const char* name)
    {
        // Searched again at each try, in the whole top page, because a page may make or show the
        // button only after its load. A button that exists but stays hidden gives null too.
        QAbstractButton* button = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                button = navigator->top()->findChild<QAbstractButton*>(QString::fromLatin1(name));
                return button && button->isVisible();
            },
            10000);
        return shown ? button : nullptr;
    }

    void look(const QString& name)
    {
        // The picture is taken before the check, so a failure has one that shows it. The check
        // only records, which lets the walk go on to the next screen.
        settle();
        saveScreenshot(*navigator, QStringLiteral("newuser_") + name + suffix);
        EXPECT_EQ(buttonsOutside(navigator.get()).join(QStringLiteral("; ")).toStdString(), "")
            << name.toStdString() << ": buttons outside the window";
    }

    // Members are destroyed from the last to the first: the window before the wiring, the wiring
    // before the root, and the data folder after them all.
    TempDataFolder home;
    LocalizationsScope scope{qApp};
    std::unique_ptr<CompositionRoot> root;
    std::unique_ptr<AppWiring> wiring;
    std::unique_ptr<Navigator> navigator;
    QString code;
    QString suffix;
};

// The longer ways, each in one language at one size: English at the usual
// size, Arabic at the smallest in the dark theme.
class NewUserFlow : public NewUserWalk {};

TEST_P(NewUserWalk, TheScreensOfTheMenuFitTheWindow)
{
    signIn();
    // The name marks the picture and the failure trace; app is the id of the launcher's tile and
    // path holds the menu ids to follow from there.
    struct Stop {
        const char* name;
        const char* app;
        QStringList path;
    };
    const std::vector<Stop> stops = {
        {"supplier_returns", "purchases_app", {QStringLiteral("supplier_returns")}},
        {"delivery_men", "pos_app", {QStringLiteral("delivery_service_men")}},
        {"delivery_orders", "pos_app", {QStringLiteral("delivery_orders")}},
        {"home_dashboard", "pos_app", {QStringLiteral("pos_dashboard")}},
        {"cloud_analytics", "cloud_analytics_app", {}},
        {"payments", "pos_app", {QStringLiteral("pos_payments")}},
        {"payment_methods", "pos_app", {QStringLiteral("pos_payment_methods")}},
        {"branch_server", "settings_app", {QStringLiteral("branch_server")}},
        {"customer_statement", "accounting_app", {QStringLiteral("customer_statement")}},
        {"customer_invoices", "sales_app", {QStringLiteral("customer_invoices")}},
        {"sale_orders", "sales_app", {QStringLiteral("sale_orders")}},
        {"sessions", "pos_app", {QStringLiteral("pos_sessions")}},
        {"settings", "settings_app", {QStringLiteral("general_settings")}},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        QWidget* screen = openThroughMenu(QString::fromLatin1(stop.app), stop.path);
        // A screen that cannot be reached ends the test here, while buttons outside the window are
        // only recorded by look().
        ASSERT_NE(screen, nullptr);
        look(QString::fromLatin1(stop.name));
    }
}

// The first work of a new shop: a product with a barcode, a supplier, a
// return of part of a received bill of that supplier, and the product's
// labels printed to a PDF file through the print dialog.
TEST_P(NewUserFlow, ANewShopMakesAProductASupplierAReturnAndPrintsLabels)
{
    signIn();

    // The product, through its form.
    QWidget* products = openThroughMenu(QStringLiteral("inventory_app"), {QStringLiteral("product_templates")});
    ASSERT_NE(products, nullptr);
    auto* newProduct = products->findChild<QAbstractButton*>(QStringLiteral("newTemplateButton"));
    ASSERT_NE(newProduct, nullptr);
    QTest::mouseClick(newProduct, Qt::LeftButton);
    settle();
    // Searched below the top page because the form sits inside a frame.
    auto* productForm = navigator->top()->findChild<ProductTemplateFormScreen*>();
    ASSERT_NE(productForm, nullptr);
    QTest::keyClicks(productForm->nameField(), QStringLiteral("Green Tea 250g"));
    auto* barcode = productForm->findChild<QLineEdit*>(QStringLiteral("barcodeField"));
    auto* price = productForm->findChild<QLineEdit*>(QStringLiteral("listPriceField"));
    ASSERT_TRUE(barcode && price);
    QTest::keyClicks(barcode, QStringLiteral("6221234567890"));
    // Typing replaces a selection; without it the digits would be added to whatever the field
    // starts with.
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("45.5"));
    look(QStringLiteral("product_form"));
    // The spy has to listen before the click: saving may finish while the click is handled, and
    // wait() notices only signals that come after it is called. That is why the count is checked
    // first.
    QSignalSpy productSaved(productForm, &ProductTemplateFormScreen::saved);
    QTest::mouseClick(productForm->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(productSaved.count() > 0 || productSaved.wait(10000)) << "the product was not saved";
    // The signal's first argument is the id of the stored product, which the bill's line refers to
    // further down.
    const long long productId = productSaved.first().first().toLongLong();
    settle();
    look(QStringLiteral("product_saved"));

    // The labels, printed to a PDF file.
    QPointer<ProductTemplateFormScreen> savedForm = navigator->top()->findChild<ProductTemplateFormScreen*>();
    // Looked up again and not taken from productForm, since the form on show after saving need not
    // be the same object.
    ASSERT_FALSE(savedForm.isNull()) << "the saved product's form is gone";
    ASSERT_TRUE(savedForm->printLabelsButton()->isVisible());
    QTest::mouseClick(savedForm->printLabelsButton(), Qt::LeftButton);
    settle();
    // Watched: the preview closes itself once it has printed.
    QPointer<BarcodeLabelPreviewScreen> preview = navigator->top()->findChild<BarcodeLabelPreviewScreen*>();
    // The preview may be the top page itself and not a part of it, and findChild() looks at
    // descendants only.
    if (!preview) preview = qobject_cast<BarcodeLabelPreviewScreen*>(navigator->top());
    ASSERT_FALSE(preview.isNull()) << "Print Labels opened no preview";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->isLoading() && preview->documentSettled(); }, 10000));
    look(QStringLiteral("label_preview"));
    QTest::mouseClick(preview->printButton(), Qt::LeftButton);
    QPrintDialog* dialog = nullptr;
    // The wait is reached because the click returns while the dialog is still to come or open; a
    // dialog run in a loop of its own inside the click handler would hold the test at the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = SystemPrintDialogs::openDialog(preview)) != nullptr; }, 10000))
        << "no print dialog";
    saveScreenshot(*dialog, QStringLiteral("newuser_print_dialog") + suffix);
    const QString pdf = home.path() + QStringLiteral("/labels.pdf");
    // The dialog's own file field (a printer of the system is not there in a test).
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    // The name belongs to Qt's own Unix print dialog and not to this program, so this step depends
    // on how that dialog is built.
    ASSERT_NE(file, nullptr);
    file->setText(pdf);
    dialog->accept();
    // The preview is tested for null first because it may be gone by now. A new QFileInfo at each
    // try reads the size afresh, and a file with content counts only once printing has ended.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo(pdf).size() > 0 && (!preview || !preview->isPrinting()); }, 15000))
        << "no labels printed";
    settle();

    // The supplier, through its form.
    QWidget* suppliers = openThroughMenu(QStringLiteral("purchases_app"), {QStringLiteral("suppliers")});
    ASSERT_NE(suppliers, nullptr);
    auto* newSupplier = suppliers->findChild<QAbstractButton*>(QStringLiteral("createButton"));
    ASSERT_NE(newSupplier, nullptr);
    QTest::mouseClick(newSupplier, Qt::LeftButton);
    settle();
    auto* supplierForm = navigator->top()->findChild<PartnerFormScreen*>();
    ASSERT_NE(supplierForm, nullptr);
    QTest::keyClicks(supplierForm->nameField()->lineEdit(), QStringLiteral("Nile Supplies"));
    QTest::keyClicks(supplierForm->phoneField()->lineEdit(), QStringLiteral("01001234567"));
    look(QStringLiteral("supplier_form"));
    // Scrolling the form over its report language leaves the language as it was.
    const QString language = supplierForm->reportLanguageBox()->currentText();
    // The box does not have the focus, so WheelFocusGuard keeps the wheel from it; without the
    // guard a turn could pick another language.
    wheelOver(supplierForm->reportLanguageBox());
    wheelOver(supplierForm->reportLanguageBox());
    EXPECT_EQ(supplierForm->reportLanguageBox()->currentText(), language);
    QSignalSpy supplierSaved(supplierForm, &PartnerFormScreen::saved);
    QTest::mouseClick(supplierForm->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(supplierSaved.count() > 0 || supplierSaved.wait(10000)) << "the supplier was not saved";
    const long long supplierId = supplierSaved.first().first().toLongLong();
    settle();

    // A received bill of ten, as the bill screens leave it.
    PurchaseOrder bill;
    // The bill is made through the services, as only the return is under test here. The supplier's
    // id ties it to the partner saved above, whose bills the return form is asked for.
    bill.name = root->purchaseOrders.generateOrderNumber();
    bill.partnerId = supplierId;
    bill.partnerName = QStringLiteral("Nile Supplies");
    bill.orderDate = QDateTime::currentDateTime();
    bill.state = QStringLiteral("draft");
    PurchaseOrderLine line;
    line.productId = productId;
    line.productName = QStringLiteral("Green Tea 250g");
    line.quantity = 10;
    line.priceUnit = 30;
    // Ten pieces at 30 make 300; subtotal and total are equal, and the bill's amount repeats the
    // sum of its only line.
    line.priceSubtotal = line.priceTotal = 300;
    bill.lines = {line};
    bill.amountTotal = 300;
    const long long billId = root->purchaseOrders.createOrder(bill);
    // Receiving works on a stored order, so it needs the id that createOrder() returned.
    root->purchaseOrderActions.receive(billId);

    // The return, through the list's New.
    QWidget* returns = openThroughMenu(QStringLiteral("purchases_app"), {QStringLiteral("supplier_returns")});
    ASSERT_NE(returns, nullptr);
    auto* newReturn = returns->findChild<QAbstractButton*>(QStringLiteral("newReturnButton"));
    ASSERT_NE(newReturn, nullptr);
    QTest::mouseClick(newReturn, Qt::LeftButton);
    // The form has to be on top as soon as the click returns; only its loading is waited for.
    auto* form = navigator->top()->findChild<SupplierReturnFormScreen*>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 10000));
    settle();
    look(QStringLiteral("return_new"));
    const int supplierIndex = form->supplierBox()->findText(QStringLiteral("Nile Supplies"));
    ASSERT_GE(supplierIndex, 0);
    form->supplierBox()->setCurrentIndex(supplierIndex);
    // setCurrentIndex() does not emit activated(), which QComboBox keeps for a choice made by the
    // user, so the signal is sent by hand.
    Q_EMIT form->supplierBox()->activated(supplierIndex);
    QTest::mouseClick(form->loadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->billPicker() != nullptr; }, 10000));
    settle();
    saveScreenshot(*form->billPicker(), QStringLiteral("newuser_bill_picker") + suffix);
    // The fresh folder holds just the one bill, so the first entry found is the right one.
    auto* entry = form->billPicker()->findChild<QPushButton*>(QStringLiteral("billEntry"));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    // The picked bill had one line, so one line in the form shows that the bill has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->shownReturn().lines.size() == 1; }, 10000));
    settle();
    look(QStringLiteral("return_lines"));
    QTest::keyClicks(form->notesField(), QStringLiteral("Two packs torn"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // The form leaves the top page once the return is saved; if it stays for ten seconds, saving
    // has failed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator->top()->findChild<SupplierReturnFormScreen*>(); }, 10000))
        << "the return was not saved";
    settle();
    look(QStringLiteral("return_saved_list"));
    // Asking by the bill's id shows that the return kept its link to the bill, and a count of one
    // that it was stored once.
    const auto stored = root->supplierReturns.getReturnsByOriginalInvoiceId(billId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().notes, QStringLiteral("Two packs torn"));
}

// The forms and dialogs the lists open for a new record, and the label
// settings the general settings lead to.
TEST_P(NewUserFlow, TheFormsTheListsOpenFitTheWindow)
{
    signIn();
    // As in the walk above, with the object name of the button to press on the page reached.
    struct Stop {
        const char* name;
        const char* app;
        QStringList path;
        const char* button;
    };
    const std::vector<Stop> stops = {
        {"delivery_man_form", "pos_app", {QStringLiteral("delivery_service_men")}, "newButton"},
        {"payment_method_form", "pos_app", {QStringLiteral("pos_payment_methods")}, "newMethodButton"},
        {"payment_form", "pos_app", {QStringLiteral("pos_payments")}, "createPayment"},
        {"label_settings", "settings_app", {QStringLiteral("general_settings")}, "labelSettingsRow"},
        {"home_dashboard_skipped", "pos_app", {QStringLiteral("pos_dashboard")}, "skipButton"},
        {"customer_statement_pdf", "accounting_app", {QStringLiteral("customer_statement")}, "exportPdfButton"},
        {"branch_server_enroll", "settings_app", {QStringLiteral("branch_server")}, "enrollButton"},
        {"session_open", "pos_app", {QStringLiteral("pos_sessions")}, "openSessionButton"},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        QWidget* screen = openThroughMenu(QString::fromLatin1(stop.app), stop.path);
        ASSERT_NE(screen, nullptr);
        // Waits for the button, since a page may show it only after its load.
        QAbstractButton* button = shownButton(stop.button);
        ASSERT_NE(button, nullptr) << "no button " << stop.button;
        button->click();
        settle();
        look(QString::fromLatin1(stop.name));
        // A button may open a page or a dialog. Open dialogs belong to the window, so look() has
        // counted their buttons already; here each gets a picture of its own and is then rejected,
        // so that none stays open over the next stop.
        for (QDialog* dialog : navigator->findChildren<QDialog*>()) {
            if (!dialog->isVisible()) continue;
            saveScreenshot(*dialog, QStringLiteral("newuser_") + QString::fromLatin1(stop.name) +
                                        QStringLiteral("_dialog") + suffix);
            dialog->reject();
        }
        settle();
    }

    // The shift's orders board, as the shift's details open it.
    const ShiftScreenHooks::OrdersBoard& board = ShiftScreenHooks::sessionOrdersBoard();
    // The hook is checked before it is called on the next line.
    ASSERT_TRUE(board);
    navigator->push(board(1));
    look(QStringLiteral("shift_orders_board"));
}

// The forms a list opens stay in the application the user came from: the
// customers of Accounting open their form in Accounting, not in Point of
// Sale.
TEST_P(NewUserFlow, TheFormsAListOpensStayInTheApplicationOfTheList)
{
    signIn();
    // app serves twice: as the id of the tile to open and as the application id expected of the
    // form.
    struct Stop {
        const char* app;
        const char* entry;
        const char* button;
    };
    // Several screens appear under more than one application with the same button: customers
    // opened from accounting_app must give a form of accounting_app, and from pos_app one of
    // pos_app.
    const std::vector<Stop> stops = {
        {"accounting_app", "customers", "createButton"},
        {"accounting_app", "suppliers", "createButton"},
        {"pos_app", "customers", "createButton"},
        {"purchases_app", "suppliers", "createButton"},
        {"pos_app", "delivery_service_men", "newButton"},
        {"purchases_app", "delivery_men", "newButton"},
        {"pos_app", "pos_payments", "createPayment"},
        {"accounting_app", "customer_payments", "createPayment"},
        {"pos_app", "products_pos", "newTemplateButton"},
        {"accounting_app", "products_suppliers", "newTemplateButton"},
        {"purchases_app", "products_purchase", "newTemplateButton"},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(std::string(stop.app) + " › " + stop.entry);
        QWidget* screen = openThroughMenu(QString::fromLatin1(stop.app), {QString::fromLatin1(stop.entry)});
        ASSERT_NE(screen, nullptr);
        QAbstractButton* button = shownButton(stop.button);
        ASSERT_NE(button, nullptr) << "no button " << stop.button;
        // The list's page is a scaffold as well, so the cast below would succeed even if nothing
        // had opened; comparing with this pointer tells the two cases apart.
        QWidget* list = navigator->top();
        button->click();
        settle();
        auto* form = qobject_cast<OdooScaffold*>(navigator->top());
        ASSERT_TRUE(form && form != list) << "no page opened";
        EXPECT_EQ(form->applicationId().toStdString(), stop.app);
    }
}

// A delivery man added through his form, then his orders from his card.
TEST_P(NewUserFlow, ADeliveryManIsAddedAndHisOrdersOpen)
{
    signIn();
    QWidget* men = openThroughMenu(QStringLiteral("pos_app"), {QStringLiteral("delivery_service_men")});
    ASSERT_NE(men, nullptr);
    // The pointer is kept while the form lies on top, because the list below it is used again once
    // the form has closed.
    auto* list = qobject_cast<DeliveryMenScreen*>(men);
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->newButton(), Qt::LeftButton);
    settle();
    auto* form = navigator->top()->findChild<DeliveryManFormScreen*>();
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->nameField()->lineEdit(), QStringLiteral("Karim Nabil"));
    QTest::keyClicks(form->identityNumberField()->lineEdit(), QStringLiteral("29001011234567"));
    QTest::keyClicks(form->motorcycleNumberField()->lineEdit(), QStringLiteral("ABC 1234"));
    QTest::keyClicks(form->phoneField()->lineEdit(), QStringLiteral("01001234567"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator->top()->findChild<DeliveryManFormScreen*>(); }, 10000))
        << "the delivery man was not saved";
    // The new man appears only after the list has loaded again, so the wait asks for one entry and
    // for the end of loading together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->deliveryMen().size() == 1 && !list->isLoading(); }, 10000));
    settle();
    look(QStringLiteral("delivery_men_one"));
    // With a single delivery man there is one such button, so the first match is his.
    auto* orders = list->findChild<QToolButton*>(QStringLiteral("viewOrdersButton"));
    ASSERT_NE(orders, nullptr);
    QTest::mouseClick(orders, Qt::LeftButton);
    settle();
    ASSERT_NE(navigator->top()->findChild<DeliveryManOrdersScreen*>(), nullptr) << "his orders did not open";
    look(QStringLiteral("delivery_man_orders"));
}

// One test in four looks makes four runs, which cover both languages in the light theme at 1280 by
// 720 and in the dark theme at 800 by 600.
INSTANTIATE_TEST_SUITE_P(Looks, NewUserWalk,
                         ::testing::Values(WalkLook{"en", false, 1280, 720}, WalkLook{"ar", false, 1280, 720},
                                           WalkLook{"en", true, 800, 600}, WalkLook{"ar", true, 800, 600}),
                         walkLookName);
// Four tests in two looks make eight runs. The class has a list of its own because the tests of a
// derived fixture are not run by the base's list.
INSTANTIATE_TEST_SUITE_P(Looks, NewUserFlow,
                         ::testing::Values(WalkLook{"en", false, 1280, 720}, WalkLook{"ar", true, 800, 600}),
                         walkLookName);

}  // namespace
