/*
 * Runs the editing of one stored product variant as a page: it joins the links, the action bar and
 * the field cards, and moves data between them, the shared edit state and the data sources. Reads
 * go through one template, load, which marks the state as loading, hands over the result and then
 * emits loaded. A save checks the state and the user's right, lets the state turn the typed texts
 * into errors or changes, writes on a worker and then reads the stored figures again. The widgets
 * must exist before a load or a retranslation starts, since both reach straight into them.
 */
#include "ui/catalog/product_variant_edit_screen.h"

#include "core/catalog/product_sync_service.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/database_service.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/users/user_service.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/catalog_rights.h"
#include "ui/catalog/product_form_widgets.h"
#include "ui/catalog/product_variant_fields.h"
#include "ui/catalog/product_variant_links.h"
#include "ui/catalog/variant_vendor_card.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// Used for the notices on a missing right, a stored variant and a failed save: 4 seconds. The
// notice on unsaved vendors passes no time and takes the default of showColored.
constexpr int kVariantMessageMs = 4000;

}  // namespace

// Without given sources, the standard ones are made from services_, so services_ must stay
// declared before sources_ in the class: members are initialized in the order of their
// declaration, not of this list.
ProductVariantEditScreen::ProductVariantEditScreen(ProductVariant variant, Services services,
                                                   std::optional<ProductFormSources> sources, QWidget* parent)
    : QWidget(parent),
      state_(std::move(variant)),
      services_(std::move(services)),
      sources_(sources ? std::move(*sources)
                       : ProductFormSources::standard(services_.form.store, services_.form.products,
                                                      services_.form.legacy, services_.form.settings))
{
    // The order matters: build creates the widgets, retranslate and updateButtons fill and switch
    // them, and the four loads come last because their callbacks, and the early exits of
    // checkForRecipe and loadVendors, use those widgets.
    build();
    retranslate();
    updateButtons();
    checkForRecipe();
    loadUoms();
    loadParentTemplate();
    loadVendors();
}

ProductVariantEditScreen::~ProductVariantEditScreen() = default;

// Building.

void ProductVariantEditScreen::build()
{
    // The links are built before fields_ exists, so they get a function that looks up the name
    // field when called. It must not be called until fields_ is set further down; in return it
    // gives the name as typed at that moment, not the stored one.
    links_ = new ProductVariantLinks(
        state_, services_, sources_.suppliers, [this] { return fields_->nameField()->text(); }, this);
    connect(links_, &ProductVariantLinks::pageClosed, this, [this] {
        if (isVisible()) reloadAfterPage();
    });
    CatalogLook::followTheme(this, QStringLiteral("productVariantEdit"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(links_->buildBanners(this));
    column->addWidget(buildActionBar(this));
    column->addWidget(links_->buildButtonRow(this));
    auto* scroll = new QScrollArea(this);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fields share this screen's state_ by reference: a unit chosen there is at once what the
    // next save reads here.
    fields_ = new ProductVariantFields(state_, sources_.suppliers, services_.currency, scroll);
    scroll->setWidget(fields_);
    column->addWidget(scroll, 1);

    for (const char* keys : {"Ctrl+S", "Alt+S"}) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
        // The shortcuts work while the focus is on this screen or on a widget inside it, so a
        // press on another page of the same window does not save this variant. They call
        // saveVariant directly, whatever the Save button shows.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &ProductVariantEditScreen::saveVariant);
    }
}

QWidget* ProductVariantEditScreen::buildActionBar(QWidget* parent)
{
    const ProductFormWidgets::ActionBar bar = ProductFormWidgets::actionBar(parent);
    save_ = bar.save;
    discard_ = bar.discard;
    refresh_ = bar.refresh;
    // In the Save button's place while a save runs.
    saveSpinner_ = new BusyRing(CatalogLook::kBlue, 20, bar.frame);
    saveSpinner_->setObjectName(QStringLiteral("saveSpinner"));
    saveSpinner_->hide();
    bar.row->insertWidget(1, saveSpinner_);
    connect(save_, &QPushButton::clicked, this, &ProductVariantEditScreen::saveVariant);
    connect(discard_, &QPushButton::clicked, this, [this] {
        // Leaves without writing. The page at the bottom of the navigator is not popped, and
        // outside a navigator the button does nothing.
        if (Navigator* navigator = Navigator::of(this); navigator && navigator->depth() > 1) navigator->pop();
    });
    connect(refresh_, &QToolButton::clicked, this, &ProductVariantEditScreen::refreshVariantData);
    return bar.frame;
}

void ProductVariantEditScreen::retranslate()
{
    // Runs at construction and again on each language or direction change. It dereferences the
    // buttons, links_ and fields_, so it can't be called before build has finished.
    save_->setText(L::in(this).paymentMethodFormSave());
    discard_->setText(L::in(this).discard());
    refresh_->setToolTip(L::in(this).refresh());
    links_->retranslate();
    fields_->retranslate(services_.currency.symbol());
    links_->showOffered();
    links_->showBanners();
    // The cost note is a translated text that showCost picks, so it has to be set again here along
    // with the field's visibility.
    fields_->showCost(mayViewCost());
    LeadingAlignment::apply(this);
}

void ProductVariantEditScreen::updateButtons()
{
    // Nothing here watches the state, so this must be called after each change of the saving or
    // vendors-loaded flag. Save and the ring swap places, and Save stays disabled until the vendor
    // list is there.
    save_->setVisible(!state_.saving());
    saveSpinner_->setVisible(state_.saving());
    save_->setEnabled(state_.vendorsLoaded());
}

bool ProductVariantEditScreen::mayViewCost() const
{
    // Asked anew on each call, so a change of user counts the next time the cost is shown. Without
    // a current user the rights check gets a null pointer; otherwise the pointer leads into the
    // local copy and holds just for this call.
    const std::optional<User> user = services_.form.users.currentUser();
    return CatalogRights::mayViewCost(user ? &*user : nullptr);
}

// Loading.

template <typename T>
void ProductVariantEditScreen::load(std::function<T()> work, std::function<void(const T&)> done,
                                    std::function<void(const QString&)> failed)
{
    // Each beginLoad is matched by one finishLoad, on success or on failure. The mark is cleared
    // before the callback runs, and loaded is emitted after it, so a listener finds the result
    // already applied. A callback may start another load, as the refresh does with the recipe
    // check; then loaded goes out while that one is still running.
    state_.beginLoad();
    // What finishes after the screen has gone is dropped.
    AsyncRun::run(
        this, std::move(work),
        [this, done](const T& value) {
            state_.finishLoad();
            done(value);
            Q_EMIT loaded();
        },
        [this, failed](const QString& message) {
            state_.finishLoad();
            failed(message);
            Q_EMIT loaded();
        });
}

void ProductVariantEditScreen::checkForRecipe()
{
    // With no stored id or no way to ask, the answer is settled at once as no recipe. No load is
    // started, so loaded is not emitted either.
    if (!state_.variant().id || !sources_.variantHasRecipe) {
        state_.setHasRecipe(false);
        fields_->showCost(mayViewCost());
        return;
    }
    // The worker gets its own copies of the id and the function and does not touch the screen; the
    // two callbacks do that. The other loads follow the same pattern.
    load<bool>([id = *state_.variant().id, check = sources_.variantHasRecipe] { return check(id); },
               [this](const bool& has) {
                   state_.setHasRecipe(has);
                   fields_->showCost(mayViewCost());
               },
               [this](const QString& error) {
                   // A failed check counts as no recipe, which leaves the cost field open for
                   // typing.
                   Log::error(QStringLiteral("Error checking for recipe: ") + PosError::displayOfMessage(error));
                   state_.setHasRecipe(false);
                   fields_->showCost(mayViewCost());
               });
}

void ProductVariantEditScreen::loadUoms()
{
    load<std::vector<Json>>(
        sources_.units,
        [this](const std::vector<Json>& rows) {
            // The state takes the rows first, because showUnits fills the boxes from the state. If
            // the read fails, the boxes stay as they are, and the unit ids a save uses still come
            // from the state.
            state_.applyUnits(rows);
            fields_->showUnits();
        },
        [](const QString& error) {
            Log::error(QStringLiteral("Error loading UOMs: ") + PosError::displayOfMessage(error));
        });
}

void ProductVariantEditScreen::loadParentTemplate()
{
    // The template by its id: only for the banners and the links.
    load<std::optional<Json>>(
        [id = state_.variant().productTmplId, row = sources_.productRow] { return row(id); },
        [this](const std::optional<Json>& row) {
            // A template that was not found arrives as an empty optional and is passed on as such,
            // so the banners are redrawn in that case too.
            state_.applyParentRow(row);
            links_->showBanners();
        },
        [](const QString& error) {
            Log::error(QStringLiteral("Error loading parent template: ") + PosError::displayOfMessage(error));
        });
}

void ProductVariantEditScreen::loadVendors()
{
    // When the state asks for no vendor list, nothing is read, but the buttons are still brought
    // up to date.
    if (!state_.needsVendors()) {
        updateButtons();
        return;
    }
    load<std::vector<Json>>(
        [id = state_.variant().productTmplId, vendors = sources_.vendors] { return vendors(id); },
        [this](const std::vector<Json>& rows) {
            // The card is filled before the flag is set and Save is enabled, because a save sends
            // whatever list the card holds.
            fields_->vendorCard()->setVendors(rows);
            state_.setVendorsLoaded();
            updateButtons();
        },
        [this](const QString& error) {
            // After an earlier successful read, a failed one is just logged: the card keeps its
            // list and Save its state.
            Log::error(QStringLiteral("Error loading vendors: ") + PosError::displayOfMessage(error));
            // A list that was never read is not written back: no save until it is.
            if (!state_.vendorsLoaded()) fields_->vendorCard()->setLoadError(error);
        });
}

void ProductVariantEditScreen::refreshVariantData()
{
    // A variant without an id has no stored row to read again.
    if (!state_.variant().id || !sources_.variantRow) return;
    load<std::optional<Json>>(
        [id = *state_.variant().id, row = sources_.variantRow] { return row(id); },
        [this](const std::optional<Json>& row) {
            // If the row is gone, the figures on screen stay and the recipe is not checked again.
            if (!row) return;
            // Sets the cost and on-hand texts to the stored values; the other fields keep what was
            // typed. The recipe check then decides anew whether the cost can be typed.
            fields_->showStored(*row);
            checkForRecipe();
        },
        [](const QString& error) {
            Log::error(QStringLiteral("Error refreshing variant: ") + PosError::displayOfMessage(error));
        });
}

void ProductVariantEditScreen::reloadAfterPage()
{
    // These reads do not wait for one another; each shows its own part when it ends.
    loadParentTemplate();
    refreshVariantData();
    // The template form and the sibling variants share the vendor list; what
    // the user changed here is kept until it is saved.
    if (!fields_->vendorCard()->edited()) loadVendors();
    links_->showOffered();
}

// Saving.

void ProductVariantEditScreen::saveVariant()
{
    // Needed here as well as on the button, since the shortcuts reach this method while Save is
    // hidden or disabled.
    if (!state_.canSave()) return;
    // The right is asked now, not only when the screen was opened.
    const std::optional<User> user = services_.form.users.currentUser();
    if (!CatalogRights::mayUseProductForm(user ? &*user : nullptr, true)) {
        SnackBar::showColored(this, L::in(this).youDoNotHavePermissionToEditProducts(), CatalogLook::kRed,
                              kVariantMessageMs);
        return;
    }
    // The plan also takes the right to see the cost, because the typed fields contain the cost
    // text even while that field is hidden.
    const ProductVariantEditState::SavePlan plan =
        state_.planSave(fields_->typed(), CatalogRights::mayViewCost(user ? &*user : nullptr));
    // Called even when there are no errors, so that messages from an earlier attempt disappear.
    fields_->showErrors(plan.errors);
    if (plan.errors.any()) return;

    state_.setSaving(true);
    updateButtons();
    const Json changes = plan.changes;
    // The variant, the changes and the vendors are copied before the worker starts, so typing
    // during the save does not alter what is written. The two services go in as pointers and must
    // live until the work has ended.
    AsyncRun::run(
        this,
        [products = &services_.form.products, legacy = &services_.form.legacy, variant = state_.variant(), changes,
         vendors = fields_->vendorCard()->vendors()] {
            return ProductVariantEdit::save(*products, *legacy, variant, changes, vendors);
        },
        [this](const ProductVariantEdit::SaveResult& result) {
            state_.setSaving(false);
            updateButtons();
            // Success of the variant and of its vendors is reported separately. With an empty
            // vendorError the vendor list is read again; with a text such as "timeout" it is not,
            // so the user's entries stay in the card. Both cases end with saveFinished(true),
            // because the variant itself was stored.
            if (result.vendorError.isEmpty()) {
                SnackBar::showColored(this, L::in(this).variantEditUpdated(), CatalogLook::kGreen, kVariantMessageMs);
                loadVendors();
            } else {
                // The variant is stored; its vendor list is not, and the user must know.
                Log::error(QStringLiteral("Error saving vendors: ") + PosError::displayOfMessage(result.vendorError));
                SnackBar::showColored(this, L::in(this).variantEditVendorsNotSaved(result.vendorError),
                                      CatalogLook::kOrange);
            }
            // The refresh is started here but not awaited: saveFinished does not mean that the
            // figures are up to date.
            refreshVariantData();
            Q_EMIT saveFinished(true);
        },
        [this](const QString& message) {
            // Nothing is read again after a failure, so the typed values remain for another try.
            state_.setSaving(false);
            updateButtons();
            SnackBar::showColored(this, L::in(this).variantEditUpdateFailed(message), CatalogLook::kRed,
                                  kVariantMessageMs);
            Q_EMIT saveFinished(false);
        });
}

// The links.

void ProductVariantEditScreen::changeEvent(QEvent* event)
{
    // A direction change needs the full pass as well, since retranslate ends by applying the
    // leading alignment.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}

QPushButton* ProductVariantEditScreen::productBanner() const { return links_->productBanner(); }
QPushButton* ProductVariantEditScreen::variantsBanner() const { return links_->variantsBanner(); }
QPushButton* ProductVariantEditScreen::updateQuantityButton() const { return links_->updateQuantityButton(); }
QPushButton* ProductVariantEditScreen::replenishButton() const { return links_->replenishButton(); }
QPushButton* ProductVariantEditScreen::printLabelsButton() const { return links_->printLabelsButton(); }
QPushButton* ProductVariantEditScreen::addIngredientButton() const { return links_->addIngredientButton(); }

ProductVariantEdit::Fields ProductVariantEditScreen::fields() const { return fields_->typed(); }
// Null for a field without a check, such as the internal reference or the barcode.
QLabel* ProductVariantEditScreen::errorOf(QLineEdit* field) const { return fields_->errorOf(field); }
QLineEdit* ProductVariantEditScreen::nameField() const { return fields_->nameField(); }
QLineEdit* ProductVariantEditScreen::minSalePriceField() const { return fields_->minSalePriceField(); }
QLineEdit* ProductVariantEditScreen::defaultCodeField() const { return fields_->defaultCodeField(); }
QLineEdit* ProductVariantEditScreen::barcodeField() const { return fields_->barcodeField(); }
QLineEdit* ProductVariantEditScreen::listPriceField() const { return fields_->listPriceField(); }
QLineEdit* ProductVariantEditScreen::costField() const { return fields_->costField(); }
QLineEdit* ProductVariantEditScreen::minQtyField() const { return fields_->minQtyField(); }
QLineEdit* ProductVariantEditScreen::onHandField() const { return fields_->onHandField(); }
QComboBox* ProductVariantEditScreen::salesUnitBox() const { return fields_->salesUnitBox(); }
QComboBox* ProductVariantEditScreen::costUnitBox() const { return fields_->costUnitBox(); }
QCheckBox* ProductVariantEditScreen::expirationSwitch() const { return fields_->expirationSwitch(); }
QLabel* ProductVariantEditScreen::costNote() const { return fields_->costNote(); }
QWidget* ProductVariantEditScreen::costItem() const { return fields_->costItem(); }
// Null when the variant has no attribute values, so callers must test it.
QWidget* ProductVariantEditScreen::attributesCard() const { return fields_->attributesCard(); }
VariantVendorCard* ProductVariantEditScreen::vendorCard() const { return fields_->vendorCard(); }
