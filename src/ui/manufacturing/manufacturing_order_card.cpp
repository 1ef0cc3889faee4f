/*
 * Lays out one manufacturing order as a clickable card and reports what the user asks for through
 * signals. The constructor does all the building from its own copy of the order: texts and badge
 * in a stretching column, and a delete button beside it for drafts. Later changes to the caller's
 * order do not reach the card, so showing them takes a new one. Opening and deleting are left to
 * whoever receives opened and deleteAsked.
 */
#include "ui/manufacturing/manufacturing_order_card.h"

#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/manufacturing_status_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

QLabel* orderCardText(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text keeps a product name containing markup characters from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

ManufacturingOrderCard::ManufacturingOrderCard(const ManufacturingOrder& order, QWidget* parent)
    : QFrame(parent),
      order_(order)
{
    setProperty("card", true);
    setObjectName(QStringLiteral("manufacturingOrderCard"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel* reference =
        orderCardText(BidiText::leftToRightIn(this, order_.reference), QStringLiteral("orderReference"), this);
    reference->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; background: transparent;"));
    names->addWidget(reference);
    QLabel* product =
        orderCardText(order_.productName.value_or(L::in(this).unknownProduct()), QStringLiteral("orderProduct"), this);
    product->setProperty("role", QStringLiteral("secondary"));
    names->addWidget(product);
    // The names take the spare width, which pushes the badge to the trailing edge; the badge
    // itself stays at the top beside the two lines.
    top->addLayout(names, 1);
    QLabel* badge = CatalogLook::badge(ManufacturingStatusLook::labelOf(this, order_.status),
                                       ManufacturingStatusLook::colorOf(order_.status), this);
    badge->setObjectName(QStringLiteral("statusBadge"));
    top->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(top);

    auto* facts = new QHBoxLayout;
    facts->setSpacing(6);
    facts->addWidget(orderCardText(
        QStringLiteral("Quantity: ") + ManufacturingStatusLook::quantityText(this, order_.quantityToProduce),
        QStringLiteral("orderQuantity"), this));
    // The icon and the day come as a pair: an unscheduled order gets neither, nor the gap before
    // them.
    if (order_.scheduledDate) {
        facts->addSpacing(12);
        facts->addWidget(MaterialIcons::label(this, QStringLiteral("calendar_today"), 16, CatalogLook::kGrey));
        facts->addWidget(orderCardText(ManufacturingStatusLook::dayText(this, *order_.scheduledDate),
                                       QStringLiteral("orderScheduledDate"), this));
    }
    facts->addStretch(1);
    column->addLayout(facts);
    // The count is the number of order lines, not the sum of their quantities: lines of 5 and 10
    // units give "2 components". An order without lines has no such row.
    if (!order_.lines.empty()) {
        QLabel* components =
            orderCardText(BidiText::leftToRightIn(this, QString::number(static_cast<qint64>(order_.lines.size()))) +
                              QStringLiteral(" components"),
                          QStringLiteral("orderComponents"), this);
        components->setProperty("role", QStringLiteral("secondary"));
        column->addWidget(components);
    }
    row->addLayout(column, 1);

    // For other statuses delete_ stays null, so callers must test deleteButton() before using it.
    if (order_.hasStatus(ManufacturingOrder::kDraft)) {
        delete_ = new QPushButton(MaterialIcons::icon(QStringLiteral("delete"), 18, CatalogLook::kRed),
                                  L::in(this).productTemplatesDelete(), this);
        delete_->setObjectName(QStringLiteral("deleteOrderButton"));
        delete_->setProperty("plain", true);
        CatalogLook::tintTextButton(delete_, CatalogLook::kRed);
        // The click is passed on as a signal and nothing is removed here. The button takes its own
        // left clicks, so pressing it does not also open the order.
        connect(delete_, &QPushButton::clicked, this, &ManufacturingOrderCard::deleteAsked);
        row->addWidget(delete_, 0, Qt::AlignVCenter);
    }
    // Comes last, when the labels it is to work on have been added.
    LeadingAlignment::apply(this);
}

void ManufacturingOrderCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Opens on release, and only if the left button is let go inside the card: pressing, dragging
    // off and releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT opened();
    QFrame::mouseReleaseEvent(event);
}
