/*
 * Edits the sales side of a product template: prices, barcodes per unit, the quantity on hand and
 * five operation switches. Each card is built once, and texts and values are filled in afterwards
 * from the form state shared through the context. What the user types or clicks goes straight into
 * that state and signals an edit, while showState carries the state back to the widgets. The
 * handlers listen to signals that only user input sends, so refreshing the widgets does not count
 * as an edit.
 */
#include "ui/catalog/sales_tab.h"

#include "core/catalog/product_template_form_state.h"
#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/product_form_widgets.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
namespace W = ProductFormWidgets;
using Fields = ProductTemplateFormState::Fields;

// The flags of the five switches, in their order.
constexpr bool Fields::*kFlags[] = {&Fields::canBeSold, &Fields::canBePurchased, &Fields::allowNegativeStock,
                                    &Fields::expirationTracking, &Fields::allowMultiUomPos};

}  // namespace

// Building comes first because retranslate writes to the widgets and ends by showing the state.
SalesTab::SalesTab(ProductFormContext& context, QWidget* parent) : ProductFormTab(context, parent)
{
    build();
    retranslate();
}

QString SalesTab::title() const { return titleIn(this); }

QString SalesTab::titleIn(const QObject* context) { return L::in(context).productFormSales(); }

void SalesTab::build()
{
    using namespace LayoutBuilder;
    Column{buildPricing(), buildBarcodes(), buildInventory(), buildOperations(), Stretch{1}}
        .margins(16)
        .spacing(16)
        .attachTo(this);
}

// A caption over a number field with its currency after it.
QVBoxLayout* SalesTab::moneyColumn(QWidget* parent, QLabel*& label, QLineEdit*& field, const char* name)
{
    // Label and field are references to the caller's members, so this both creates the widgets and
    // stores them.
    label = W::label(parent);
    field = W::numberField(parent, name);
    QLabel* suffix = W::label(parent, "secondary");
    suffix->setWordWrap(false);
    // Collected so that showState can set the currency on each money field in one loop.
    suffixes_ << suffix;
    using namespace LayoutBuilder;
    // The layout is returned without being set on the parent: the caller first appends its error
    // or note line, then installs it. The cast relies on Column making a QVBoxLayout.
    return static_cast<QVBoxLayout*>(Column{label, Row{Stretched{field, 1}, suffix}}.make());
}

QWidget* SalesTab::buildPricing()
{
    W::Card pricing = W::card(this);
    pricingTitle_ = pricing.title;
    auto* priceItem = new QWidget(pricing.frame);
    auto* priceColumn = moneyColumn(priceItem, priceLabel_, listPrice_, "salesListPriceField");
    priceColumn->setContentsMargins(0, 0, 0, 0);
    priceError_ = W::label(priceItem, "error");
    priceError_->setObjectName(QStringLiteral("salesTabPriceError"));
    // Stays hidden until validate finds the price empty.
    priceError_->hide();
    priceColumn->addWidget(priceError_);
    priceColumn->addStretch(1);
    priceItem->setLayout(priceColumn);
    // The cost has a widget of its own so that showState can hide label, field and note together.
    costItem_ = new QWidget(pricing.frame);
    auto* costColumn = moneyColumn(costItem_, costLabel_, cost_, "salesCostField");
    costColumn->setContentsMargins(0, 0, 0, 0);
    costNote_ = W::label(costItem_, "note");
    costColumn->addWidget(costNote_);
    costColumn->addStretch(1);
    costItem_->setLayout(costColumn);
    using namespace LayoutBuilder;
    pricing.body->addLayout(
        Row{Stretched{priceItem, 1, Qt::AlignTop}, Stretched{costItem_, 1, Qt::AlignTop}}.spacing(16).make());
    // textEdited fires for typing but not for setText, so showState can fill the field without
    // writing back. Typing also takes the error away at once; validate decides again later.
    connect(listPrice_, &QLineEdit::textEdited, this, [this](const QString& text) {
        context_.state.fields().listPrice = text;
        priceError_->hide();
        Q_EMIT edited();
    });
    connect(cost_, &QLineEdit::textEdited, this, [this](const QString& text) {
        context_.state.fields().standardPrice = text;
        Q_EMIT edited();
    });
    return pricing.frame;
}

// The barcodes per unit.
QWidget* SalesTab::buildBarcodes()
{
    W::Card barcodes = W::card(this);
    barcodesCard_ = barcodes.frame;
    barcodesCard_->setObjectName(QStringLiteral("uomBarcodesCard"));
    barcodesTitle_ = barcodes.title;
    barcodesHelp_ = W::label(barcodesCard_, "secondary");
    barcodes.body->addWidget(barcodesHelp_);
    // Left empty here; showBarcodes adds a row per unit once the category's units are known.
    barcodeRows_ = new QVBoxLayout;
    barcodes.body->addLayout(barcodeRows_);
    return barcodesCard_;
}

QWidget* SalesTab::buildInventory()
{
    W::Card inventory = W::card(this);
    inventoryTitle_ = inventory.title;
    // Two alternatives share this card: the total over the variants and the single quantity on
    // hand. Both are built, and showState shows one of them.
    variantsQuantity_ = new QWidget(inventory.frame);
    total_ = W::label(variantsQuantity_);
    total_->setObjectName(QStringLiteral("totalQuantityLine"));
    totalNote_ = W::label(variantsQuantity_, "note");
    using namespace LayoutBuilder;
    Column{total_, totalNote_}.noMargins().attachTo(variantsQuantity_);
    onHandItem_ = new QWidget(inventory.frame);
    onHandLabel_ = W::label(onHandItem_);
    onHand_ = W::numberField(onHandItem_, "salesOnHandField");
    // The quantity is for display here, so no handler is connected to this field.
    onHand_->setReadOnly(true);
    onHand_->setEnabled(false);
    onHandSuffix_ = W::label(onHandItem_, "secondary");
    Column{onHandLabel_, Row{Stretched{onHand_, 1}, onHandSuffix_}, W::infoLine(onHandItem_, readOnlyNote_)}
        .noMargins()
        .attachTo(onHandItem_);
    inventory.body->addWidget(variantsQuantity_);
    inventory.body->addWidget(onHandItem_);
    return inventory.frame;
}

// The five operation switches.
QWidget* SalesTab::buildOperations()
{
    W::Card operations = W::card(this);
    operationsTitle_ = operations.title;
    // The order must match kFlags and the title and subtitle arrays in retranslate, since the
    // index alone ties a switch to its flag and texts.
    const char* names[] = {"canBeSoldSwitch", "canBePurchasedSwitch", "negativeStockSwitch", "expirationSwitch",
                           "multiUomSwitch"};
    for (int i = 0; i < 5; ++i) {
        W::SwitchTile tile = W::switchTile(operations.frame, names[i]);
        operations.body->addWidget(tile.row);
        switches_ << tile.toggle;
        switchTitles_ << tile.title;
        switchSubtitles_ << tile.subtitle;
        // The flag is a pointer to member captured by value, so one handler serves all the
        // switches: the first writes canBeSold, the last allowMultiUomPos. clicked, unlike
        // toggled, is not sent by setChecked, so a refresh does not signal an edit.
        connect(tile.toggle, &QCheckBox::clicked, this, [this, flag = kFlags[i]](bool on) {
            context_.state.fields().*flag = on;
            Q_EMIT edited();
        });
    }
    return operations.frame;
}

void SalesTab::retranslate()
{
    pricingTitle_->setText(L::in(this).productFormPricing());
    priceLabel_->setText(L::in(this).productFormSalesPrice());
    priceError_->setText(L::in(this).salesPriceRequired());
    costLabel_->setText(L::in(this).productFormCostPrice());
    barcodesTitle_->setText(L::in(this).uomBarcodes());
    barcodesHelp_->setText(L::in(this).defineUomBarcodesHelper());
    inventoryTitle_->setText(L::in(this).menuInventory());
    totalNote_->setText(L::in(this).quantityManagedAtVariantLevel());
    onHandLabel_->setText(L::in(this).onHandQuantity());
    onHand_->setPlaceholderText(L::in(this).productFormQtyReadOnlyStockAdjustment());
    onHandSuffix_->setText(L::in(this).units());
    readOnlyNote_->setText(L::in(this).thisFieldIsReadOnly());
    operationsTitle_->setText(L::in(this).operations());
    // Titles and subtitles are listed in switch order, the same as kFlags.
    const QString titles[] = {L::in(this).productFormCanBeSold(), L::in(this).productFormCanBePurchased(),
                              L::in(this).allowNegativeStock(), L::in(this).trackExpirationDate(),
                              L::in(this).allowMultiUomInPos()};
    const QString subtitles[] = {
        L::in(this).productFormCanBeSoldSubtitle(), L::in(this).productFormCanBePurchasedSubtitle(),
        L::in(this).allowNegativeStockDescription(), L::in(this).productFormExpirationTrackingSubtitle(),
        L::in(this).productFormAllowMultiUomPosSubtitle()};
    for (int i = 0; i < 5; ++i) {
        switchTitles_[i]->setText(titles[i]);
        switchSubtitles_[i]->setText(subtitles[i]);
    }
    // The currency, the cost note and the total are translated there, so a change of language has
    // to pass through it.
    showState();
}

void SalesTab::showState()
{
    const ProductTemplateFormState& state = context_.state;
    const auto& f = state.fields();
    // Skips equal text because setText moves the cursor to the end and clears the undo history,
    // which would disturb someone typing in the field.
    const auto setText = [](QLineEdit* field, const QString& value) {
        if (field->text() != value) field->setText(value);
    };
    const QString suffix = L::in(this).currencyEGP();
    for (QLabel* s : suffixes_) s->setText(suffix);
    setText(listPrice_, f.listPrice);
    setText(cost_, f.standardPrice);
    costItem_->setVisible(context_.costVisible);
    // With a recipe the cost is calculated, so the field is locked and the note says so in green.
    // Without one the field opens and the empty style sheet drops the colour again.
    cost_->setEnabled(!state.hasRecipe());
    costNote_->setText(state.hasRecipe() ? L::in(this).productFormCostCalculated()
                                         : L::in(this).productFormEnterManuallyNoRecipe());
    costNote_->setStyleSheet(state.hasRecipe() ? QStringLiteral("color: %1;").arg(CatalogLook::kGreen.name())
                                               : QString());
    showBarcodes();

    // A template with variants shows their summed quantity; one without shows its own.
    const bool variants = !state.variants().empty();
    variantsQuantity_->setVisible(variants);
    onHandItem_->setVisible(!variants);
    total_->setText(L::in(this).totalQuantityUnits(state.variantsQuantity()));
    setText(onHand_, f.qtyAvailable);

    for (int i = 0; i < 5; ++i) switches_[i]->setChecked(f.*kFlags[i]);
}

void SalesTab::showBarcodes()
{
    ProductTemplateFormState& state = context_.state;
    const std::vector<Json>& units = state.categoryUnits();
    // A category without units has nothing to scan, so the whole card disappears.
    barcodesCard_->setVisible(!units.empty());
    QStringList ids;
    for (const Json& unit : units) {
        const std::optional<long long> id = ProductTemplateFormState::wholeNumberOf(unit, "id");
        // An id that is a whole number becomes its digits, so 5 gives "5"; otherwise its text is
        // used. These strings are also the keys under which the state keeps the barcodes.
        ids << (id ? QString::number(*id) : JsonFields::textOr(unit, "id", QString()));
    }
    // Comparing the ids in order keeps the fields, and with them focus and cursor, through
    // ordinary refreshes. A unit added, removed or moved leads to new rows.
    if (ids != barcodeUnits_) {
        // The rows are built again only when the category's units change.
        while (QLayoutItem* item = barcodeRows_->takeAt(0)) {
            // takeAt hands over the layout item but not the widget inside it, so both need
            // deleting. The widget is fetched before its item goes, and deleteLater leaves it
            // alive until control returns to the event loop.
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        // The old fields are on their way out, so their pointers must not stay in the map that the
        // loop at the end walks.
        barcodeFields_.clear();
        for (std::size_t i = 0; i < units.size(); ++i) {
            const QString uomId = ids[static_cast<int>(i)];
            auto* row = new QWidget(barcodesCard_);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            QLabel* name = ProductFormWidgets::label(row);
            name->setText(JsonFields::textOr(units[i], "name", QString()));
            auto* field = new QLineEdit(row);
            field->setObjectName(QStringLiteral("uomBarcodeField"));
            field->setPlaceholderText(L::in(this).scanBarcode());
            field->addAction(MaterialIcons::icon(QStringLiteral("qr_code_scanner"), 18, CatalogLook::kGrey),
                             QLineEdit::TrailingPosition);
            layout->addWidget(name, 1);
            layout->addWidget(field, 2);
            barcodeRows_->addWidget(row);
            barcodeFields_.insert(uomId, field);
            // The id is captured by value because the list it came from is local to this call.
            connect(field, &QLineEdit::textEdited, this, [this, uomId](const QString& text) {
                context_.state.setUomBarcode(uomId, text);
                Q_EMIT edited();
            });
        }
        // Remembered only after the rows are built, so the next call can tell whether they still
        // match.
        barcodeUnits_ = ids;
        // New rows have not had the alignment applied yet, so the card goes through it again after
        // each rebuild.
        LeadingAlignment::apply(barcodesCard_);
    }
    // Runs on every call, also when the rows were kept, so barcodes changed in the state reach the
    // fields. Equal text is left alone to spare the cursor.
    for (auto it = barcodeFields_.cbegin(); it != barcodeFields_.cend(); ++it) {
        const QString value = state.uomBarcode(it.key());
        if (it.value()->text() != value) it.value()->setText(value);
    }
}

bool SalesTab::validate()
{
    // Only an empty price fails; "0" passes. The text comes from the state, which the edit handler
    // keeps in step with the field.
    const bool ok = !context_.state.fields().listPrice.isEmpty();
    priceError_->setVisible(!ok);
    return ok;
}

void SalesTab::changeEvent(QEvent* event)
{
    // Texts are renewed in place when the language changes; the base class still receives the
    // event.
    if (event->type() == QEvent::LanguageChange) retranslate();
    ProductFormTab::changeEvent(event);
}
