/*
 * Shows one order line as a row of fields and keeps the two in step in both directions. Quantity,
 * price and tax edits are written straight into the shared line, which is recomputed before its
 * total is shown and changed() goes out. Product, unit and delete requests leave the line alone
 * and go out as signals, which connectTo() turns into calls with the line's current position. In
 * the other direction, refresh() copies the line into the fields without disturbing text being
 * typed. The menus must be filled before the first refresh(), which searches them.
 */
#include "ui/sales/sale_order_line_row.h"

#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "core/sales/sale_order_lines.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace {

using L = AppLocalizations;
using namespace DocumentLook;
using namespace LayoutBuilder;

// Used for the delete button and for the gap that ends the header, so that the titles stand over
// their columns.
constexpr int kRemoveWidth = 32;

QString linePriceText(double price) { return CurrencyFormat::amountText(price); }

}  // namespace

std::optional<double> SaleOrderLineRow::readNumber(const QString& text)
{
    QString western = text.trimmed();
    for (QChar& c : western) {
        if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) c = QChar(u'0' + (c.unicode() - 0x0660));
    }
    bool ok = false;
    const double value = western.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QWidget* SaleOrderLineRow::header(QWidget* parent)
{
    auto* host = new QWidget(parent);
    host->setObjectName(QStringLiteral("saleOrderLineHeader"));
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(8, 0, 8, 0);
    // The stretches repeat those of the row, 3 for the product and 1 for each other column, and
    // the side margins of 8 match too. A change in one place needs the same change in the other.
    const std::vector<std::pair<QString, int>> titles{{L::in(parent).product(), kProductStretch},
                                                      {L::in(parent).quantity(), 1},
                                                      {L::in(parent).uomHeader(), 1},
                                                      {L::in(parent).unitPrice(), 1},
                                                      {L::in(parent).taxPercent(), 1},
                                                      {L::in(parent).subtotal(), 1}};
    for (const auto& [title, stretch] : titles) {
        auto* label = text(host, title, "secondary");
        label->setStyleSheet(QStringLiteral("font-weight: 600;"));
        row->addWidget(label, stretch);
    }
    row->addSpacing(kRemoveWidth);
    return host;
}

void SaleOrderLineRow::connectTo(SaleOrderLineRow* row, QObject* context,
                                 const std::vector<std::shared_ptr<SaleOrderLine>>* lines, const Actions& actions)
{
    // The handlers hold the line weakly, so a connection does not keep a removed line alive.
    const std::weak_ptr<SaleOrderLine> bound = row->line();
    // The position is searched at each signal because it shifts: when the line at 0 is removed,
    // the line at 2 is found at 1. A line no longer in the list gives no position, and the request
    // is dropped.
    const auto indexOf = [lines, bound]() -> std::optional<std::size_t> {
        const auto line = bound.lock();
        for (std::size_t j = 0; j < lines->size(); ++j) {
            if ((*lines)[j] == line) return j;
        }
        return std::nullopt;
    };
    connect(row, &SaleOrderLineRow::changed, context, actions.changed);
    // The callbacks are copied into the handlers, so the caller may pass a temporary Actions.
    connect(row, &SaleOrderLineRow::removeRequested, context, [indexOf, remove = actions.remove] {
        if (const auto j = indexOf()) remove(*j);
    });
    connect(row, &SaleOrderLineRow::productTapped, context, [indexOf, pick = actions.pickProduct] {
        if (const auto j = indexOf()) pick(*j);
    });
    connect(row, &SaleOrderLineRow::unitChosen, context, [indexOf, change = actions.changeUnit](long long unitId) {
        if (const auto j = indexOf()) change(*j, unitId);
    });
}

// The line must not be null, as it is read during construction. units_ is worked out from line_
// and not from the moved-from parameter, which relies on line_ being declared before units_.
SaleOrderLineRow::SaleOrderLineRow(std::shared_ptr<SaleOrderLine> line, const std::vector<Json>& units,
                                   const std::vector<double>& taxRates, bool editable, QWidget* parent)
    : QWidget(parent),
      line_(std::move(line)),
      units_(SaleOrderLines::unitsOfLine(units, *line_)),
      taxRates_(taxRates),
      editable_(editable)
{
    setObjectName(QStringLiteral("saleOrderLineRow"));
    setProperty("surface", QStringLiteral("card"));
    setAttribute(Qt::WA_StyledBackground);
    makeLeadingFields();
    makeTrailingFields();
    Row{Stretched{product_, kProductStretch},
        Stretched{quantity_, 1},
        Stretched{unit_, 1},
        Stretched{price_, 1},
        Stretched{tax_, 1},
        Stretched{total_, 1},
        remove_}
        .margins(8, 6, 8, 6)
        .attachTo(this);
    for (QWidget* w : {static_cast<QWidget*>(quantity_), static_cast<QWidget*>(unit_), static_cast<QWidget*>(price_),
                       static_cast<QWidget*>(tax_), static_cast<QWidget*>(total_)}) {
        w->setMinimumWidth(60);
    }
    // The menus come first, because refresh() looks up the line's unit and tax rate in them.
    fillUnits();
    refresh();
}

QLineEdit* SaleOrderLineRow::numberField(const char* name, const QString& shown, Qt::Alignment alignment)
{
    auto* field = new QLineEdit(shown, this);
    field->setObjectName(QString::fromLatin1(name));
    field->setAlignment(alignment);
    // This is a hint for on-screen keyboards and does not restrict what can be typed, so the text
    // still goes through readNumber().
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setEnabled(editable_);
    return field;
}

// The fields are made in the order Tab walks them.
void SaleOrderLineRow::makeLeadingFields()
{
    product_ = new QPushButton(this);
    product_->setObjectName(QStringLiteral("lineProduct"));
    product_->setFlat(true);
    product_->setStyleSheet(QStringLiteral("text-align: left; font-weight: 600;"));
    product_->setEnabled(editable_);
    connect(product_, &QPushButton::clicked, this, [this] {
        if (editable_) Q_EMIT productTapped();
    });
    quantity_ = numberField("lineQuantity", DocumentLook::plainNumber(line_->quantity), Qt::AlignCenter);
    quantity_->installEventFilter(this);
    // textEdited reports typing but not setText(), so rewriting the field from the line does not
    // come back as an edit.
    connect(quantity_, &QLineEdit::textEdited, this, &SaleOrderLineRow::quantityEdited);
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("lineUnit"));
    unit_->setEnabled(editable_);
    // The choice is sent out by id and the line is not touched here; the row shows the result at
    // its next refresh().
    connect(unit_, &QComboBox::activated, this, [this](int index) {
        if (filling_ || index < 0) return;
        const QVariant id = unit_->itemData(index);
        if (id.isValid()) Q_EMIT unitChosen(id.toLongLong());
    });
}

void SaleOrderLineRow::makeTrailingFields()
{
    price_ = numberField("linePrice", linePriceText(line_->priceUnit), Qt::AlignRight | Qt::AlignVCenter);
    connect(price_, &QLineEdit::textEdited, this, &SaleOrderLineRow::priceEdited);
    tax_ = new QComboBox(this);
    tax_->setObjectName(QStringLiteral("lineTax"));
    tax_->setEnabled(editable_);
    connect(tax_, &QComboBox::activated, this, [this](int index) {
        if (filling_ || index < 0) return;
        // The new rate has to be in the line before recompute(), and the total is read after it.
        line_->taxRate = tax_->itemData(index).toDouble();
        line_->recompute();
        showTotal();
        Q_EMIT changed();
    });
    total_ = text(this, {});
    total_->setObjectName(QStringLiteral("lineTotal"));
    total_->setStyleSheet(QStringLiteral("font-weight: 700;"));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    remove_ = new QToolButton(this);
    remove_->setObjectName(QStringLiteral("removeLine"));
    remove_->setAutoRaise(true);
    remove_->setFixedWidth(kRemoveWidth);
    remove_->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 18, editable_ ? kRed : kGrey));
    remove_->setEnabled(editable_);
    connect(remove_, &QToolButton::clicked, this, [this] {
        if (editable_) Q_EMIT removeRequested();
    });
}

void SaleOrderLineRow::fillUnits()
{
    filling_ = true;
    unit_->clear();
    for (const Json& u : units_) {
        const auto id = JsonFields::lenientId(u, "id");
        // A unit without a readable id could not be reported when chosen, so it is not offered.
        if (!id) continue;
        unit_->addItem(JsonText::toText(JsonFields::valueOf(u, "name")), QVariant::fromValue<qlonglong>(*id));
    }
    tax_->clear();
    // 0% is offered whatever the rates are, so a line can be left untaxed.
    tax_->addItem(QStringLiteral("0%"), 0.0);
    for (double rate : taxRates_) tax_->addItem(SaleOrderLines::rateText(rate), rate);
    filling_ = false;
}

void SaleOrderLineRow::showUnit()
{
    filling_ = true;
    // A line without a unit, or with one the menu lacks, gives -1. With units 1 and 2 in the menu
    // and 7 on the line, nothing is selected and the placeholder shows the line's own unit name,
    // or the general word if that is empty.
    const int index = line_->uomId ? unit_->findData(QVariant::fromValue<qlonglong>(*line_->uomId)) : -1;
    unit_->setCurrentIndex(index);
    if (index < 0) {
        const QString hint = line_->uomName.value_or(QString());
        unit_->setPlaceholderText(hint.isEmpty() ? L::in(this).unit() : hint);
    }
    filling_ = false;
}

void SaleOrderLineRow::showTax()
{
    filling_ = true;
    // With 0, 10 and 15 in the menu and 5 on the line, the search gives -1, 5 is added as the
    // fourth entry and index 3 is selected. The entry stays, so the next call finds it and adds no
    // duplicate.
    int index = tax_->findData(line_->taxRate);
    if (index < 0) {
        // A rate the menu does not offer (a tax since removed) stays shown.
        tax_->addItem(SaleOrderLines::rateText(line_->taxRate), line_->taxRate);
        index = tax_->count() - 1;
    }
    tax_->setCurrentIndex(index);
    filling_ = false;
}

void SaleOrderLineRow::showTotal() { total_->setText(CurrencyFormat::amountText(line_->priceTotal)); }

void SaleOrderLineRow::refresh()
{
    product_->setText(line_->productName.isEmpty() ? L::in(this).selectProductEllipsis() : line_->productName);
    product_->setProperty("role", line_->productName.isEmpty() ? QStringLiteral("secondary") : QString());
    // An unreadable text gives an empty value, which differs from any quantity, so it is replaced
    // too. A field with the focus is left alone, or a half-typed "2." would be rewritten under the
    // cursor.
    const auto shownQuantity = readNumber(quantity_->text());
    if (!quantity_->hasFocus() && shownQuantity != line_->quantity)
        quantity_->setText(DocumentLook::plainNumber(line_->quantity));
    // Amounts are compared with a tolerance because the text may be rounded. An empty field counts
    // as 0, so it stays empty while the price is 0. Typing is not disturbed, since priceEdited()
    // has already stored what the field says.
    if (std::fabs(readNumber(price_->text()).value_or(0.0) - line_->priceUnit) > 0.001)
        price_->setText(linePriceText(line_->priceUnit));
    showUnit();
    showTax();
    showTotal();
}

void SaleOrderLineRow::quantityEdited(const QString& text)
{
    // If "3" becomes "3x", the line keeps 3 and its total, yet changed() still goes out.
    if (const auto value = readNumber(text)) {
        line_->quantity = *value;
        line_->recompute();
        showTotal();
    }
    Q_EMIT changed();
}

void SaleOrderLineRow::priceEdited(const QString& text)
{
    // Clearing the field sets the price to 0 at once, and the total follows.
    line_->priceUnit = readNumber(text).value_or(0.0);
    line_->recompute();
    showTotal();
    Q_EMIT changed();
}

bool SaleOrderLineRow::eventFilter(QObject* watched, QEvent* event)
{
    // On leaving, the stored quantity replaces whatever was typed, so a "3x" turns back into 3.
    if (watched == quantity_ && event->type() == QEvent::FocusOut)
        quantity_->setText(DocumentLook::plainNumber(line_->quantity));
    // The event is passed on, since the field needs its own FocusOut to end editing.
    return QWidget::eventFilter(watched, event);
}
