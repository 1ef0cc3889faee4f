#include "ui/catalog/product_variant_edit_screen.h"

#include "core/catalog/product_sync_service.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/database_service.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/users/user_service.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/catalog_rights.h"
#include "ui/catalog/flow_layout.h"
#include "ui/catalog/prefixed_line_edit.h"
#include "ui/catalog/product_form_widgets.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/catalog/product_variant_links.h"
#include "ui/catalog/variant_vendor_card.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

constexpr int kVariantMessageMs = 4000;

// A field's label above it and its check's message under it.
QLabel* variantFieldError(QWidget* parent)
{
    QLabel* error = ProductFormWidgets::label(parent, "error");
    error->hide();
    return error;
}

void addVariantField(QVBoxLayout* body, QWidget* parent, const QString& label, QWidget* field, QLabel* error = nullptr)
{
    QLabel* title = ProductFormWidgets::label(parent);
    title->setText(label);
    body->addWidget(title);
    body->addWidget(field);
    if (error) body->addWidget(error);
}

// A one-line italic note under a field.
QLabel* variantNote(QWidget* parent, const QString& text)
{
    QLabel* note = ProductFormWidgets::label(parent, "secondary");
    note->setText(text);
    QFont font = note->font();
    font.setItalic(true);
    note->setFont(font);
    return note;
}

QLineEdit* variantTextField(QWidget* parent, const char* objectName, const QString& hint, const QString& text)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setPlaceholderText(hint);
    field->setText(text);
    return field;
}

// A card of the form with its title.
ProductFormWidgets::Card titledCard(QWidget* form, const char* objectName, const QString& title)
{
    ProductFormWidgets::Card c = ProductFormWidgets::card(form);
    c.frame->setObjectName(QString::fromLatin1(objectName));
    c.title->setText(title);
    return c;
}

// The variant's attribute values, shown only (none without values).
QWidget* attributeValuesCard(QWidget* form, const ProductVariant& variant)
{
    if (!variant.attributeValues || variant.attributeValues->empty()) return nullptr;
    ProductFormWidgets::Card attributes = titledCard(form, "attributesCard", L::in(form).menuAttributes());
    auto* chips = new QWidget(attributes.frame);
    auto* flow = new FlowLayout(chips, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto& [attribute, value] : *variant.attributeValues)
        flow->addWidget(CatalogLook::badge(attribute + QStringLiteral(": ") + value, CatalogLook::kBlue, chips));
    attributes.body->addWidget(chips);
    attributes.body->addWidget(variantNote(attributes.frame, L::in(form).variantEditAttributesLocked()));
    return attributes.frame;
}

}  // namespace

ProductVariantEditScreen::ProductVariantEditScreen(ProductVariant variant, Services services,
                                                   std::optional<ProductFormSources> sources, QWidget* parent)
    : QWidget(parent),
      state_(std::move(variant)),
      services_(std::move(services)),
      sources_(sources ? std::move(*sources)
                       : ProductFormSources::standard(services_.form.store, services_.form.products,
                                                      services_.form.legacy, services_.form.settings))
{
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
    links_ = new ProductVariantLinks(
        state_, services_, sources_.suppliers, [this] { return name_->text(); }, this);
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
    scroll->setWidget(buildForm(scroll));
    column->addWidget(scroll, 1);

    for (const char* keys : {"Ctrl+S", "Alt+S"}) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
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
        if (Navigator* navigator = Navigator::of(this); navigator && navigator->depth() > 1) navigator->pop();
    });
    connect(refresh_, &QToolButton::clicked, this, &ProductVariantEditScreen::refreshVariantData);
    return bar.frame;
}

QWidget* ProductVariantEditScreen::buildForm(QWidget* parent)
{
    const ProductVariantEdit::Fields opened = ProductVariantEdit::fieldsOf(state_.variant());
    auto* form = new QWidget(parent);
    QWidget* basic = buildBasicCard(form, opened);
    QWidget* pricing = buildPricingCard(form, opened);
    QWidget* inventory = buildInventoryCard(form, opened);

    ProductFormWidgets::Card tracking = titledCard(form, "trackingCard", L::in(this).variantEditTracking());
    ProductFormWidgets::SwitchTile track = ProductFormWidgets::switchTile(tracking.frame, "expirationTrackingSwitch");
    trackTitle_ = track.title;
    track.subtitle->setText(L::in(this).variantEditTrackExpiry());
    expiration_ = track.toggle;
    expiration_->setChecked(opened.expirationTracking);
    tracking.body->addWidget(track.row);

    // Purchase: the template's vendors.
    vendorCard_ = new VariantVendorCard(sources_.suppliers, services_.currency, form);
    attributesCard_ = attributeValuesCard(form, state_.variant());

    using namespace LayoutBuilder;
    Column{basic, pricing, inventory, tracking.frame, vendorCard_, attributesCard_, Stretch{1}}
        .margins(16)
        .spacing(16)
        .attachTo(form);
    return form;
}

// A field's check: its message under it, hidden again as the field is edited.
QLabel* ProductVariantEditScreen::checkedError(QLineEdit* field, QWidget* host)
{
    QLabel* error = variantFieldError(host);
    errors_.emplace_back(field, error);
    connect(field, &QLineEdit::textEdited, error, &QLabel::hide);
    return error;
}

QWidget* ProductVariantEditScreen::buildBasicCard(QWidget* form, const ProductVariantEdit::Fields& opened)
{
    ProductFormWidgets::Card basic =
        titledCard(form, "basicInformationCard", L::in(this).variantEditBasicInformation());
    name_ = variantTextField(basic.frame, "variantNameField", L::in(this).variantEditNameHint(), opened.name);
    addVariantField(basic.body, basic.frame, L::in(this).variantEditName(), name_, checkedError(name_, basic.frame));
    minSalePrice_ = ProductFormWidgets::moneyField(basic.frame, "minSalePriceField");
    minSalePrice_->setPlaceholderText(L::in(this).variantEditMinSalePriceHint());
    minSalePrice_->setText(opened.minSalePrice);
    addVariantField(basic.body, basic.frame, L::in(this).productFormMinSalePrice(), minSalePrice_,
                    checkedError(minSalePrice_, basic.frame));
    defaultCode_ =
        variantTextField(basic.frame, "defaultCodeField", L::in(this).variantEditCodeHint(), opened.defaultCode);
    addVariantField(basic.body, basic.frame, L::in(this).productFormInternalReference(), defaultCode_);
    barcode_ = variantTextField(basic.frame, "barcodeField", L::in(this).variantEditBarcodeHint(), opened.barcode);
    addVariantField(basic.body, basic.frame, L::in(this).barcode(), barcode_);
    return basic.frame;
}

QWidget* ProductVariantEditScreen::buildPricingCard(QWidget* form, const ProductVariantEdit::Fields& opened)
{
    ProductFormWidgets::Card pricing = titledCard(form, "pricingCard", L::in(this).productFormPricing());
    listPrice_ = ProductFormWidgets::moneyField(pricing.frame, "listPriceField");
    listPrice_->setPlaceholderText(L::in(this).variantEditSalesPriceHint());
    listPrice_->setText(opened.listPrice);
    addVariantField(pricing.body, pricing.frame, L::in(this).variantEditSalesPrice(), listPrice_,
                    checkedError(listPrice_, pricing.frame));
    salesUnit_ = new QComboBox(pricing.frame);
    salesUnit_->setObjectName(QStringLiteral("salesUnitBox"));
    addVariantField(pricing.body, pricing.frame, L::in(this).variantEditSalesUnit(), salesUnit_);
    costItem_ = new QWidget(pricing.frame);
    auto* costColumn = new QVBoxLayout(costItem_);
    costColumn->setContentsMargins(0, 0, 0, 0);
    costColumn->setSpacing(8);
    cost_ = ProductFormWidgets::moneyField(costItem_, "costPriceField");
    cost_->setPlaceholderText(L::in(this).variantEditCostPriceHint());
    cost_->setText(opened.standardPrice);
    addVariantField(costColumn, costItem_, L::in(this).productFormCostPrice(), cost_, checkedError(cost_, costItem_));
    costNote_ = variantNote(costItem_, QString());
    costNote_->setObjectName(QStringLiteral("costNote"));
    costColumn->addWidget(costNote_);
    pricing.body->addWidget(costItem_);
    costUnit_ = new QComboBox(pricing.frame);
    costUnit_->setObjectName(QStringLiteral("costUnitBox"));
    addVariantField(pricing.body, pricing.frame, L::in(this).variantEditCostUnit(), costUnit_);
    for (QComboBox* box : {salesUnit_, costUnit_}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
    }
    connect(salesUnit_, &QComboBox::activated, this,
            [this](int index) { state_.chooseSalesUnit(salesUnit_->itemData(index).toLongLong()); });
    connect(costUnit_, &QComboBox::activated, this,
            [this](int index) { state_.chooseCostUnit(costUnit_->itemData(index).toLongLong()); });
    return pricing.frame;
}

QWidget* ProductVariantEditScreen::buildInventoryCard(QWidget* form, const ProductVariantEdit::Fields& opened)
{
    ProductFormWidgets::Card inventory = titledCard(form, "inventoryCard", L::in(this).menuInventory());
    minQty_ = ProductFormWidgets::numberField(inventory.frame, "minQtyField");
    minQty_->setPlaceholderText(L::in(this).variantEditMinQtyHint());
    minQty_->setText(opened.minQty);
    addVariantField(inventory.body, inventory.frame, L::in(this).dashboardMinQty(), minQty_,
                    checkedError(minQty_, inventory.frame));
    auto* onHandRow = new QWidget(inventory.frame);
    auto* onHandLayout = new QHBoxLayout(onHandRow);
    onHandLayout->setContentsMargins(0, 0, 0, 0);
    onHand_ = variantTextField(onHandRow, "onHandField", L::in(this).variantEditOnHandHint(),
                               ProductVariantEdit::storedNumberText(Json(state_.variant().qtyAvailable)));
    onHand_->setReadOnly(true);
    onHand_->setEnabled(false);
    QLabel* units = ProductFormWidgets::label(onHandRow, "secondary");
    units->setText(QStringLiteral("units"));
    onHandLayout->addWidget(onHand_, 1);
    onHandLayout->addWidget(units);
    addVariantField(inventory.body, inventory.frame, L::in(this).onHandQuantity(), onHandRow);
    inventory.body->addWidget(
        variantNote(inventory.frame, QStringLiteral("Use \"Update Quantity\" button above to adjust stock")));
    return inventory.frame;
}

void ProductVariantEditScreen::retranslate()
{
    save_->setText(L::in(this).paymentMethodFormSave());
    discard_->setText(L::in(this).discard());
    refresh_->setToolTip(L::in(this).refresh());
    links_->retranslate();
    trackTitle_->setText(L::in(this).trackExpirationDate());
    const QString symbol = services_.currency.symbol();
    for (PrefixedLineEdit* money : {minSalePrice_, listPrice_, cost_})
        money->setPrefix(symbol.isEmpty() ? QString() : symbol + QLatin1Char(' '));
    links_->showOffered();
    links_->showBanners();
    showCost();
    LeadingAlignment::apply(this);
}

void ProductVariantEditScreen::showUnits()
{
    for (auto [box, choice] : {std::pair{salesUnit_, state_.salesUnits()}, std::pair{costUnit_, state_.costUnits()}}) {
        box->clear();
        for (const auto& [id, name] : choice.units) box->addItem(name, QVariant::fromValue(id));
        box->setCurrentIndex(choice.current);
    }
}

void ProductVariantEditScreen::showCost()
{
    costItem_->setVisible(mayViewCost());
    cost_->setEnabled(!state_.hasRecipe());
    QFont font = cost_->font();
    font.setBold(state_.hasRecipe());
    cost_->setFont(font);
    costNote_->setText(state_.hasRecipe() ? L::in(this).productFormCostCalculated()
                                          : L::in(this).productFormEnterManuallyNoRecipe());
}

void ProductVariantEditScreen::updateButtons()
{
    save_->setVisible(!state_.saving());
    saveSpinner_->setVisible(state_.saving());
    save_->setEnabled(state_.vendorsLoaded());
}

bool ProductVariantEditScreen::mayViewCost() const
{
    const std::optional<User> user = services_.form.users.currentUser();
    return CatalogRights::mayViewCost(user ? &*user : nullptr);
}

QLineEdit* ProductVariantEditScreen::minSalePriceField() const { return minSalePrice_; }
QLineEdit* ProductVariantEditScreen::listPriceField() const { return listPrice_; }
QLineEdit* ProductVariantEditScreen::costField() const { return cost_; }

QLabel* ProductVariantEditScreen::errorOf(QLineEdit* field) const
{
    for (const auto& [f, error] : errors_)
        if (f == field) return error;
    return nullptr;
}

ProductVariantEdit::Fields ProductVariantEditScreen::fields() const
{
    ProductVariantEdit::Fields f;
    f.name = name_->text();
    f.defaultCode = defaultCode_->text();
    f.barcode = barcode_->text();
    f.listPrice = listPrice_->text();
    f.standardPrice = cost_->text();
    f.minSalePrice = minSalePrice_->text();
    f.minQty = minQty_->text();
    f.uomId = state_.salesUnitId();
    f.uomPoId = state_.costUnitId();
    f.expirationTracking = expiration_->isChecked();
    return f;
}

// Loading.

template <typename T>
void ProductVariantEditScreen::load(std::function<T()> work, std::function<void(const T&)> done,
                                    std::function<void(const QString&)> failed)
{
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
    if (!state_.variant().id || !sources_.variantHasRecipe) {
        state_.setHasRecipe(false);
        showCost();
        return;
    }
    load<bool>([id = *state_.variant().id, check = sources_.variantHasRecipe] { return check(id); },
               [this](const bool& has) {
                   state_.setHasRecipe(has);
                   showCost();
               },
               [this](const QString& error) {
                   Log::error(QStringLiteral("Error checking for recipe: ") + PosError::displayOfMessage(error));
                   state_.setHasRecipe(false);
                   showCost();
               });
}

void ProductVariantEditScreen::loadUoms()
{
    load<std::vector<Json>>(
        sources_.units,
        [this](const std::vector<Json>& rows) {
            state_.applyUnits(rows);
            showUnits();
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
            state_.applyParentRow(row);
            links_->showBanners();
        },
        [](const QString& error) {
            Log::error(QStringLiteral("Error loading parent template: ") + PosError::displayOfMessage(error));
        });
}

void ProductVariantEditScreen::loadVendors()
{
    if (!state_.needsVendors()) {
        updateButtons();
        return;
    }
    load<std::vector<Json>>(
        [id = state_.variant().productTmplId, vendors = sources_.vendors] { return vendors(id); },
        [this](const std::vector<Json>& rows) {
            vendorCard_->setVendors(rows);
            state_.setVendorsLoaded();
            updateButtons();
        },
        [this](const QString& error) {
            Log::error(QStringLiteral("Error loading vendors: ") + PosError::displayOfMessage(error));
            // A list that was never read is not written back: no save until it is.
            if (!state_.vendorsLoaded()) vendorCard_->setLoadError(error);
        });
}

void ProductVariantEditScreen::refreshVariantData()
{
    if (!state_.variant().id || !sources_.variantRow) return;
    load<std::optional<Json>>(
        [id = *state_.variant().id, row = sources_.variantRow] { return row(id); },
        [this](const std::optional<Json>& row) {
            if (!row) return;
            cost_->setText(ProductVariantEdit::storedNumberText(JsonFields::valueOf(*row, "standard_price")));
            onHand_->setText(ProductVariantEdit::storedNumberText(JsonFields::valueOf(*row, "qty_available")));
            checkForRecipe();
        },
        [](const QString& error) {
            Log::error(QStringLiteral("Error refreshing variant: ") + PosError::displayOfMessage(error));
        });
}

void ProductVariantEditScreen::reloadAfterPage()
{
    loadParentTemplate();
    refreshVariantData();
    // The template form and the sibling variants share the vendor list; what
    // the user changed here is kept until it is saved.
    if (!vendorCard_->edited()) loadVendors();
    links_->showOffered();
}

// Saving.

void ProductVariantEditScreen::showErrors(const ProductVariantEdit::Errors& errors)
{
    const std::pair<QLineEdit*, const QString*> messages[] = {{name_, &errors.name},
                                                              {minSalePrice_, &errors.minSalePrice},
                                                              {listPrice_, &errors.listPrice},
                                                              {cost_, &errors.standardPrice},
                                                              {minQty_, &errors.minQty}};
    for (const auto& [field, message] : messages) {
        QLabel* error = errorOf(field);
        error->setText(*message);
        error->setVisible(!message->isEmpty());
    }
}

void ProductVariantEditScreen::saveVariant()
{
    if (!state_.canSave()) return;
    // The right is asked now, not only when the screen was opened.
    const std::optional<User> user = services_.form.users.currentUser();
    if (!CatalogRights::mayUseProductForm(user ? &*user : nullptr, true)) {
        SnackBar::showColored(this, L::in(this).youDoNotHavePermissionToEditProducts(), CatalogLook::kRed,
                              kVariantMessageMs);
        return;
    }
    const ProductVariantEditState::SavePlan plan =
        state_.planSave(fields(), CatalogRights::mayViewCost(user ? &*user : nullptr));
    showErrors(plan.errors);
    if (plan.errors.any()) return;

    state_.setSaving(true);
    updateButtons();
    const Json changes = plan.changes;
    AsyncRun::run(
        this,
        [products = &services_.form.products, legacy = &services_.form.legacy, variant = state_.variant(), changes,
         vendors = vendorCard_->vendors()] {
            return ProductVariantEdit::save(*products, *legacy, variant, changes, vendors);
        },
        [this](const ProductVariantEdit::SaveResult& result) {
            state_.setSaving(false);
            updateButtons();
            if (result.vendorError.isEmpty()) {
                SnackBar::showColored(this, L::in(this).variantEditUpdated(), CatalogLook::kGreen, kVariantMessageMs);
                loadVendors();
            } else {
                // The variant is stored; its vendor list is not, and the user must know.
                Log::error(QStringLiteral("Error saving vendors: ") + PosError::displayOfMessage(result.vendorError));
                SnackBar::showColored(this, L::in(this).variantEditVendorsNotSaved(result.vendorError),
                                      CatalogLook::kOrange);
            }
            refreshVariantData();
            Q_EMIT saveFinished(true);
        },
        [this](const QString& message) {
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
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}

QPushButton* ProductVariantEditScreen::productBanner() const { return links_->productBanner(); }
QPushButton* ProductVariantEditScreen::variantsBanner() const { return links_->variantsBanner(); }
QPushButton* ProductVariantEditScreen::updateQuantityButton() const { return links_->updateQuantityButton(); }
QPushButton* ProductVariantEditScreen::replenishButton() const { return links_->replenishButton(); }
QPushButton* ProductVariantEditScreen::printLabelsButton() const { return links_->printLabelsButton(); }
QPushButton* ProductVariantEditScreen::addIngredientButton() const { return links_->addIngredientButton(); }
