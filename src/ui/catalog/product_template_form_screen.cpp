/*
 * Runs the form that creates or edits one product template: it checks the user's right, loads what
 * the form needs, saves on a worker and reads the stored data again. The header, the actions and
 * the tabs work on the shared state_, and showState() brings the widgets back in line with it.
 * Reads go through start() and end in landed(); a save goes from save() to finishSave(). Both mark
 * state_ as busy before the work begins. After a new template is saved, a form for the stored row
 * takes this one's place.
 */
#include "ui/catalog/product_template_form_screen.h"

#include "core/catalog/product_sync_service.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/data/database_service.h"
#include "core/data/image_storage_service.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/users/user_service.h"
#include "ui/catalog/access_denied_panel.h"
#include "ui/catalog/accounting_tab.h"
#include "ui/catalog/attributes_variants_tab.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/catalog_rights.h"
#include "ui/catalog/csv_import_progress_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/catalog/general_information_tab.h"
#include "ui/catalog/inventory_tab.h"
#include "ui/catalog/product_form_tabs.h"
#include "ui/catalog/product_form_widgets.h"
#include "ui/catalog/product_image_box.h"
#include "ui/catalog/product_template_actions.h"
#include "ui/catalog/product_template_header.h"
#include "ui/catalog/purchase_tab.h"
#include "ui/catalog/sales_tab.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolButton>

namespace {

using L = AppLocalizations;

const QColor kSuccess(0xFF388E3C);
const QColor kFormFailure(0xFFD32F2F);
const QColor kWarning(0xFFF57C00);
constexpr int kRefreshingMs = 1000;
constexpr int kRefreshedMs = 2000;
constexpr int kSavedMs = 2000;

}  // namespace

// What the worker hands to finishSave(): an outcome when the template was stored, otherwise the
// taken reference or the message of another failure. Success is told by outcome, since the message
// could be empty even after a failure.
struct ProductTemplateFormScreen::SaveResult {
    std::optional<ProductTemplateSaver::Outcome> outcome;
    std::optional<QString> referenceTaken;
    QString error;
};

ProductTemplateFormScreen::ProductTemplateFormScreen(std::optional<ProductTemplate> given, Services services,
                                                     std::optional<ProductFormSources> sources, QWidget* parent)
    : QWidget(parent),
      services_(services),
      sources_(sources ? std::move(*sources)
                       : ProductFormSources::standard(services.store, services.products, services.legacy,
                                                      services.settings)),
      state_(std::move(given)),
      context_{state_, services.frame(), QString(), true, sources_.suppliers}
{
    // The cost right and the currency symbol go into context_ before build(), because the first
    // tab is created there and is given context_ at that moment.
    const std::optional<User> user = services_.users.currentUser();
    context_.costVisible = CatalogRights::mayViewCost(user ? &*user : nullptr);
    // A failing currency source is logged, and the form opens all the same.
    try {
        if (sources_.currencySymbol) context_.currencySymbol = sources_.currencySymbol();
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error loading currency symbol: ") + PosError::displayOf(e));
    }
    build();
    // Started after build(), since landed() touches the tabs, the header and the buttons, and
    // before showState(), so that the buttons are first set with the loads already marked as
    // running.
    for (ProductTemplateFormLoads::Load& load : ProductTemplateFormLoads::opening(sources_, state_))
        start(std::move(load));
    retranslate();
    updateAccess();
    showState();
}

ProductTemplateFormScreen::~ProductTemplateFormScreen() = default;

void ProductTemplateFormScreen::open(QWidget* from, std::optional<ProductTemplate> given, MenuItem::TitleBuilder title,
                                     Services services)
{
    OdooScaffold::open(
        from, std::move(title), OdooScaffold::applicationOf(from, QString::fromLatin1(kApplicationId)),
        [given, services] { return new ProductTemplateFormScreen(given, services); }, services.frame());
}

// Building.

void ProductTemplateFormScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("productTemplateForm"));
    // Both pages exist from the start, so updateAccess() merely switches between them when a right
    // is gained or lost.
    pages_ = new QStackedLayout(this);
    denied_ = new AccessDeniedPanel(this);
    form_ = buildForm();
    pages_->addWidget(denied_);
    pages_->addWidget(form_);

    // The shortcuts belong to form_ and work while the focus is in it or below it, so they do not
    // fire from the access denied page. They do not depend on the save button being enabled, so
    // save() has to test canSave() itself.
    for (const char* keys : {"Ctrl+S", "Alt+S"}) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), form_);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &ProductTemplateFormScreen::save);
    }
}

QWidget* ProductTemplateFormScreen::buildForm()
{
    auto* form = new QWidget(this);
    const ProductFormWidgets::ActionBar bar = ProductFormWidgets::actionBar(form);
    save_ = bar.save;
    discard_ = bar.discard;
    refresh_ = bar.refresh;
    refresh_->setVisible(state_.editing());
    connect(save_, &QPushButton::clicked, this, &ProductTemplateFormScreen::save);
    connect(discard_, &QPushButton::clicked, this, [this] {
        // Pops only when there is a page underneath; as the bottom page the form stays and the
        // button does nothing.
        if (Navigator* navigator = Navigator::of(this); navigator && navigator->depth() > 1) navigator->pop();
    });
    connect(refresh_, &QToolButton::clicked, this, &ProductTemplateFormScreen::refreshProductData);

    using namespace LayoutBuilder;
    QWidget* actions = buildActions(form);
    // The header has to exist before buildTabs() runs, because that connects the header's edited
    // signal to the tabs.
    header_ = new ProductTemplateHeader(state_, services_.images, form);
    Column{bar.frame, actions, header_, Stretched{buildTabs(form), 1}}.noMargins().spacing(0).attachTo(form);
    return form;
}

QWidget* ProductTemplateFormScreen::buildActions(QWidget* parent)
{
    actions_ = new ProductTemplateActions(state_, services_, sources_.suppliers, parent);
    connect(actions_, &ProductTemplateActions::storedChanged, this, &ProductTemplateFormScreen::refreshProductData);
    // Two separate loads, each skipped while one of its own kind is still running, so a busy one
    // does not hold back the other.
    connect(actions_, &ProductTemplateActions::variantsChanged, this, [this] {
        loadExistingVariants();
        refreshProductData();
    });
    return actions_;
}

QPushButton* ProductTemplateFormScreen::viewAllProductsLink() const { return actions_->viewAllProductsLink(); }
QPushButton* ProductTemplateFormScreen::updateQuantityButton() const { return actions_->updateQuantityButton(); }
QPushButton* ProductTemplateFormScreen::replenishButton() const { return actions_->replenishButton(); }
QPushButton* ProductTemplateFormScreen::printLabelsButton() const { return actions_->printLabelsButton(); }
QPushButton* ProductTemplateFormScreen::addIngredientButton() const { return actions_->addIngredientButton(); }
QPushButton* ProductTemplateFormScreen::variantsButton() const { return actions_->variantsButton(); }
void ProductTemplateFormScreen::replenishProduct() { actions_->replenishProduct(); }

QTabWidget* ProductTemplateFormScreen::buildTabs(QWidget* parent)
{
    tabs_ = new ProductFormTabs(parent);
    connect(tabs_, &ProductFormTabs::edited, this, &ProductTemplateFormScreen::showState);
    connect(header_, &ProductTemplateHeader::edited, tabs_, &ProductFormTabs::showState);
    // The first page opens with the form; the others are made when their
    // tab is first shown.
    addTab(new GeneralInformationTab(context_));
    // The title function is given apart from the page's factory, so the tab can be labelled
    // without creating its page.
    tabs_->addLaterTab(&AttributesVariantsTab::titleIn, [this] { return new AttributesVariantsTab(context_); });
    tabs_->addLaterTab(&SalesTab::titleIn, [this] { return new SalesTab(context_); });
    tabs_->addLaterTab(&PurchaseTab::titleIn, [this] { return new PurchaseTab(context_); });
    tabs_->addLaterTab(&InventoryTab::titleIn, [this] { return new InventoryTab(context_); });
    tabs_->addLaterTab(&AccountingTab::titleIn, [this] { return new AccountingTab(context_); });
    return tabs_;
}

void ProductTemplateFormScreen::addTab(ProductFormTab* tab) { tabs_->addFormTab(tab); }

QList<ProductFormTab*> ProductTemplateFormScreen::formTabs() { return tabs_->formTabs(); }

QTabWidget* ProductTemplateFormScreen::tabWidget() const { return tabs_; }

// Runs once from the constructor and again on a language or direction change, so a fixed text
// added to the form's own widgets belongs here. The denial text depends on whether a template is
// being edited or created.
void ProductTemplateFormScreen::retranslate()
{
    denied_->setTexts(L::in(this).productTemplatesAccessDenied(),
                      state_.editing() ? L::in(this).youDoNotHavePermissionToEditProducts()
                                       : L::in(this).youDoNotHavePermissionToCreateProducts());
    save_->setText(L::in(this).productFormSave().toUpper());
    discard_->setText(L::in(this).discard());
    refresh_->setToolTip(L::in(this).refresh());
    header_->retranslate();
    tabs_->retranslate();
    actions_->retranslate();
    LeadingAlignment::apply(this);
}

QLabel* ProductTemplateFormScreen::deniedText() const { return denied_->text(); }

// Asks for the current user at each call instead of keeping the constructor's answer; with nobody
// signed in, the rights check gets a null pointer.
bool ProductTemplateFormScreen::accessDenied() const
{
    const std::optional<User> user = services_.users.currentUser();
    return !CatalogRights::mayUseProductForm(user ? &*user : nullptr, state_.editing());
}

void ProductTemplateFormScreen::updateAccess() { pages_->setCurrentWidget(accessDenied() ? denied_ : form_); }

// Leaves the tabs alone, as it runs on their own edited signal. Code that changes state_ from
// elsewhere has to refresh them itself, as landed() does.
void ProductTemplateFormScreen::showState()
{
    header_->showState();
    actions_->showState();
    updateButtons();
}

// Has to run after a change to the saving or loading marks, since the buttons do not follow state_
// by themselves. Refreshing needs a stored template and no product load under way.
void ProductTemplateFormScreen::updateButtons()
{
    save_->setEnabled(state_.canSave());
    refresh_->setEnabled(state_.savedId().has_value() && !state_.isLoading(Loader::product));
}

// Loading.

void ProductTemplateFormScreen::start(ProductTemplateFormLoads::Load load)
{
    using Landing = ProductTemplateFormLoads::Landing;
    // Marked before the read is handed over, so the isLoading() tests in refreshProductData() and
    // loadExistingVariants() see it on the very next click. A failed read is also turned into a
    // step on state_, so both ways end in landed().
    for (Loader l : load.loaders) state_.beginLoading(l);
    // A result that arrives after the screen has gone is never applied.
    AsyncRun::run(
        this, std::move(load.read), [this](const Landing& landing) { landed(landing(state_)); },
        [this, failed = std::move(load.failed)](const QString& error) { landed(failed(error)(state_)); });
}

// The load's step on state_ has already run when this is called; what remains is to show the
// result.
void ProductTemplateFormScreen::landed(const ProductTemplateFormLoads::Report& report)
{
    if (report.refreshError)
        SnackBar::showColored(this, L::in(this).errorRefreshing() + QLatin1Char(' ') + *report.refreshError,
                              kFormFailure);
    else if (report.refreshed)
        SnackBar::showColored(this, L::in(this).productDataRefreshed(), kSuccess, kRefreshedMs);
    tabs_->showState();
    showState();
    // Several loads can run at once, and the rest waits for the last of them. With three running,
    // the first two landings return here, and the third shows a load error, if there is one, and
    // emits loadingFinished(). A later refresh emits it again.
    if (state_.loading()) return;
    if (const std::optional<QString> error = state_.takeLoadErrorToShow())
        SnackBar::showColored(this, L::in(this).productNotLoadedCannotSave(*error), kFormFailure);
    Q_EMIT loadingFinished();
}

// Saving.

void ProductTemplateFormScreen::save()
{
    if (!state_.canSave()) return;
    // The right is asked now, not only when the form was drawn.
    const std::optional<User> user = services_.users.currentUser();
    if (!CatalogRights::mayUseProductForm(user ? &*user : nullptr, state_.editing())) {
        updateAccess();
        SnackBar::showColored(this, denied_->text()->text(), kFormFailure);
        return;
    }
    // Both checks run: the header's result is kept in named, and tabs_->validate() stands left of
    // the ||, so a missing name does not keep the tabs from being checked.
    const bool named = header_->validate();
    if (!tabs_->validate() || !named) return;

    // Built on the UI thread, so the worker gets a finished request and does not read state_ while
    // the form is in use.
    ProductTemplateSaver::Request request = state_.saveRequest(CatalogRights::mayViewCost(user ? &*user : nullptr));

    // Undone in finishSave(), which runs after a failure too, because the worker turns exceptions
    // into a result.
    state_.setSaving(true);
    updateButtons();
    Services s = services_;
    // A save still running when the screen goes finishes on its worker; its result is dropped.
    AsyncRun::run(
        this,
        [s, request = std::move(request)]() mutable -> SaveResult {
            SaveResult result;
            // A taken reference is caught ahead of the general handler, so that finishSave() can
            // name it in a message of its own.
            try {
                ProductTemplateSaver saver(s.store, s.legacy, s.images);
                result.outcome = saver.save(std::move(request));
            } catch (const ProductTemplateSaver::ReferenceTaken& e) {
                result.referenceTaken = e.reference();
            } catch (const std::exception& e) {
                result.error = PosError::messageOf(e);
            }
            return result;
        },
        [this](const SaveResult& result) { finishSave(result); });
}

void ProductTemplateFormScreen::finishSave(const SaveResult& result)
{
    state_.setSaving(false);
    updateButtons();
    if (result.referenceTaken) {
        SnackBar::showColored(this, AppLocalizations::in(this).productFormInternalRefExists(*result.referenceTaken),
                              kFormFailure);
        Q_EMIT saveFinished(false);
        return;
    }
    if (!result.outcome) {
        Log::error(QStringLiteral("Error saving product: ") + result.error);
        SnackBar::showColored(this, L::in(this).errorSavingProductTemplate(result.error), kFormFailure);
        Q_EMIT saveFinished(false);
        return;
    }
    const ProductTemplateSaver::Outcome& outcome = *result.outcome;
    // The message and the signals come before the steps below, while state_ still tells an update
    // from a new template and this form has not yet been replaced.
    showSavedMessage(outcome);
    Q_EMIT saved(outcome.templateId);
    Q_EMIT saveFinished(true);

    // An update stays in this form and reads the product again, so that it shows what is now
    // stored.
    if (state_.savedId()) {
        refreshProductData();
        return;
    }
    // A new template: the form of the stored one takes this form's place,
    // so that everything that needs a stored product works at once.
    try {
        // A failure from here on is only logged: the template is stored and success was reported,
        // so this form simply stays. It stays as well when there is no navigator.
        const ProductTemplate stored = ProductTemplate::fromMap(outcome.storedRow);
        if (Navigator* navigator = Navigator::of(this)) {
            auto* form = new ProductTemplateFormScreen(stored, services_);
            navigator->replaceTop(new OdooScaffold(
                [](const QObject* c) { return L::in(c).menuProducts(); },
                OdooScaffold::applicationOf(this, QString::fromLatin1(kApplicationId)), form, services_.frame()));
        }
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error reloading new product: ") + PosError::displayOf(e));
    }
}

void ProductTemplateFormScreen::showSavedMessage(const ProductTemplateSaver::Outcome& outcome)
{
    // A copy of a template (given without an id) was saved as a new one.
    const auto variants = static_cast<qint64>(state_.variants().size());
    QString text = state_.savedId() ? L::in(this).productTemplateUpdatedSuccessfully()
                                    : L::in(this).productTemplateSavedSuccessfully();
    if (variants > 0) text += QLatin1Char(' ') + L::in(this).withVariantsCount(variants);
    // Warnings come with a save that succeeded. They follow the success text line by line, so a
    // vendor error alone gives two lines in the warning colour.
    QStringList warnings;
    if (outcome.imageWarning) warnings << *outcome.imageWarning;
    if (outcome.vendorError) warnings << L::in(this).vendorsCouldNotBeSaved(*outcome.vendorError);
    if (warnings.isEmpty()) {
        SnackBar::showColored(this, text, kSuccess, kSavedMs);
        return;
    }
    warnings.prepend(text);
    SnackBar::showColored(this, warnings.join(QLatin1Char('\n')), kWarning);
}

// Refresh.

void ProductTemplateFormScreen::refreshProductData()
{
    const std::optional<long long> id = state_.savedId();
    // Without a stored id there is nothing to read, and a request during a product load is
    // dropped, so two reads of the product do not overlap.
    if (!id || state_.isLoading(Loader::product)) return;
    SnackBar::showColored(this, L::in(this).refreshingProductData(), CatalogLook::kBlue, kRefreshingMs);
    start(ProductTemplateFormLoads::refresh(sources_, *id));
    // Comes after start(), which sets the loading marks the buttons are set from.
    updateButtons();
}

void ProductTemplateFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}

void ProductTemplateFormScreen::showEvent(QShowEvent* event)
{
    // Rights may have changed while another page was on top.
    updateAccess();
    QWidget::showEvent(event);
}

// Tests the variants' mark and not the product's, so it can run beside a product refresh. A
// template that is not stored yet has no variants to read.
void ProductTemplateFormScreen::loadExistingVariants()
{
    const std::optional<long long> id = state_.savedId();
    if (!id || state_.isLoading(Loader::variants)) return;
    start(ProductTemplateFormLoads::storedVariants(sources_, *id));
    updateButtons();
}

// These forward to header_, which buildForm() creates.
QLineEdit* ProductTemplateFormScreen::nameField() const { return header_->nameField(); }
QLabel* ProductTemplateFormScreen::nameError() const { return header_->nameError(); }
QCheckBox* ProductTemplateFormScreen::canBeSoldBox() const { return header_->canBeSoldBox(); }
QCheckBox* ProductTemplateFormScreen::canBePurchasedBox() const { return header_->canBePurchasedBox(); }
ProductImageBox* ProductTemplateFormScreen::imageBox() const { return header_->imageBox(); }
