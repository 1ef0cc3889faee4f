/*
 * Shows the stock limits and the quantity on hand from the shared form state and writes the user's
 * changes back to it. The constructor builds the widgets, then sets their texts, which ends by
 * filling in the values. Typing a limit stores the text in the state and emits edited(); choosing
 * a unit goes through the state first, then redraws the tab and emits the same signal. Redrawing
 * is not purely a read: filling the unit list can change the unit held in the state.
 */
#include "ui/catalog/inventory_tab.h"

#include "core/catalog/form_numbers.h"
#include "core/catalog/product_template_form_state.h"
#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/product_form_widgets.h"
#include "ui/widgets/bidi_text.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
namespace W = ProductFormWidgets;

}  // namespace

InventoryTab::InventoryTab(ProductFormContext& context, QWidget* parent) : ProductFormTab(context, parent)
{
    // The widgets must exist first, since retranslate() uses their pointers, which have no value
    // before build().
    build();
    retranslate();
}

QString InventoryTab::title() const { return titleIn(this); }

QString InventoryTab::titleIn(const QObject* context) { return L::in(context).menuInventory(); }

void InventoryTab::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    W::Card card = W::card(this);
    cardTitle_ = card.title;

    variantsNote_ = new QFrame(card.frame);
    variantsNote_->setObjectName(QStringLiteral("variantLevelNote"));
    variantsNote_->setProperty("tinted", true);
    auto* noteRow = new QVBoxLayout(variantsNote_);
    noteRow->addWidget(W::infoLine(variantsNote_, variantsNoteText_));
    card.body->addWidget(variantsNote_);

    fields_ = new QWidget(card.frame);
    auto* fieldsColumn = new QVBoxLayout(fields_);
    fieldsColumn->setContentsMargins(0, 0, 0, 0);
    auto* limits = new QHBoxLayout;
    limits->setSpacing(16);
    // Label and field come in by reference so that the members themselves are set. The inner
    // lambda outlives this call, so it copies the member pointer, which tells it which limit to
    // write.
    const auto limit = [&](QLabel*& label, QLineEdit*& field, const char* name,
                           QString ProductTemplateFormState::Fields::*member) {
        auto* item = new QVBoxLayout;
        label = W::label(fields_);
        field = W::numberField(fields_, name);
        item->addWidget(label);
        item->addWidget(field);
        limits->addLayout(item, 1);
        // textEdited fires for the user's typing but not for setText, so showState() can fill the
        // field without marking the form as edited.
        connect(field, &QLineEdit::textEdited, this, [this, member](const QString& text) {
            context_.state.fields().*member = text;
            Q_EMIT edited();
        });
    };
    limit(minLabel_, minQty_, "minQtyField", &ProductTemplateFormState::Fields::minQty);
    limit(maxLabel_, maxQty_, "maxQtyField", &ProductTemplateFormState::Fields::maxQty);
    fieldsColumn->addLayout(limits);
    fieldsColumn->addSpacing(8);

    quantityLabel_ = W::label(fields_);
    quantity_ = W::numberField(fields_, "inventoryQuantityField");
    // Display only: the text comes from qtyAvailable in showState(), and nothing here writes it
    // back.
    quantity_->setEnabled(false);
    quantity_->setPlaceholderText(QStringLiteral("0.00"));
    // Two pages, the dash and the unit list; showUnits() picks the one on top.
    unitStack_ = new QStackedWidget(fields_);
    noUnits_ = W::label(unitStack_, "secondary");
    noUnits_->setObjectName(QStringLiteral("noQuantityUnits"));
    noUnits_->setText(QStringLiteral("-"));
    noUnits_->setAlignment(Qt::AlignCenter);
    noUnits_->setMinimumHeight(48);
    noUnits_->setFrameShape(QFrame::StyledPanel);
    unit_ = new QComboBox(unitStack_);
    unit_->setObjectName(QStringLiteral("quantityUnitBox"));
    unitStack_->addWidget(noUnits_);
    unitStack_->addWidget(unit_);
    auto* quantityRow = new QHBoxLayout;
    quantityRow->addWidget(quantity_, 2);
    quantityRow->addWidget(unitStack_, 1, Qt::AlignVCenter);
    baseUnits_ = W::label(fields_, "secondary");
    baseUnits_->setObjectName(QStringLiteral("baseUnitsLine"));
    fieldsColumn->addWidget(quantityLabel_);
    fieldsColumn->addLayout(quantityRow);
    fieldsColumn->addWidget(baseUnits_);
    fieldsColumn->addWidget(W::infoLine(fields_, adjustmentNote_));
    card.body->addWidget(fields_);
    column->addWidget(card.frame);
    column->addStretch(1);

    // activated comes from a choice by the user, not from setCurrentIndex, so the refill in
    // showUnits() does not lead back here.
    connect(unit_, &QComboBox::activated, this, [this](int index) {
        const QVariant data = unit_->itemData(index);
        // A unit that was listed without an id has no item data and is passed on as no unit.
        context_.state.chooseQuantityUnit(data.isValid() ? std::optional<long long>(data.toLongLong()) : std::nullopt);
        showState();
        Q_EMIT edited();
    });
}

void InventoryTab::retranslate()
{
    cardTitle_->setText(L::in(this).menuInventory());
    variantsNoteText_->setText(L::in(this).inventoryAtVariantLevel());
    minLabel_->setText(L::in(this).dashboardMinQty());
    minQty_->setPlaceholderText(L::in(this).minQtyForStockAlertsHint());
    maxLabel_->setText(L::in(this).maxQty());
    maxQty_->setPlaceholderText(L::in(this).maxQty());
    quantityLabel_->setText(L::in(this).productFormQuantityOnHand());
    adjustmentNote_->setText(L::in(this).productFormQtyUpdatingCreatesStockAdjustment());
    // The base units line puts a number into a translated sentence, so it has to be composed again
    // in the new language.
    showState();
}

void InventoryTab::showState()
{
    const ProductTemplateFormState& state = context_.state;
    const auto& f = state.fields();
    const bool variants = !state.variants().empty();
    variantsNote_->setVisible(variants);
    fields_->setVisible(!variants);
    const auto setText = [](QLineEdit* field, const QString& value) {
        // Setting the same text again would still move the cursor to the end, so an unchanged
        // field is left alone.
        if (field->text() != value) field->setText(value);
    };
    setText(minQty_, f.minQty);
    setText(maxQty_, f.maxQty);
    setText(quantity_, f.qtyAvailable);
    showUnits();
    baseUnits_->setVisible(state.showsBaseQuantity());
    const QString base = BidiText::leftToRightIn(this, FormNumbers::text(f.baseQuantity));
    baseUnits_->setText(L::in(this).equalsBaseUnits(base));
}

void InventoryTab::showUnits()
{
    ProductTemplateFormState& state = context_.state;
    const std::vector<Json> units = state.unitsOf(state.fields().uomCategoryId);
    // On this early return the box keeps its old items and the state keeps its unit.
    if (state.isLoading(ProductTemplateFormState::Loader::units) || units.empty()) {
        unitStack_->setCurrentWidget(noUnits_);
        return;
    }
    // Clearing, filling and selecting would otherwise emit currentIndexChanged for passing states
    // of the list. The block lasts until the function returns, so it covers setCurrentIndex below
    // too.
    const QSignalBlocker block(unit_);
    unit_->clear();
    int index = -1;
    for (const Json& unit : units) {
        const std::optional<long long> id = ProductTemplateFormState::wholeNumberOf(unit, "id");
        unit_->addItem(JsonFields::textOr(unit, "name", QString()), id ? QVariant::fromValue(*id) : QVariant());
        // Empty optionals compare equal, so the id is tested first to keep a unit without one from
        // matching. With ids 4, 7 and 9 and 7 in the state, the count is 2 after the second item
        // and index becomes 1.
        if (id && id == state.fields().quantityUomId) index = unit_->count() - 1;
    }
    if (index < 0) {
        // A unit outside the category: the first unit becomes the one shown;
        // the quantity text keeps its number.
        index = 0;
        const QVariant first = unit_->itemData(0);
        // With ids 4, 7 and 9 and 12 in the state, nothing matches, so 4 is stored. This writes
        // the field directly, without chooseQuantityUnit() or edited(). If the first unit has no
        // id, the state keeps its value.
        if (first.isValid()) state.fields().quantityUomId = first.toLongLong();
    }
    unit_->setCurrentIndex(index);
    unitStack_->setCurrentWidget(unit_);
}

void InventoryTab::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    ProductFormTab::changeEvent(event);
}
