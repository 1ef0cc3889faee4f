/*
 * Builds the form of the variant edit screen as a column of cards and carries values between its
 * widgets and the shared edit state. The constructor fills the texts from the variant as opened;
 * the unit boxes, money prefixes and cost note stay empty until showUnits, retranslate and
 * showCost are called. Choosing a unit writes to the state at once, while the other inputs are
 * collected by typed when asked. Each checked field is paired with a message label in errors_,
 * through which showErrors and errorOf find it.
 */
#include "ui/catalog/product_variant_fields.h"

#include "core/catalog/product_variant_edit_state.h"
#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/flow_layout.h"
#include "ui/catalog/prefixed_line_edit.h"
#include "ui/catalog/product_form_widgets.h"
#include "ui/catalog/variant_vendor_card.h"
#include "ui/widgets/layout_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// A field's label above it and its check's message under it.
QLabel* variantFieldError(QWidget* parent)
{
    QLabel* error = ProductFormWidgets::label(parent, "error");
    // Hidden labels take no room in the layout, so a field without a message leaves no gap below
    // it.
    error->hide();
    return error;
}

// Adds title, field and message in that order. Fields without a check pass no message label.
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
    // font() gives a copy, so the italic style takes effect only through setFont.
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
    // A missing list and an empty one are treated alike: no card is made and the caller gets null.
    if (!variant.attributeValues || variant.attributeValues->empty()) return nullptr;
    ProductFormWidgets::Card attributes = titledCard(form, "attributesCard", L::in(form).menuAttributes());
    auto* chips = new QWidget(attributes.frame);
    auto* flow = new FlowLayout(chips, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // One badge per pair, attribute first: "Color" with "Red" reads "Color: Red". The badges are
    // plain display and have no part in what typed returns.
    for (const auto& [attribute, value] : *variant.attributeValues)
        flow->addWidget(CatalogLook::badge(attribute + QStringLiteral(": ") + value, CatalogLook::kBlue, chips));
    attributes.body->addWidget(chips);
    attributes.body->addWidget(variantNote(attributes.frame, L::in(form).variantEditAttributesLocked()));
    return attributes.frame;
}

}  // namespace

ProductVariantFields::ProductVariantFields(ProductVariantEditState& state, std::function<std::vector<Json>()> suppliers,
                                           CurrencyFormat& currency, QWidget* parent)
    : QWidget(parent),
      state_(state)
{
    QWidget* form = this;
    // One snapshot of the variant's editable values, from which all cards take their starting
    // texts.
    const ProductVariantEdit::Fields opened = ProductVariantEdit::fieldsOf(state_.variant());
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
    vendorCard_ = new VariantVendorCard(std::move(suppliers), currency, form);
    // May be null, and attributesCard() then hands that null on.
    attributesCard_ = attributeValuesCard(form, state_.variant());

    using namespace LayoutBuilder;
    // The order in this list is the order on screen, whatever the order of building above. The
    // stretch at the end takes the spare height, so the cards keep to the top.
    Column{basic, pricing, inventory, tracking.frame, vendorCard_, attributesCard_, Stretch{1}}
        .margins(16)
        .spacing(16)
        .attachTo(form);
}

// A field's check: its message under it, hidden again as the field is edited.
QLabel* ProductVariantFields::checkedError(QLineEdit* field, QWidget* host)
{
    // Call this once per field: errorOf returns the first match, so a second label for the same
    // field would not be found. A field listed in showErrors must have come through here, because
    // the label is used there without a null test.
    QLabel* error = variantFieldError(host);
    errors_.emplace_back(field, error);
    // textEdited is sent for the user's typing and not for setText, so filling a field from code
    // leaves its message alone.
    connect(field, &QLineEdit::textEdited, error, &QLabel::hide);
    return error;
}

QWidget* ProductVariantFields::buildBasicCard(QWidget* form, const ProductVariantEdit::Fields& opened)
{
    ProductFormWidgets::Card basic =
        titledCard(form, "basicInformationCard", L::in(this).variantEditBasicInformation());
    // The member is set in its own statement before addVariantField, since checkedError needs the
    // finished field as its key.
    name_ = variantTextField(basic.frame, "variantNameField", L::in(this).variantEditNameHint(), opened.name);
    addVariantField(basic.body, basic.frame, L::in(this).variantEditName(), name_, checkedError(name_, basic.frame));
    minSalePrice_ = ProductFormWidgets::moneyField(basic.frame, "minSalePriceField");
    minSalePrice_->setPlaceholderText(L::in(this).variantEditMinSalePriceHint());
    minSalePrice_->setText(opened.minSalePrice);
    addVariantField(basic.body, basic.frame, L::in(this).productFormMinSalePrice(), minSalePrice_,
                    checkedError(minSalePrice_, basic.frame));
    defaultCode_ =
        variantTextField(basic.frame, "defaultCodeField", L::in(this).variantEditCodeHint(), opened.defaultCode);
    // The internal reference and the barcode have no check on this form, so no message label is
    // made for them.
    addVariantField(basic.body, basic.frame, L::in(this).productFormInternalReference(), defaultCode_);
    barcode_ = variantTextField(basic.frame, "barcodeField", L::in(this).variantEditBarcodeHint(), opened.barcode);
    addVariantField(basic.body, basic.frame, L::in(this).barcode(), barcode_);
    return basic.frame;
}

QWidget* ProductVariantFields::buildPricingCard(QWidget* form, const ProductVariantEdit::Fields& opened)
{
    ProductFormWidgets::Card pricing = titledCard(form, "pricingCard", L::in(this).productFormPricing());
    // Money fields start without a currency sign; retranslate adds it as a prefix, apart from the
    // text set here.
    listPrice_ = ProductFormWidgets::moneyField(pricing.frame, "listPriceField");
    listPrice_->setPlaceholderText(L::in(this).variantEditSalesPriceHint());
    listPrice_->setText(opened.listPrice);
    addVariantField(pricing.body, pricing.frame, L::in(this).variantEditSalesPrice(), listPrice_,
                    checkedError(listPrice_, pricing.frame));
    // Left empty here: the units come from a later load and are filled in by showUnits.
    salesUnit_ = new QComboBox(pricing.frame);
    salesUnit_->setObjectName(QStringLiteral("salesUnitBox"));
    addVariantField(pricing.body, pricing.frame, L::in(this).variantEditSalesUnit(), salesUnit_);
    // Title, cost field, message and note share this one widget, so showCost can hide them
    // together. Something added for the cost alone belongs inside it, or it would stay visible to
    // users who may not see the cost.
    costItem_ = new QWidget(pricing.frame);
    auto* costColumn = new QVBoxLayout(costItem_);
    costColumn->setContentsMargins(0, 0, 0, 0);
    costColumn->setSpacing(8);
    cost_ = ProductFormWidgets::moneyField(costItem_, "costPriceField");
    cost_->setPlaceholderText(L::in(this).variantEditCostPriceHint());
    cost_->setText(opened.standardPrice);
    addVariantField(costColumn, costItem_, L::in(this).productFormCostPrice(), cost_, checkedError(cost_, costItem_));
    // The text depends on whether a recipe exists, which is not settled yet, so showCost sets it.
    costNote_ = variantNote(costItem_, QString());
    costNote_->setObjectName(QStringLiteral("costNote"));
    costColumn->addWidget(costNote_);
    pricing.body->addWidget(costItem_);
    // Sits in the card itself, outside costItem_, and therefore stays visible when the cost is
    // hidden.
    costUnit_ = new QComboBox(pricing.frame);
    costUnit_->setObjectName(QStringLiteral("costUnitBox"));
    addVariantField(pricing.body, pricing.frame, L::in(this).variantEditCostUnit(), costUnit_);
    for (QComboBox* box : {salesUnit_, costUnit_}) {
        // The width hint follows a fixed length of 12 characters instead of the longest unit name.
        // A long name then can't widen the form, which matters because the screen's scroll area
        // shows no horizontal bar.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
    }
    // activated is sent for a choice by the user, not for changes made in code, so showUnits can
    // clear and refill the boxes without overwriting the choice kept in the state. The id comes
    // from the item's data, as names need not be unique.
    connect(salesUnit_, &QComboBox::activated, this,
            [this](int index) { state_.chooseSalesUnit(salesUnit_->itemData(index).toLongLong()); });
    connect(costUnit_, &QComboBox::activated, this,
            [this](int index) { state_.chooseCostUnit(costUnit_->itemData(index).toLongLong()); });
    return pricing.frame;
}

QWidget* ProductVariantFields::buildInventoryCard(QWidget* form, const ProductVariantEdit::Fields& opened)
{
    ProductFormWidgets::Card inventory = titledCard(form, "inventoryCard", L::in(this).menuInventory());
    minQty_ = ProductFormWidgets::numberField(inventory.frame, "minQtyField");
    minQty_->setPlaceholderText(L::in(this).variantEditMinQtyHint());
    minQty_->setText(opened.minQty);
    addVariantField(inventory.body, inventory.frame, L::in(this).dashboardMinQty(), minQty_,
                    checkedError(minQty_, inventory.frame));
    // Field and unit word share a row widget so that addVariantField can place them as a single
    // field.
    auto* onHandRow = new QWidget(inventory.frame);
    auto* onHandLayout = new QHBoxLayout(onHandRow);
    onHandLayout->setContentsMargins(0, 0, 0, 0);
    onHand_ = variantTextField(onHandRow, "onHandField", L::in(this).variantEditOnHandHint(),
                               ProductVariantEdit::storedNumberText(Json(state_.variant().qtyAvailable)));
    // The quantity is for display: typed leaves it out, so it does not reach a save. showStored
    // renews it from the stored row.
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

void ProductVariantFields::retranslate(const QString& currencySymbol)
{
    trackTitle_->setText(L::in(this).trackExpirationDate());
    // With the symbol "$" the prefix becomes "$ ". An empty symbol gives an empty prefix, not a
    // lone space.
    for (PrefixedLineEdit* money : {minSalePrice_, listPrice_, cost_})
        money->setPrefix(currencySymbol.isEmpty() ? QString() : currencySymbol + QLatin1Char(' '));
}

void ProductVariantFields::showStored(const Json& row)
{
    // Changes these two texts and nothing else, so the other inputs keep what the user has typed.
    // Both values go through the same number formatting as the on-hand text at construction.
    cost_->setText(ProductVariantEdit::storedNumberText(JsonFields::valueOf(row, "standard_price")));
    onHand_->setText(ProductVariantEdit::storedNumberText(JsonFields::valueOf(row, "qty_available")));
}

void ProductVariantFields::showUnits()
{
    // Clearing first keeps a repeated call from doubling the entries. Items must be added in the
    // order of choice.units, because choice.current is an index into that list: with units 7
    // "Piece" and 9 "Box" and current 1, "Box" is shown, and picking "Piece" sends 7 to the state.
    for (auto [box, choice] : {std::pair{salesUnit_, state_.salesUnits()}, std::pair{costUnit_, state_.costUnits()}}) {
        box->clear();
        for (const auto& [id, name] : choice.units) box->addItem(name, QVariant::fromValue(id));
        box->setCurrentIndex(choice.current);
    }
}

void ProductVariantFields::showCost(bool mayViewCost)
{
    // The right and the recipe act separately: the right decides whether the cost is visible, the
    // recipe whether it can be typed. Hiding does not clear the text, so typed still returns it
    // and the save has to be told about the right.
    costItem_->setVisible(mayViewCost);
    cost_->setEnabled(!state_.hasRecipe());
    QFont font = cost_->font();
    // Set on each call in both directions, so the bold type goes away again once a recipe no
    // longer exists.
    font.setBold(state_.hasRecipe());
    cost_->setFont(font);
    costNote_->setText(state_.hasRecipe() ? L::in(this).productFormCostCalculated()
                                          : L::in(this).productFormEnterManuallyNoRecipe());
}

// These three are defined here and not in the header, which only forward-declares
// PrefixedLineEdit: turning its pointer into a QLineEdit pointer needs the full class.
QLineEdit* ProductVariantFields::minSalePriceField() const { return minSalePrice_; }
QLineEdit* ProductVariantFields::listPriceField() const { return listPrice_; }
QLineEdit* ProductVariantFields::costField() const { return cost_; }

QLabel* ProductVariantFields::errorOf(QLineEdit* field) const
{
    // Compares by pointer, so the argument must be one of this form's own fields; others, and
    // fields without a check, give null.
    for (const auto& [f, error] : errors_)
        if (f == field) return error;
    return nullptr;
}

ProductVariantEdit::Fields ProductVariantFields::typed() const
{
    ProductVariantEdit::Fields f;
    // The texts are taken raw, with no trimming, parsing or checking; that is left to whoever
    // plans the save.
    f.name = name_->text();
    f.defaultCode = defaultCode_->text();
    f.barcode = barcode_->text();
    f.listPrice = listPrice_->text();
    f.standardPrice = cost_->text();
    f.minSalePrice = minSalePrice_->text();
    f.minQty = minQty_->text();
    // The units come from the state, not from the boxes. Before the units have loaded the boxes
    // are empty, but the ids are still those the state holds.
    f.uomId = state_.salesUnitId();
    f.uomPoId = state_.costUnitId();
    f.expirationTracking = expiration_->isChecked();
    return f;
}

void ProductVariantFields::showErrors(const ProductVariantEdit::Errors& errors)
{
    // Pairs each checked field with its message. The pointers lead into errors and are used just
    // during this call. A further check needs an entry here and a label from checkedError.
    const std::pair<QLineEdit*, const QString*> messages[] = {{name_, &errors.name},
                                                              {minSalePrice_, &errors.minSalePrice},
                                                              {listPrice_, &errors.listPrice},
                                                              {cost_, &errors.standardPrice},
                                                              {minQty_, &errors.minQty}};
    for (const auto& [field, message] : messages) {
        QLabel* error = errorOf(field);
        error->setText(*message);
        // An empty message means the check passed. If just the list price has one, its label
        // appears and the other four are hidden, including those left from an earlier attempt.
        error->setVisible(!message->isEmpty());
    }
}
