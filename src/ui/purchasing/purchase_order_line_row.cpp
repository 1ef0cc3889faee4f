/*
 * Shows one bill line as editable widgets and keeps them in step with that line in the form's
 * state. The constructor fills the fields from the line; after that, typing a quantity or price
 * and choosing a tax write straight to it, redraw the amount and emit changed(). Product, unit and
 * delete leave the line alone here and go out as signals. The row holds an index and not a copy,
 * so it stays right as long as its line keeps its place in the list.
 */
#include "ui/purchasing/purchase_order_line_row.h"

#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "core/purchasing/purchase_order_form_state.h"
#include "core/settings/currency_format.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

const QColor kLineRowRed{0xFFD32F2F};

// No validator is set: the hint steers on-screen keyboards, and other text can still be typed or
// pasted, so whoever reads the field has to cope with text that is not a number.
QLineEdit* numberField(QWidget* parent, const char* name, int width)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setFixedWidth(width);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Numbers read left to right in Arabic too.
    field->setLayoutDirection(Qt::LeftToRight);
    return field;
}

}  // namespace

PurchaseOrderLineRow::PurchaseOrderLineRow(PurchaseOrderFormState& state, std::size_t index, QWidget* parent)
    : QWidget(parent),
      state_(state),
      index_(index)
{
    setObjectName(QStringLiteral("purchaseLineRow"));
    // Made in the order Tab walks them.
    makeProductAndQuantity();
    makeUnit();
    makePriceAndTax();
    amount_ = new QLabel(this);
    amount_->setObjectName(QStringLiteral("lineAmount"));
    amount_->setTextFormat(Qt::PlainText);
    amount_->setFixedWidth(kAmountWidth);
    amount_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    amount_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    remove_ = new QPushButton(this);
    remove_->setObjectName(QStringLiteral("lineDelete"));
    remove_->setFlat(true);
    remove_->setFixedWidth(kDeleteWidth);
    remove_->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 18, kLineRowRed));
    connect(remove_, &QPushButton::clicked, this, &PurchaseOrderLineRow::removeRequested);
    Row{Stretched{product_, 1}, quantity_, unit_, price_, tax_, amount_, remove_}
        .margins(0, 2, 0, 2)
        .spacing(8)
        .attachTo(this);
    showAmount();
}

void PurchaseOrderLineRow::makeProductAndQuantity()
{
    const PurchaseLineItem& l = line();
    product_ = new QPushButton(this);
    product_->setObjectName(QStringLiteral("lineProduct"));
    product_->setFlat(true);
    product_->setCursor(Qt::PointingHandCursor);
    product_->setStyleSheet(l.productName.isEmpty() ? QStringLiteral("text-align: left; color: #9E9E9E;")
                                                    : QStringLiteral("text-align: left; font-weight: 600;"));
    product_->setText(l.productName.isEmpty() ? L::in(this).selectProductEllipsis() : l.productName);
    product_->setToolTip(l.productName);
    // An explicit minimum replaces the one the button derives from its text, so a long name does
    // not widen the row.
    product_->setMinimumWidth(140);
    product_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(product_, &QPushButton::clicked, this, &PurchaseOrderLineRow::productRequested);

    quantity_ = numberField(this, "lineQuantity", kQuantityWidth);
    quantity_->setText(quantityText(l.quantity));
    quantity_->installEventFilter(this);
    // textEdited fires for the user's edits and not for setText. Text that is no number leaves the
    // last good quantity in place: typing 3 and then clearing the field keeps 3, and "3.0" comes
    // back when the focus leaves.
    connect(quantity_, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const double value = westernDigits(text).trimmed().toDouble(&ok);
        if (!ok) return;
        line().quantity = value;
        showAmount();
        Q_EMIT changed();
    });
}

void PurchaseOrderLineRow::makeUnit()
{
    const PurchaseLineItem& l = line();
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("lineUnit"));
    unit_->setFixedWidth(kUnitWidth);
    for (const Json* unit : state_.unitsFor(l)) {
        const auto id = JsonFields::lenientId(*unit, "id");
        if (!id) continue;
        unit_->addItem(JsonFields::textOr(*unit, "name", QString()), QVariant::fromValue<qlonglong>(*id));
    }
    const int chosen =
        l.uomId && state_.unitOf(l.uomId) ? unit_->findData(QVariant::fromValue<qlonglong>(*l.uomId)) : -1;
    unit_->setPlaceholderText(l.uomName.value_or(L::in(this).unit()));
    // Adding to an empty combo box selects its first item, so -1 has to be set explicitly.
    // Otherwise a line without a known unit would seem to have the first one instead of showing
    // the placeholder.
    unit_->setCurrentIndex(chosen);
    connect(unit_, &QComboBox::activated, this, [this](int i) {
        if (i < 0) return;
        Q_EMIT unitChosen(unit_->itemData(i).toLongLong());
    });
}

void PurchaseOrderLineRow::makePriceAndTax()
{
    const PurchaseLineItem& l = line();
    price_ = numberField(this, "linePrice", kPriceWidth);
    price_->setText(CurrencyFormat::amountText(l.priceUnit));
    connect(price_, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        line().priceUnit = ok ? value : 0.0;
        showAmount();
        Q_EMIT changed();
    });

    tax_ = new QComboBox(this);
    tax_->setObjectName(QStringLiteral("lineTax"));
    tax_->setFixedWidth(kTaxWidth);
    bool offered = false;
    for (const auto& choice : state_.taxChoices()) {
        tax_->addItem(choice.label, choice.rate);
        // The tolerance absorbs binary rounding: 0.1 + 0.05 differs from 0.15 in the last bits and
        // still matches. When two taxes share a rate, the first stays selected.
        if (!offered && std::abs(choice.rate - l.taxRate) < 1e-9) {
            tax_->setCurrentIndex(tax_->count() - 1);
            offered = true;
        }
    }
    // A rate no tax offers (a line saved under a tax since removed) stays choosable.
    if (!offered) {
        tax_->addItem(PurchaseOrderFormState::rateLabel(l.taxRate), l.taxRate);
        tax_->setCurrentIndex(tax_->count() - 1);
    }
    connect(tax_, &QComboBox::activated, this, [this](int i) {
        if (i < 0) return;
        line().taxRate = tax_->itemData(i).toDouble();
        showAmount();
        Q_EMIT changed();
    });
}

PurchaseLineItem& PurchaseOrderLineRow::line() const { return state_.lines().at(index_); }

void PurchaseOrderLineRow::showAmount()
{
    amount_->setText(BidiText::leftToRightIn(this, CurrencyFormat::amountText(line().amount())));
}

bool PurchaseOrderLineRow::eventFilter(QObject* watched, QEvent* event)
{
    // setText does not emit textEdited, so this rewrite does not run the handler that stores the
    // quantity and emits changed().
    if (watched == quantity_ && event->type() == QEvent::FocusOut) quantity_->setText(quantityText(line().quantity));
    return QWidget::eventFilter(watched, event);
}

QString PurchaseOrderLineRow::quantityText(double quantity)
{
    // Fifteen digits hide binary noise, so 0.1 + 0.2 reads "0.3". A whole 4 becomes "4.0", while
    // 1e15 comes out as "1e+15" and is left alone, since ".0" after an exponent would spoil the
    // number.
    QString text = QString::number(quantity, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

QString PurchaseOrderLineRow::westernDigits(QString text)
{
    for (QChar& c : text) {
        // The ten digits are consecutive, so the offset is the value: U+0663 lies 3 past U+0660
        // and becomes '3'.
        if (c >= QChar(0x0660) && c <= QChar(0x0669)) c = QChar(u'0' + (c.unicode() - 0x0660));
    }
    return text;
}
