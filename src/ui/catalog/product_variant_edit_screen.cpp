#include "ui/catalog/product_variant_edit_screen.h"

#include "core/catalog/product_sync_service.h"
#include "core/catalog/replenishment_draft.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/database_service.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/purchasing/purchase_order_service.h"
#include "core/settings/currency_format.h"
#include "core/users/user_service.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/catalog_rights.h"
#include "ui/catalog/flow_layout.h"
#include "ui/catalog/prefixed_line_edit.h"
#include "ui/catalog/product_action_row.h"
#include "ui/catalog/product_form_widgets.h"
#include "ui/catalog/product_screens.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/catalog/variant_vendor_card.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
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
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

constexpr int kVariantMessageMs = 4000;
const QColor kVariantsPurple(0xFF9C27B0);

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

// A tappable line with a tinted background: an icon, an underlined text and a trailing arrow.
QPushButton* variantBanner(QWidget* parent, const char* objectName, const char* icon, const QColor& color)
{
    auto* banner = new QPushButton(parent);
    banner->setObjectName(QString::fromLatin1(objectName));
    banner->setCursor(Qt::PointingHandCursor);
    banner->setIcon(MaterialIcons::icon(QString::fromLatin1(icon), 18, color));
    banner->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                         " border-radius: 6px; padding: 8px 12px; text-align: left;"
                                         " text-decoration: underline; }")
                              .arg(CatalogLook::css(color, 0.10), color.name(), CatalogLook::css(color, 0.35)));
    banner->hide();
    return banner;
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
    CatalogLook::followTheme(this, QStringLiteral("productVariantEdit"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildBanners(this));
    column->addWidget(buildActionBar(this));
    column->addWidget(buildButtonRow(this));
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

QWidget* ProductVariantEditScreen::buildBanners(QWidget* parent)
{
    auto* host = new QWidget(parent);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(16, 8, 16, 0);
    layout->setSpacing(6);
    productBanner_ = variantBanner(host, "productBanner", "inventory_2", CatalogLook::kBlue);
    variantsBanner_ = variantBanner(host, "variantsBanner", "list", kVariantsPurple);
    layout->addWidget(productBanner_);
    layout->addWidget(variantsBanner_);
    connect(productBanner_, &QPushButton::clicked, this, &ProductVariantEditScreen::navigateToParentTemplate);
    connect(variantsBanner_, &QPushButton::clicked, this, &ProductVariantEditScreen::openVariantList);
    return host;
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

QWidget* ProductVariantEditScreen::buildButtonRow(QWidget* parent)
{
    buttonRow_ = new ProductActionRow(parent);
    buttonRow_->setObjectName(QStringLiteral("variantButtonRow"));
    // Light grey under the white action bar.
    buttonRow_->widget()->setObjectName(QStringLiteral("variantButtonRowHost"));
    buttonRow_->widget()->setStyleSheet(QStringLiteral("QWidget#variantButtonRowHost { background: %1; }")
                                            .arg(CatalogLook::css(CatalogLook::kGrey, 0.12)));
    const auto action = [this](const char* name, const char* icon, const char* screen,
                               void (ProductVariantEditScreen::*slot)()) {
        QPushButton* button = buttonRow_->add(name, icon, screen);
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };
    updateQuantity_ = action("updateQuantityButton", "inventory", ProductScreens::kStockAdjustment,
                             &ProductVariantEditScreen::navigateToStockAdjustment);
    replenish_ = action("replenishButton", "shopping_cart", ProductScreens::kVendorBill,
                        &ProductVariantEditScreen::replenishVariant);
    printLabels_ =
        action("printLabelsButton", "print", ProductScreens::kLabelPreview, &ProductVariantEditScreen::printLabels);
    addIngredient_ = action("addIngredientButton", "restaurant_menu", ProductScreens::kRecipes,
                            &ProductVariantEditScreen::navigateToRecipes);
    return buttonRow_;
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
    updateQuantity_->setText(L::in(this).productFormUpdateQuantity());
    replenish_->setText(L::in(this).productFormReplenish());
    printLabels_->setText(L::in(this).productFormPrintLabels());
    addIngredient_->setText(L::in(this).productFormAddIngredient());
    trackTitle_->setText(L::in(this).trackExpirationDate());
    const QString symbol = services_.currency.symbol();
    for (PrefixedLineEdit* money : {minSalePrice_, listPrice_, cost_})
        money->setPrefix(symbol.isEmpty() ? QString() : symbol + QLatin1Char(' '));
    showActions();
    showBanners();
    showCost();
    LeadingAlignment::apply(this);
}

void ProductVariantEditScreen::showActions() { buttonRow_->showOffered(); }

void ProductVariantEditScreen::showBanners()
{
    productBanner_->setVisible(state_.parentTemplate().has_value());
    variantsBanner_->setVisible(state_.parentTemplate().has_value());
    if (!state_.parentTemplate()) return;
    // The small arrow points forward in the reading direction.
    const QString arrow = layoutDirection() == Qt::RightToLeft ? QStringLiteral("  ←") : QStringLiteral("  →");
    productBanner_->setText(L::in(this).variantEditProductBanner(state_.parentTemplate()->name) + arrow);
    variantsBanner_->setText(L::in(this).variantEditVariantsBanner(state_.parentTemplate()->name) + arrow);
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
            showBanners();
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
    showActions();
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

void ProductVariantEditScreen::pushPage(QWidget* screen, MenuItem::TitleBuilder title, bool framed)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator || !screen) {
        delete screen;
        return;
    }
    QWidget* page = framed ? new OdooScaffold(std::move(title),
                                              OdooScaffold::applicationOf(
                                                  this, QString::fromLatin1(ProductTemplateFormScreen::kApplicationId)),
                                              screen, services_.form.frame())
                           : screen;
    // What the page changed shows once it has gone, while this screen is
    // shown again (not when the whole navigator goes, with the services).
    connect(page, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) reloadAfterPage();
        });
    });
    navigator->push(page);
}

void ProductVariantEditScreen::openProductScreen(const char* name, MenuItem::TitleBuilder title,
                                                 std::optional<Json> draftBill, Json initialLine, bool framed)
{
    const ProductScreens::Builder builder = ProductScreens::builderFor(QString::fromLatin1(name));
    if (!builder) return;
    ProductScreens::Request request;
    request.product = state_.parentTemplate();
    request.templateId = state_.variant().productTmplId;
    request.productName = name_->text();
    request.draftBill = std::move(draftBill);
    request.initialLine = std::move(initialLine);
    request.variantId = state_.variant().id;
    request.variant = state_.variant();
    pushPage(builder(request), std::move(title), framed);
}

void ProductVariantEditScreen::navigateToParentTemplate()
{
    if (!state_.parentTemplate()) return;
    pushPage(new ProductTemplateFormScreen(*state_.parentTemplate(), services_.form),
             [name = state_.parentTemplate()->name](const QObject*) { return name; });
}

void ProductVariantEditScreen::openVariantList()
{
    if (!state_.parentTemplate()) return;
    pushPage(
        new ProductVariantListScreen(state_.variant().productTmplId, services_),
        [name = state_.parentTemplate()->name](const QObject* at) { return L::in(at).variantEditListTitle(name); });
}

void ProductVariantEditScreen::navigateToStockAdjustment()
{
    openProductScreen(ProductScreens::kStockAdjustment,
                      [](const QObject* c) { return L::in(c).menuStockAdjustment(); });
}

void ProductVariantEditScreen::navigateToRecipes()
{
    openProductScreen(ProductScreens::kRecipes, [](const QObject* c) { return L::in(c).menuRecipes(); });
}

void ProductVariantEditScreen::printLabels()
{
    if (!state_.variant().barcode || state_.variant().barcode->isEmpty()) {
        SnackBar::showColored(this, L::in(this).productMustHaveBarcodeToPrintLabels(), CatalogLook::kOrange,
                              kVariantMessageMs);
        return;
    }
    openProductScreen(ProductScreens::kLabelPreview, {}, std::nullopt, Json(), false);
}

void ProductVariantEditScreen::replenishVariant()
{
    if (!state_.variant().id) {
        SnackBar::showColored(this, L::in(this).variantEditNoIdToReplenish(), CatalogLook::kRed, kVariantMessageMs);
        return;
    }
    // The variant as opened; the bills and suppliers are read off the UI thread.
    AsyncRun::run(
        this,
        [variant = state_.variant(), store = &services_.form.store, suppliers = sources_.suppliers] {
            const std::vector<Json> bills =
                PurchaseOrderService::replenishmentBills(*store, variant.productTmplId, variant.id);
            return ReplenishmentDraft::prepare(
                variant, bills, suppliers ? suppliers() : std::vector<Json>{},
                PurchaseOrderService::billName(RecordIds::after(store->largestId(PurchaseOrderService::kTable))),
                Time::nowLocalIso());
        },
        [this](ReplenishmentDraft draft) {
            openProductScreen(
                ProductScreens::kVendorBill, [](const QObject* c) { return L::in(c).menuPurchaseOrders(); },
                std::move(draft.bill), std::move(draft.line));
        },
        [this](const QString& message) {
            Log::error(QStringLiteral("Error replenishing variant: ") + PosError::displayOfMessage(message));
            SnackBar::showColored(this, L::in(this).variantEditReplenishFailed(message), CatalogLook::kRed);
        });
}

void ProductVariantEditScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}
