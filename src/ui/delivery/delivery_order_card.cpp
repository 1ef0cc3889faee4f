/*
 * Builds a folding card for one order: a header that stays in view and a details part that a click
 * on the header shows or hides. The constructor picks one of two layouts and passes it as
 * manLayout to the helpers, which read the card's own copy of the order. DeliveryOrderRules
 * decides the mark and the board's actions. The buttons change nothing themselves: each emits a
 * signal with the order, and whoever listens does the work. Texts are fixed at construction, so a
 * change of language or of the order calls for a new card.
 */
#include "ui/delivery/delivery_order_card.h"

#include "core/common/time.h"
#include "core/delivery/delivery_order_rules.h"
#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

// A missing text and an empty one are treated alike: the card leaves the line out.
bool hasText(const std::optional<QString>& text) { return text && !text->isEmpty(); }

QLabel* cardLabel(const QString& text, QWidget* parent, const QString& style = {})
{
    return PlainLabel::make(text, parent, style, true);
}

// Whether the order is assigned (on a delivery man's list: no longer out for delivery), his list
// marking it on a round tint.
QLabel* stateMark(QWidget* header, bool done, bool manLayout)
{
    auto* mark = new QLabel(header);
    const QColor markColor = done ? UsersLook::tone(UsersLook::kGreen) : UsersLook::tone(DeliveryLook::kOrange);
    mark->setObjectName(done ? QStringLiteral("assignedMark") : QStringLiteral("unassignedMark"));
    // Drawn at the header's device pixel ratio so that the icon stays sharp on high-density
    // screens.
    mark->setPixmap(MaterialIcons::pixmap(done ? QStringLiteral("check_circle") : QStringLiteral("delivery_dining"),
                                          manLayout ? 24 : 28, markColor, header->devicePixelRatioF()));
    if (manLayout) {
        // The 24 icon sits centred in a 40 square, and the radius of 20, half of that, makes the
        // background a circle. The board's 28 icon has no background.
        mark->setFixedSize(40, 40);
        mark->setAlignment(Qt::AlignCenter);
        QColor tint = markColor;
        // HexArgb keeps this alpha in the style sheet; the default form of QColor::name() would
        // lose it and give a solid disc.
        tint.setAlpha(40);
        mark->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(tint.name(QColor::HexArgb)));
    }
    return mark;
}

}  // namespace

// The cast cuts towards zero and does not round: 2.9 gives "2" and 0.5 gives "0". The value must
// fit into a long long.
QString DeliveryOrderCard::wholeQuantity(double qty) { return QString::number(static_cast<long long>(qty)); }

QString DeliveryOrderCard::orderDate(const QDateTime& date) { return Time::localDayTime(date); }

// order_ is declared before the widgets and so is set first; the helpers called below read it
// instead of the parameter. The parent serves for looking up texts and formats as well as for
// ownership.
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
    const bool manLayout = layout == Layout::deliveryMan;
    // The scope tells the shared rules which list is asking, so the same order can be marked
    // differently on the board and on one man's list.
    const DeliveryOrderRules::Scope scope =
        manLayout ? DeliveryOrderRules::Scope::oneDeliveryMan : DeliveryOrderRules::Scope::flagged;

    // The tile: mark, name and the lines below it.
    QLabel* mark = stateMark(header_, DeliveryOrderRules::cardMarksDone(order, scope), manLayout);
    QVBoxLayout* texts = headerTexts(manLayout, currency, parent);
    auto* chevron = new QLabel(header_);
    chevron->setObjectName(QStringLiteral("chevron"));
    chevron->setPixmap(MaterialIcons::pixmap(QStringLiteral("expand_more"), 24, UsersLook::kGrey, devicePixelRatioF()));
    Row{Aligned{mark, Qt::AlignTop}, Stretched{texts, 1}, Aligned{chevron, Qt::AlignTop}}.noMargins().attachTo(header_);

    // The details layout is returned so that the action buttons can be appended below the last
    // text line.
    QBoxLayout* detail = buildDetails(manLayout, currency, parent);
    // Without actions the four button pointers stay null, and callers of the accessors must check
    // for that.
    if (withActions) {
        const DeliveryOrderRules::CardActions actions = DeliveryOrderRules::cardActions(order, scope);
        if (manLayout) {
            addCollect(detail, parent);
        } else {
            addBoardActions(detail, actions, parent);
        }
    }
    // The card starts closed, which agrees with the "expand_more" chevron set above.
    details_->hide();
    Column{header_, details_}.margins(14, 12, 14, 12).attachTo(this);
}

// Labels that do not apply to this order or layout stay null and are passed to the Column as such,
// which keeps the order of the lines in one place. The layout returned is not attached yet; the
// constructor's Row puts it into header_.
QVBoxLayout* DeliveryOrderCard::headerTexts(bool manLayout, const CurrencyFormat& currency, QWidget* parent)
{
    const PosOrder& order = order_;
    QLabel* name = cardLabel(BidiText::leftToRightIn(parent, order.name), header_,
                             QStringLiteral("font-weight: bold;font-size: 15px;"));
    name->setObjectName(QStringLiteral("orderName"));
    QLabel* customer = nullptr;
    if (hasText(order.partnerName)) {
        customer = cardLabel(
            (manLayout ? QStringLiteral("👤 ") : L::in(parent).customer() + QStringLiteral(": ")) + *order.partnerName,
            header_);
    }
    QLabel* amount = cardLabel((manLayout ? QStringLiteral("💰 ") : L::in(parent).amount() + QStringLiteral(": ")) +
                                   DeliveryLook::money(parent, currency, order.amountTotal),
                               header_);
    amount->setObjectName(QStringLiteral("orderAmount"));
    QLabel* date = nullptr;
    // The date appears on the delivery man's list alone.
    if (manLayout) {
        date = cardLabel(QStringLiteral("📅 ") + BidiText::leftToRightIn(parent, orderDate(order.dateOrder)), header_);
        date->setObjectName(QStringLiteral("orderDate"));
    }
    QLabel* chip = nullptr;
    // Independent of the layout: a cancelled order carries the chip on both.
    if (DeliveryOrderRules::isCancelled(order)) {
        chip = UsersLook::chip(L::in(parent).orderCancelledTag(), UsersLook::Tone::red, header_);
        chip->setObjectName(QStringLiteral("cancelledChip"));
    }
    QLabel* man = nullptr;
    // Left out on a man's own list, where the name would be the same on card after card.
    if (hasText(order.deliveryManName) && !manLayout) {
        man = cardLabel(QStringLiteral("🏍️ ") + *order.deliveryManName, header_,
                        QStringLiteral("color: %1;").arg(DeliveryLook::accent(UsersLook::kGreen)));
        man->setObjectName(QStringLiteral("deliveryManLine"));
    }
    // The chip shares a row with a stretch so that it keeps its natural width. Both branches are
    // wrapped in Item because a conditional needs one common type. The cast relies on Column
    // making a vertical box.
    auto* texts = static_cast<QVBoxLayout*>(
        Column{name, customer, amount, date, chip ? Item(Row{chip, Stretch{1}}) : Item(nullptr), man}
            .spacing(2)
            .make());
    return texts;
}

// Fills details_ even though it is still hidden, so opening the card later just changes
// visibility. Each heading is created together with its value, so none is left standing without
// one.
QBoxLayout* DeliveryOrderCard::buildDetails(bool manLayout, const CurrencyFormat& currency, QWidget* parent)
{
    const PosOrder& order = order_;
    const QString grey = QStringLiteral("color: %1; font-size: 12px;").arg(UsersLook::css(UsersLook::kGrey));
    QLabel* customerWord = nullptr;
    QLabel* customer = nullptr;
    if (hasText(order.partnerName)) {
        customerWord = cardLabel(L::in(parent).customer(), details_, grey);
        customer = cardLabel(*order.partnerName, details_);
    }
    QLabel* addressWord = nullptr;
    QLabel* address = nullptr;
    if (hasText(order.deliveryAddress)) {
        addressWord = cardLabel(L::in(parent).deliveryAddress(), details_, grey);
        address = cardLabel(*order.deliveryAddress, details_);
        address->setObjectName(QStringLiteral("deliveryAddress"));
    }
    const QString itemsWord = L::in(parent).items();
    QLabel* itemsTitle = cardLabel(itemsWord, details_, grey);
    // Counts order lines, not pieces: a single line with a quantity of 5 counts as 1.
    QLabel* itemsCount = cardLabel(
        BidiText::leftToRightIn(parent, QString::number(order.lines.size())) + QLatin1Char(' ') + itemsWord, details_);
    QGridLayout* lines = lineGrid(manLayout, currency, parent);
    QLabel* notesWord = nullptr;
    QLabel* note = nullptr;
    // The note belongs to the delivery man's layout; the board does not show it even if the order
    // has one.
    if (manLayout && hasText(order.note)) {
        notesWord = cardLabel(L::in(parent).notes(), details_, grey);
        note = cardLabel(*order.note, details_);
        note->setObjectName(QStringLiteral("orderNote"));
    }
    return Column{customerWord, customer, addressWord, address, itemsTitle, itemsCount, lines, notesWord, note}
        .margins(36, 4, 0, 0)
        .attachTo(details_);
}

// One row for each order line, with quantity and product in column 0 and the subtotal in column 1.
// An order without lines gives an empty grid under a count of 0.
QGridLayout* DeliveryOrderCard::lineGrid(bool manLayout, const CurrencyFormat& currency, QWidget* parent)
{
    auto* lines = new QGridLayout;
    for (std::size_t i = 0; i < order_.lines.size(); ++i) {
        const PosOrderLine& line = order_.lines[i];
        const int row = static_cast<int>(i);
        // A quantity of 2.5 reads "2x" on the delivery man's list, while the board leaves the
        // wording to quantityText(). The subtotal comes from the line itself and is not affected
        // by the cut.
        const QString qty = manLayout ? wholeQuantity(line.qty) : DeliveryOrderRules::quantityText(line.qty);
        QLabel* item =
            cardLabel(BidiText::leftToRightIn(parent, qty) + QStringLiteral("x ") + line.productName, details_);
        item->setObjectName(QStringLiteral("lineText"));
        lines->addWidget(item, row, 0);
        QLabel* subtotal = PlainLabel::make(DeliveryLook::money(parent, currency, line.priceSubtotalIncl), details_);
        // Trailing and not right, so the amounts move to the other edge in a right-to-left layout.
        subtotal->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        lines->addWidget(subtotal, row, 1);
    }
    // Column 0 takes all the spare width, which keeps the amounts together at the trailing edge.
    lines->setColumnStretch(0, 1);
    return lines;
}

// withActions alone decides whether this button is there; the rules' CardActions are not passed
// in.
void DeliveryOrderCard::addCollect(QBoxLayout* detail, QWidget* parent)
{
    // His list collects, and does nothing else.
    collect_ = new QPushButton(L::in(parent).markAsPaid(), details_);
    collect_->setObjectName(QStringLiteral("collectButton"));
    collect_->setMinimumHeight(48);
    UsersLook::fill(collect_, UsersLook::Tone::green);
    // The signal hands out a reference to the card's own order_. A slot that goes on after the
    // cards are rebuilt needs its own copy, because the order goes with the card.
    connect(collect_, &QPushButton::clicked, this, [this] { Q_EMIT collectRequested(order_); });
    detail->addSpacing(6);
    detail->addWidget(collect_);
}

// Appends the board's buttons in screen order: assign, then edit and cancel side by side, then
// collect. assign_ and collect_ stay null when the rules do not offer them.
void DeliveryOrderCard::addBoardActions(QBoxLayout* detail, const DeliveryOrderRules::CardActions& actions,
                                        QWidget* parent)
{
    edit_ = new QPushButton(L::in(parent).editOrder(), details_);
    edit_->setObjectName(QStringLiteral("editButton"));
    UsersLook::outline(edit_);
    cancel_ = new QPushButton(L::in(parent).cancelOrder(), details_);
    cancel_->setObjectName(QStringLiteral("cancelOrderButton"));
    UsersLook::tintTextButton(cancel_, UsersLook::Tone::red);
    // Edit and cancel share one rule and are greyed out instead of left out, so both buttons exist
    // on every board card that has actions.
    edit_->setEnabled(actions.editable);
    cancel_->setEnabled(actions.editable);
    connect(edit_, &QPushButton::clicked, this, [this] { Q_EMIT editRequested(order_); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Q_EMIT cancelRequested(order_); });
    detail->addSpacing(6);
    // assign decides whether the button exists, while reassign changes just its wording and
    // colour; both cases emit the same assignRequested().
    if (actions.assign) {
        // Blue while nobody has the order, orange once someone does.
        assign_ = new QPushButton(
            actions.reassign ? L::in(parent).reassignDeliveryMan() : L::in(parent).assignDeliveryMan(), details_);
        assign_->setObjectName(QStringLiteral("assignButton"));
        assign_->setMinimumHeight(40);
        if (actions.reassign) {
            assign_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                                  " border-radius: 6px; font-weight: 600; padding: 6px 12px; }")
                                       .arg(DeliveryLook::kOrange.name()));
        } else {
            UsersLook::fill(assign_, UsersLook::Tone::blue);
        }
        connect(assign_, &QPushButton::clicked, this, [this] { Q_EMIT assignRequested(order_); });
        detail->addWidget(assign_);
    }
    // Equal stretch factors of 1 give the two buttons the same share of the row.
    detail->addLayout(Row{Stretched{edit_, 1}, Stretched{cancel_, 1}}.make());
    if (actions.collect) {
        collect_ = new QPushButton(L::in(parent).markAsPaidPaymentCollected(), details_);
        collect_->setObjectName(QStringLiteral("collectButton"));
        collect_->setMinimumHeight(40);
        UsersLook::fill(collect_, UsersLook::Tone::green);
        connect(collect_, &QPushButton::clicked, this, [this] { Q_EMIT collectRequested(order_); });
        detail->addWidget(collect_);
    }
}

// isVisible() would be false whenever the card itself is hidden, for instance on a tab in the
// background. isVisibleTo() asks whether the details would show if the card did, which is the open
// state.
bool DeliveryOrderCard::isExpanded() const { return details_->isVisibleTo(this); }

// May be called with the state the card already has. The open state is kept nowhere but in the
// visibility of details_, so the chevron has to be updated here along with it.
void DeliveryOrderCard::setExpanded(bool expanded)
{
    details_->setVisible(expanded);
    if (auto* chevron = header_->findChild<QLabel*>(QStringLiteral("chevron"))) {
        chevron->setPixmap(
            MaterialIcons::pixmap(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 24,
                                  UsersLook::kGrey, devicePixelRatioF()));
    }
}

// header_ is a direct child of the card, so its geometry and the event position use the same
// coordinates. The place of release decides: a press that starts on the header and ends over the
// details does not toggle.
void DeliveryOrderCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap on the tile opens or closes it; the buttons take their own.
    if (event->button() == Qt::LeftButton && header_->geometry().contains(event->position().toPoint()))
        setExpanded(!isExpanded());
    // The base handler runs after the toggle and leaves the event ignored, so it travels on to the
    // parent widget.
    QFrame::mouseReleaseEvent(event);
}
