/*
 * Shows a product's units with converted prices and returns the one tapped. The constructor lays
 * out an empty list, loads the units through the conversion service and has buildRow make a row
 * for each, with figures from priceFor and conversionText. A tap on a row or its radio button goes
 * to choose, which stores the choice and accepts; pick runs the dialog modally and hands that
 * choice back. The conversion service and the currency are kept by reference and must outlive the
 * dialog.
 */
#include "ui/till/uom_selection_dialog.h"

#include "core/common/log.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/till/till_entry.h"
#include "ui/till/tap_frame.h"
#include "ui/till/till_dialog_parts.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using TillDialogParts::plainLabel;

UomSelectionDialog::UomSelectionDialog(const Json& product, std::vector<long long> uomIds, long long baseUomId,
                                       double basePrice, UomConversionService& uoms, CurrencyFormat& currency,
                                       QWidget* parent)
    : QDialog(parent),
      uomIds_(std::move(uomIds)),
      baseUomId_(baseUomId),
      basePrice_(basePrice),
      selectedUomId_(baseUomId),
      uomService_(uoms),
      currency_(currency)
{
    setObjectName(QStringLiteral("uomSelectionDialog"));
    setModal(true);
    const QString titleText = AppLocalizations::in(this).tillSelectUnitOfMeasure();
    setWindowTitle(titleText);

    auto* icon = new QLabel(this);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("straighten"), 22, palette().color(QPalette::WindowText)));
    QLabel* title = PlainLabel::heading(titleText, this);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);

    auto* name = plainLabel(TillEntry::textOf(product, "name").value_or(AppLocalizations::in(this).product()), this);
    name->setObjectName(QStringLiteral("uomProductName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);

    auto* frame = new QScrollArea(this);
    frame->setObjectName(QStringLiteral("uomList"));
    frame->setWidgetResizable(true);
    frame->setMaximumSize(400, 300);
    // Has no parent at first; setWidget below hands it to the scroll area, which then owns it
    // together with the rows.
    auto* host = new QWidget;
    list_ = new QVBoxLayout(host);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    frame->setWidget(host);

    auto* buttons = TillDialogParts::cancelOnly(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(12);
    column->addLayout(titleRow);
    column->addWidget(name);
    column->addWidget(frame, 1);
    column->addWidget(buttons);

    // The list layout has to exist by now, because buildRow finds the parent of its rows through
    // it.
    loadUoms();
    for (const Json& unit : units_) {
        // buildRow adds to rows_, so the test fails only before the first row: three units get two
        // dividers.
        if (!rows_.empty()) {
            auto* divider = new QFrame(host);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            list_->addWidget(divider);
        }
        list_->addWidget(buildRow(unit));
    }
    // Takes up the spare height, so that a short list stays at the top instead of being spread
    // out.
    list_->addStretch(1);
    setMinimumWidth(420);
    LeadingAlignment::apply(this);
}

std::optional<Json> UomSelectionDialog::pick(QWidget* parent, const Json& product, std::vector<long long> uomIds,
                                             long long baseUomId, double basePrice, UomConversionService& uoms,
                                             CurrencyFormat& currency)
{
    UomSelectionDialog dialog(product, std::move(uomIds), baseUomId, basePrice, uoms, currency, parent);
    // Accepting happens in choose, after the choice is stored, so an accepted dialog has one to
    // return.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

// An id the service doesn't know is skipped, but an exception drops the units already read as
// well: with ids 1, 2, 3 and a failure at 3 the list stays empty rather than half filled, and the
// dialog still opens.
void UomSelectionDialog::loadUoms()
{
    try {
        for (const long long id : uomIds_)
            if (auto unit = uomService_.getUomById(id)) units_.push_back(std::move(*unit));
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error loading UOMs: ") + QString::fromUtf8(e.what()));
        units_.clear();
    }
}

QWidget* UomSelectionDialog::row(int index) const
{
    return index >= 0 && index < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(index)] : nullptr;
}

QRadioButton* UomSelectionDialog::radio(int index) const
{
    return index >= 0 && index < static_cast<int>(radios_.size()) ? radios_[static_cast<std::size_t>(index)] : nullptr;
}

// The base unit never reaches the service, so its price is exactly the one passed in. Exceptions
// are caught here because the constructor calls this for each row, and one unit that can't be
// converted would otherwise stop the whole dialog from opening.
double UomSelectionDialog::priceFor(long long uomId) const
{
    if (uomId == baseUomId_) return basePrice_;
    try {
        return uomService_.calculatePriceForUom(baseUomId_, uomId, basePrice_);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error calculating price for UOM ") + QString::number(uomId) + QStringLiteral(": ") +
                   QString::fromUtf8(e.what()));
        return basePrice_;
    }
}

QString UomSelectionDialog::conversionText(long long uomId) const
{
    if (uomId == baseUomId_) return AppLocalizations::in(this).uomBaseUnit();
    try {
        // The unit comes first and the base second, which gives base units per unit: 12 for a
        // dozen when the base is a piece. Swapped arguments would ask for the inverse.
        return AppLocalizations::in(this).uomTimesBase(uomService_.getConversionRatio(uomId, baseUomId_));
    } catch (const std::exception&) {
        return QString();
    }
}

// The choice has to be stored before accept ends the modal loop. The quantity is fixed at 1.0, as
// the dialog has no field for it.
void UomSelectionDialog::choose(long long uomId)
{
    choice_ = Json{{"uomId", uomId}, {"quantity", 1.0}};
    accept();
}

QWidget* UomSelectionDialog::buildRow(const Json& unit)
{
    const long long id = TillEntry::idOf(unit, "id").value_or(0);
    // selectedUomId_ starts as the base unit and choose leaves it alone, since a choice closes the
    // dialog; the mark is therefore a starting hint and doesn't move.
    const bool marked = id == selectedUomId_;
    auto* rowWidget = new TapFrame([this, id] { choose(id); }, list_->parentWidget());
    rowWidget->setObjectName(QStringLiteral("uomRow"));

    auto* radio = new QRadioButton(rowWidget);
    radio->setObjectName(QStringLiteral("uomRadio"));
    // A click acts at once through choose, so the buttons needn't behave as an exclusive group.
    radio->setAutoExclusive(false);
    radio->setChecked(marked);
    // Listens to clicked and not to toggled: setChecked above doesn't emit clicked, and a click on
    // the button already marked still counts as a choice.
    connect(radio, &QRadioButton::clicked, this, [this, id] { choose(id); });

    auto* name = plainLabel(TillEntry::textOf(unit, "name").value_or(AppLocalizations::in(this).unknown()), rowWidget);
    name->setObjectName(QStringLiteral("uomName"));
    QFont font = name->font();
    font.setBold(marked);
    name->setFont(font);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    nameRow->addWidget(name);
    if (id == baseUomId_) {
        auto* badge = plainLabel(AppLocalizations::in(this).uomDefaultBadge(), rowWidget);
        badge->setObjectName(QStringLiteral("uomDefaultBadge"));
        badge->setStyleSheet(QStringLiteral(
            "background: #E3F2FD; color: #1565C0; border-radius: 4px; padding: 1px 6px; font-size: 11px;"));
        nameRow->addWidget(badge);
    }
    nameRow->addStretch(1);

    auto* price =
        plainLabel(CurrencyFormat::amountText(priceFor(id)) + QStringLiteral(" ") + currency_.symbol(), rowWidget);
    price->setObjectName(QStringLiteral("uomPrice"));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addLayout(nameRow);
    text->addWidget(price);
    // An empty text means the ratio couldn't be had; the row then keeps its price and goes without
    // this line.
    const QString conversion = conversionText(id);
    if (!conversion.isEmpty()) {
        auto* info = plainLabel(conversion, rowWidget);
        info->setObjectName(QStringLiteral("uomConversion"));
        QFont italic = info->font();
        italic.setItalic(true);
        info->setFont(italic);
        text->addWidget(info);
    }

    auto* layout = new QHBoxLayout(rowWidget);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(radio);
    layout->addLayout(text, 1);
    // Both lists grow together in the order of units_, so one index means the same unit in
    // units(), row() and radio().
    rows_.push_back(rowWidget);
    radios_.push_back(radio);
    return rowWidget;
}
