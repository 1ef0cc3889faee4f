#include "ui/till/cart_line_tile.h"

#include "core/l10n/app_localizations.h"
#include "ui/till/till_hooks.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using L = AppLocalizations;

namespace {

QLabel* plainLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QToolButton* iconButton(QWidget* parent, const char* name, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(MaterialIcons::icon(QString::fromLatin1(icon), 18, parent->palette().color(QPalette::WindowText)));
    return button;
}

QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

}  // namespace

CartLineTile::CartLineTile(TillHooks& hooks, QWidget* parent)
    : QFrame(parent),
      hooks_(hooks),
      name_(plainLabel(this, "lineName")),
      figures_(plainLabel(this, "lineFigures")),
      unitChip_(new QToolButton(this)),
      pending_(plainLabel(this, "linePending")),
      discount_(plainLabel(this, "lineDiscount")),
      total_(plainLabel(this, "lineTotal")),
      remove_(iconButton(this, "lineRemove", "close")),
      minus_(iconButton(this, "lineMinus", "remove")),
      qty_(plainLabel(this, "lineStepperQty")),
      plus_(iconButton(this, "linePlus", "add"))
{
    setObjectName(QStringLiteral("cartLineTile"));
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    total_->setFont(bold);
    unitChip_->setObjectName(QStringLiteral("lineUnitChip"));
    unitChip_->setFocusPolicy(Qt::NoFocus);
    unitChip_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    unitChip_->setIcon(MaterialIcons::icon(QStringLiteral("edit"), 12, QColor(0x1976D2)));
    unitChip_->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #90CAF9; border-radius: 8px; padding: 0 4px; color: #1565C0; }"));
    pending_->setStyleSheet(QStringLiteral("background: #FFF3E0; color: #E65100; border-radius: 6px; padding: 0 4px;"));
    discount_->setStyleSheet(
        QStringLiteral("background: #E8F5E9; color: #2E7D32; border-radius: 6px; padding: 0 4px;"));
    qty_->setAlignment(Qt::AlignCenter);
    qty_->setMinimumWidth(28);

    connect(unitChip_, &QToolButton::clicked, this, [this] {
        if (hooks_.changeLineUnit) hooks_.changeLineUnit(view_.index);
    });
    connect(remove_, &QToolButton::clicked, this, [this] {
        if (hooks_.removeLine) hooks_.removeLine(view_.index);
    });
    connect(minus_, &QToolButton::clicked, this, [this] {
        if (hooks_.lineStep) hooks_.lineStep(view_.index, -1);
    });
    connect(plus_, &QToolButton::clicked, this, [this] {
        if (hooks_.lineStep) hooks_.lineStep(view_.index, 1);
    });

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(figures_);
    row->addWidget(unitChip_);
    row->addWidget(pending_);
    row->addStretch(1);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(name_);
    left->addLayout(row);
    auto* badgeRow = new QHBoxLayout;
    badgeRow->addWidget(discount_);
    badgeRow->addStretch(1);
    left->addLayout(badgeRow);
    left->addWidget(total_);

    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(0);
    stepper->addWidget(minus_);
    stepper->addWidget(qty_);
    stepper->addWidget(plus_);
    auto* right = new QVBoxLayout;
    right->addWidget(remove_, 0, Qt::AlignTrailing);
    right->addLayout(stepper);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 6, 6);
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

QString CartLineTile::rowQuantity(double qty)
{
    return qty == std::trunc(qty) ? QString::number(static_cast<long long>(qty)) : twoDecimals(qty);
}

QString CartLineTile::stepperQuantity(double qty)
{
    static const QRegularExpression trailing(QStringLiteral("([.]*0+)(?!.*\\d)"));
    return QString::number(qty, 'f', 3).replace(trailing, QString());
}

void CartLineTile::setView(const View& view)
{
    view_ = view;
    const PosOrderLine& line = view.line;
    name_->setText(line.productName);
    figures_->setText(rowQuantity(line.qty) + QStringLiteral(" x ") + twoDecimals(line.priceUnit) +
                      QStringLiteral(" ") + view.currencySymbol);
    unitChip_->setVisible(line.uomName.has_value() && !line.uomName->isEmpty());
    unitChip_->setText(line.uomName.value_or(QString()));

    const bool pending = view.selected && !view.pendingInput.isEmpty();
    pending_->setVisible(pending);
    if (pending) {
        QString label = QStringLiteral("%");
        if (view.inputMode == QLatin1String("qty"))
            label = L::textOr(this, &L::qtyAbbr, QStringLiteral("Qty"));
        else if (view.inputMode == QLatin1String("price"))
            label = L::textOr(this, &L::priceSymbol, QStringLiteral("$"));
        pending_->setText(label + QStringLiteral(": ") + view.pendingInput);
    }

    discount_->setVisible(line.discount > 0);
    if (line.discount > 0) {
        discount_->setText(line.discountType == QLatin1String("percent")
                               ? rowQuantity(line.discount) + QStringLiteral("% OFF")
                               : QStringLiteral("-") + view.currencySymbol + twoDecimals(line.discount));
    }
    total_->setText(twoDecimals(line.priceSubtotalIncl) + QStringLiteral(" ") + view.currencySymbol);
    qty_->setText(stepperQuantity(line.qty));

    setStyleSheet(view.selected ? QStringLiteral("#cartLineTile { background: #E3F2FD; border: 1px solid #1976D2; "
                                                 "border-radius: 6px; }")
                                : QStringLiteral("#cartLineTile { border: 1px solid transparent; }"));
}
