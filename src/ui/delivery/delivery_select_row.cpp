/*
 * Draws one order as a card and reports a click by its id, without changing its own selection.
 * Clicks come in two ways, through the check box's signal and through the mouse release on the
 * rest of the row, and both end in toggled(). The selected look is fixed in the constructor, so a
 * new state needs a new row.
 */
#include "ui/delivery/delivery_select_row.h"

#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/plain_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

}  // namespace

DeliverySelectRow::DeliverySelectRow(const PosOrder& order, bool selected, const CurrencyFormat& currency,
                                     QWidget* parent)
    : QFrame(parent),
      order_(order),
      box_(new QCheckBox(this))
{
    setObjectName(QStringLiteral("deliverySelectRow"));
    setProperty("card", true);
    setCursor(Qt::PointingHandCursor);
    if (selected) {
        // The object name in the selector keeps the outline to the row itself: QLabel is a QFrame
        // too, so a bare QFrame rule would also frame the labels inside.
        setStyleSheet(QStringLiteral("QFrame#deliverySelectRow { background: %1; border: 2px solid %2; }")
                          .arg(UsersLook::css(UsersLook::tone(UsersLook::kBlue), 0.12),
                               UsersLook::css(UsersLook::tone(UsersLook::kBlue))));
    }
    box_->setObjectName(QStringLiteral("selectBox"));
    box_->setChecked(selected);
    // The row says what the box says: the board redraws it from its selection.
    connect(box_, &QCheckBox::clicked, this, [this] {
        // Qt has already flipped the box when clicked arrives, so this flips it back. On an
        // unselected row a click checks the box, this line unchecks it, and toggled() carries the
        // request. setChecked() does not emit clicked, so the handler does not call itself.
        box_->setChecked(!box_->isChecked());
        if (order_.id) Q_EMIT toggled(*order_.id);
    });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = PlainLabel::make(BidiText::leftToRightIn(parent, order.name), this,
                                    QStringLiteral("font-weight: bold; font-size: 15px;"));
    name->setObjectName(QStringLiteral("orderName"));
    texts->addWidget(name);
    if (order.partnerName && !order.partnerName->isEmpty()) {
        texts->addWidget(PlainLabel::make(L::in(parent).customer() + QStringLiteral(": ") + *order.partnerName, this,
                                          QString(), true));
    }
    texts->addWidget(PlainLabel::make(
        L::in(parent).amount() + QStringLiteral(": ") + DeliveryLook::money(parent, currency, order.amountTotal),
        this));
    // A missing name and an empty one are treated alike, here and for the customer: the line is
    // left out.
    if (order.deliveryManName && !order.deliveryManName->isEmpty()) {
        texts->addWidget(PlainLabel::make(QStringLiteral("🏍️ ") + *order.deliveryManName, this,
                                          QStringLiteral("color: %1;").arg(DeliveryLook::accent(UsersLook::kGreen)),
                                          true));
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->addWidget(box_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
}

bool DeliverySelectRow::isSelected() const { return box_->isChecked(); }

void DeliverySelectRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button counts, and an order without an id reports nothing. A click on the box
    // is handled by the box itself, so one click does not toggle twice.
    if (event->button() == Qt::LeftButton && order_.id) Q_EMIT toggled(*order_.id);
    QFrame::mouseReleaseEvent(event);
}
