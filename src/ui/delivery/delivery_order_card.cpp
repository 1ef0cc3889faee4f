#include "ui/delivery/delivery_order_card.h"

#include "core/common/time.h"
#include "core/delivery/delivery_order_rules.h"
#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

bool hasText(const std::optional<QString>& text) { return text && !text->isEmpty(); }

QLabel* cardLabel(const QString& text, QWidget* parent, const QString& style = {})
{
    return PlainLabel::make(text, parent, style, true);
}

}  // namespace

QString DeliveryOrderCard::wholeQuantity(double qty) { return QString::number(static_cast<long long>(qty)); }

QString DeliveryOrderCard::orderDate(const QDateTime& date) { return Time::localDayTime(date); }

DeliveryOrderCard::DeliveryOrderCard(const PosOrder& order, bool withActions, const CurrencyFormat& currency,
                                     QWidget* parent, Layout layout)
    : QFrame(parent),
      order_(order),
      details_(new QWidget(this)),
      header_(new QWidget(this))
{
    setObjectName(QStringLiteral("deliveryOrderCard"));
    setProperty("card", true);
    setCursor(Qt::PointingHandCursor);
    const bool cancelled = DeliveryOrderRules::isCancelled(order);
    const bool assigned = order.deliveryManId.has_value();
    const bool manLayout = layout == Layout::deliveryMan;
    const QString bold = QStringLiteral("font-weight: bold;");

    // The tile: mark, name and the lines below it. The delivery man's list
    // marks the state (out for delivery or not) on a round tint.
    auto* mark = new QLabel(header_);
    const bool done = manLayout ? order.state != QLatin1String("for_delivery") : assigned;
    const QColor markColor = done ? UsersLook::tone(UsersLook::kGreen) : UsersLook::tone(DeliveryLook::kOrange);
    mark->setObjectName(done ? QStringLiteral("assignedMark") : QStringLiteral("unassignedMark"));
    mark->setPixmap(MaterialIcons::pixmap(done ? QStringLiteral("check_circle") : QStringLiteral("delivery_dining"),
                                          manLayout ? 24 : 28, markColor, devicePixelRatioF()));
    if (manLayout) {
        mark->setFixedSize(40, 40);
        mark->setAlignment(Qt::AlignCenter);
        QColor tint = markColor;
        tint.setAlpha(40);
        mark->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(tint.name(QColor::HexArgb)));
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = cardLabel(BidiText::leftToRightIn(parent, order.name), header_, bold + "font-size: 15px;");
    name->setObjectName(QStringLiteral("orderName"));
    texts->addWidget(name);
    const QString customerWord = L::in(parent).customer();
    if (hasText(order.partnerName)) {
        texts->addWidget(cardLabel(
            (manLayout ? QStringLiteral("👤 ") : customerWord + QStringLiteral(": ")) + *order.partnerName, header_));
    }
    QLabel* amount = cardLabel((manLayout ? QStringLiteral("💰 ") : L::in(parent).amount() + QStringLiteral(": ")) +
                                   DeliveryLook::money(parent, currency, order.amountTotal),
                               header_);
    amount->setObjectName(QStringLiteral("orderAmount"));
    texts->addWidget(amount);
    if (manLayout) {
        QLabel* date =
            cardLabel(QStringLiteral("📅 ") + BidiText::leftToRightIn(parent, orderDate(order.dateOrder)), header_);
        date->setObjectName(QStringLiteral("orderDate"));
        texts->addWidget(date);
    }
    if (cancelled) {
        QLabel* chip = UsersLook::chip(L::in(parent).orderCancelledTag(), UsersLook::Tone::red, header_);
        chip->setObjectName(QStringLiteral("cancelledChip"));
        auto* chipRow = new QHBoxLayout;
        chipRow->addWidget(chip);
        chipRow->addStretch(1);
        texts->addLayout(chipRow);
    }
    if (hasText(order.deliveryManName) && !manLayout) {
        QLabel* man = cardLabel(QStringLiteral("🏍️ ") + *order.deliveryManName, header_,
                                QStringLiteral("color: %1;").arg(DeliveryLook::accent(UsersLook::kGreen)));
        man->setObjectName(QStringLiteral("deliveryManLine"));
        texts->addWidget(man);
    }
    auto* chevron = new QLabel(header_);
    chevron->setObjectName(QStringLiteral("chevron"));
    chevron->setPixmap(MaterialIcons::pixmap(QStringLiteral("expand_more"), 24, UsersLook::kGrey, devicePixelRatioF()));
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(mark, 0, Qt::AlignTop);
    headerRow->addLayout(texts, 1);
    headerRow->addWidget(chevron, 0, Qt::AlignTop);

    // The details: customer, address, the lines.
    auto* detail = new QVBoxLayout(details_);
    detail->setContentsMargins(36, 4, 0, 0);
    const QString grey = QStringLiteral("color: %1; font-size: 12px;").arg(UsersLook::css(UsersLook::kGrey));
    if (hasText(order.partnerName)) {
        detail->addWidget(cardLabel(customerWord, details_, grey));
        detail->addWidget(cardLabel(*order.partnerName, details_));
    }
    if (hasText(order.deliveryAddress)) {
        detail->addWidget(cardLabel(L::in(parent).deliveryAddress(), details_, grey));
        QLabel* address = cardLabel(*order.deliveryAddress, details_);
        address->setObjectName(QStringLiteral("deliveryAddress"));
        detail->addWidget(address);
    }
    const QString itemsWord = L::in(parent).items();
    detail->addWidget(cardLabel(itemsWord, details_, grey));
    detail->addWidget(cardLabel(
        BidiText::leftToRightIn(parent, QString::number(order.lines.size())) + QLatin1Char(' ') + itemsWord, details_));
    auto* lines = new QGridLayout;
    for (std::size_t i = 0; i < order.lines.size(); ++i) {
        const PosOrderLine& line = order.lines[i];
        const int row = static_cast<int>(i);
        const QString qty = manLayout ? wholeQuantity(line.qty) : DeliveryOrderRules::quantityText(line.qty);
        QLabel* item =
            cardLabel(BidiText::leftToRightIn(parent, qty) + QStringLiteral("x ") + line.productName, details_);
        item->setObjectName(QStringLiteral("lineText"));
        lines->addWidget(item, row, 0);
        QLabel* subtotal = PlainLabel::make(DeliveryLook::money(parent, currency, line.priceSubtotalIncl), details_);
        subtotal->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        lines->addWidget(subtotal, row, 1);
    }
    lines->setColumnStretch(0, 1);
    detail->addLayout(lines);
    if (manLayout && hasText(order.note)) {
        detail->addWidget(cardLabel(L::in(parent).notes(), details_, grey));
        QLabel* note = cardLabel(*order.note, details_);
        note->setObjectName(QStringLiteral("orderNote"));
        detail->addWidget(note);
    }

    if (withActions && manLayout) {
        // His list collects, and does nothing else.
        collect_ = new QPushButton(L::in(parent).markAsPaid(), details_);
        collect_->setObjectName(QStringLiteral("collectButton"));
        collect_->setMinimumHeight(48);
        UsersLook::fill(collect_, UsersLook::Tone::green);
        connect(collect_, &QPushButton::clicked, this, [this] { Q_EMIT collectRequested(order_); });
        detail->addSpacing(6);
        detail->addWidget(collect_);
    } else if (withActions) {
        edit_ = new QPushButton(L::in(parent).editOrder(), details_);
        edit_->setObjectName(QStringLiteral("editButton"));
        UsersLook::outline(edit_);
        cancel_ = new QPushButton(L::in(parent).cancelOrder(), details_);
        cancel_->setObjectName(QStringLiteral("cancelOrderButton"));
        UsersLook::tintTextButton(cancel_, UsersLook::Tone::red);
        edit_->setEnabled(!cancelled);
        cancel_->setEnabled(!cancelled);
        connect(edit_, &QPushButton::clicked, this, [this] { Q_EMIT editRequested(order_); });
        connect(cancel_, &QPushButton::clicked, this, [this] { Q_EMIT cancelRequested(order_); });
        auto* row = new QHBoxLayout;
        row->addWidget(edit_, 1);
        row->addWidget(cancel_, 1);
        detail->addSpacing(6);
        if (!cancelled) {
            // Blue while nobody has the order, orange once someone does.
            assign_ = new QPushButton(
                assigned ? L::in(parent).reassignDeliveryMan() : L::in(parent).assignDeliveryMan(), details_);
            assign_->setObjectName(QStringLiteral("assignButton"));
            assign_->setMinimumHeight(40);
            if (assigned) {
                assign_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                                      " border-radius: 6px; font-weight: 600; padding: 6px 12px; }")
                                           .arg(DeliveryLook::kOrange.name()));
            } else {
                UsersLook::fill(assign_, UsersLook::Tone::blue);
            }
            connect(assign_, &QPushButton::clicked, this, [this] { Q_EMIT assignRequested(order_); });
            detail->addWidget(assign_);
        }
        detail->addLayout(row);
        if (assigned && !cancelled) {
            collect_ = new QPushButton(L::in(parent).markAsPaidPaymentCollected(), details_);
            collect_->setObjectName(QStringLiteral("collectButton"));
            collect_->setMinimumHeight(40);
            UsersLook::fill(collect_, UsersLook::Tone::green);
            connect(collect_, &QPushButton::clicked, this, [this] { Q_EMIT collectRequested(order_); });
            detail->addWidget(collect_);
        }
    }
    details_->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->addWidget(header_);
    column->addWidget(details_);
}

bool DeliveryOrderCard::isExpanded() const { return details_->isVisibleTo(this); }

void DeliveryOrderCard::setExpanded(bool expanded)
{
    details_->setVisible(expanded);
    if (auto* chevron = header_->findChild<QLabel*>(QStringLiteral("chevron"))) {
        chevron->setPixmap(
            MaterialIcons::pixmap(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 24,
                                  UsersLook::kGrey, devicePixelRatioF()));
    }
}

void DeliveryOrderCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap on the tile opens or closes it; the buttons take their own.
    if (event->button() == Qt::LeftButton && header_->geometry().contains(event->position().toPoint()))
        setExpanded(!isExpanded());
    QFrame::mouseReleaseEvent(event);
}
