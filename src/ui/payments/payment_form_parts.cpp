/*
 * Builds the pieces of the payment form: a stored payment's status card, the selectors for type
 * and partner type, and the list of open invoices to tick. Each makes its fixed widgets once in
 * its constructor; draw then copies the form's state onto them, and retranslate writes the fixed
 * captions. Choices and ticks go out as signals and the state is only read here, so the owner has
 * to change it and call draw again. Texts that depend on the state, such as the badge, the notice
 * and the invoice rows, are written by draw alone, so a change of language needs a draw as well as
 * a retranslate.
 */
#include "ui/payments/payment_form_parts.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/payments/payment.h"
#include "core/payments/payment_form_state.h"
#include "core/settings/currency_format.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/plain_label.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

const QString kPartBold = QStringLiteral("font-weight: 600;");
const QString kPartFaint = QStringLiteral("color: palette(placeholder-text);");

// The label and colour of a payment's state on its status card.
struct PartStateBadge {
    QString label;
    QColor colour;
};
// Uses the same five colours as PaymentCardDelegate::stateColour, so a payment looks alike in the
// list and on its form; change them together. A state not known here shows its own code in
// capitals on grey.
PartStateBadge partStateBadgeOf(const AppLocalizations& t, const QString& state)
{
    if (state == QLatin1String(Payment::kDraft)) return {t.posOrdersFilterDraft(), QColor(0xEF, 0x6C, 0x00)};
    if (state == QLatin1String(Payment::kPosted)) return {t.posted(), QColor(0x2E, 0x7D, 0x32)};
    if (state == QLatin1String(Payment::kReconciled)) return {t.reconciled(), QColor(0x15, 0x65, 0xC0)};
    if (state == QLatin1String(Payment::kCancel)) return {t.cancelled(), QColor(0xC6, 0x28, 0x28)};
    return {state.toUpper(), QColor(0x75, 0x75, 0x75)};
}

// Made without a text; the owner's retranslate supplies it. An empty style is not set, which
// leaves the button with the look it inherits.
QPushButton* partButton(QWidget* parent, const QString& objectName, const QString& style = {})
{
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    if (!style.isEmpty()) b->setStyleSheet(style);
    return b;
}

// One half of a choice, shown as chosen by being checked. The segments are not grouped, so Qt does
// not uncheck the others, and a click on the chosen one unchecks it; the owner's next draw sets
// them all right from the state.
QPushButton* partSegment(QWidget* parent, const QString& objectName)
{
    QPushButton* b =
        partButton(parent, objectName,
                   QStringLiteral("QPushButton { border: 1px solid palette(mid); padding: 6px 14px; }"
                                  "QPushButton:checked { background: #714B67; color: white; border-color: #714B67; }"));
    b->setCheckable(true);
    return b;
}

}  // namespace

PaymentStatusCard::PaymentStatusCard(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("paymentStatusCard"));
    // Bound to the object name so that the border stays on the card: a rule for QFrame would also
    // frame the labels, which are frames themselves.
    setStyleSheet(QStringLiteral("#paymentStatusCard { border: 1px solid palette(mid); border-radius: 8px; }"));
    caption_ = PlainLabel::make(QString(), this, kPartFaint);
    badge_ = PlainLabel::make(QString(), this);
    badge_->setObjectName(QStringLiteral("paymentStateBadge"));
    name_ = PlainLabel::make(QString(), this, QStringLiteral("font-weight: 700;"));
    name_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    notice_ = PlainLabel::make(QString(), this, QStringLiteral("color: #EF6C00;"), true);
    notice_->setObjectName(QStringLiteral("paymentNotice"));
    viewEntry_ = partButton(this, QStringLiteral("viewJournalEntry"));
    reset_ = partButton(this, QStringLiteral("statusResetToDraft"));
    cancel_ =
        partButton(this, QStringLiteral("statusCancelPayment"), QStringLiteral("color: #C62828; font-weight: 600;"));
    Column{
        Row{Column{caption_, Aligned{badge_, Qt::AlignLeading}}, Stretch{}, name_},
        notice_,
        Row{viewEntry_, reset_, cancel_, Stretch{}},
    }
        .margins(14, 10, 14, 10)
        .attachTo(this);
    // The labels and buttons above were made empty, so the first texts are set here.
    retranslate();
}

// Without a stored payment the whole card hides and nothing more is read, since given holds no
// value then. Which buttons show is decided by the state object, so the rules for reset, cancel
// and the journal entry are to be changed there and not here.
void PaymentStatusCard::draw(const BackOfficePaymentState& state)
{
    const std::optional<Payment>& given = state.given();
    setVisible(given.has_value());
    if (!given) return;
    const PartStateBadge badge = partStateBadgeOf(L::in(this), given->state);
    badge_->setText(badge.label);
    badge_->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 10px; padding: 3px 12px;"
                                         " font-weight: 700;")
                              .arg(badge.colour.name()));
    QString name = BidiText::ownDirectionIn(this, given->name);
    // The posting day goes on a second line under the name; a payment without a valid posting date
    // shows the name alone.
    if (given->postedDate.isValid())
        name += QStringLiteral("\n") + BidiText::leftToRightIn(this, Time::localDay(given->postedDate.date()));
    name_->setText(name);
    // The notice is the reverse of canEdit. Its text is written even while it is hidden, which
    // does no harm as both are set again on each draw.
    notice_->setVisible(!state.canEdit());
    notice_->setText(L::in(this).paymentCannotBeEdited(given->state));
    viewEntry_->setVisible(state.showsJournalEntry());
    reset_->setVisible(state.showsStatusReset());
    cancel_->setVisible(state.showsStatusCancel());
}

void PaymentStatusCard::retranslate()
{
    caption_->setText(L::in(this).paymentStatus());
    viewEntry_->setText(L::in(this).viewJournalEntry());
    reset_->setText(L::in(this).resetToDraft());
    cancel_->setText(L::in(this).cancelPayment());
}

// The expense segment is made in any case and only hidden when it is not offered, so draw and
// partnerTypeButton need no test for null.
PaymentKindSelectors::PaymentKindSelectors(bool offersExpense, QWidget* parent) : QWidget(parent)
{
    typeHeading_ = PlainLabel::make(QString(), this, kPartBold);
    send_ = partSegment(this, QStringLiteral("sendMoney"));
    receive_ = partSegment(this, QStringLiteral("receiveMoney"));
    partnerTypeHeading_ = PlainLabel::make(QString(), this, kPartBold);
    supplier_ = partSegment(this, QStringLiteral("supplierPartner"));
    customer_ = partSegment(this, QStringLiteral("customerPartner"));
    expense_ = partSegment(this, QStringLiteral("expensePartner"));
    Column{
        typeHeading_,
        Row{send_, receive_, Stretch{}}.spacing(0),
        partnerTypeHeading_,
        Row{supplier_, customer_, expense_, Stretch{}}.spacing(0),
    }
        .noMargins()
        .attachTo(this);
    expense_->setVisible(offersExpense);
    // Ties a button to one of the two signals with a fixed type. It listens to clicked and not
    // toggled because setChecked does not emit clicked: draw can set the segments without being
    // taken for the user's choice. Keeping the bare pointer is fine, as the texts last as long as
    // the program.
    const auto chooses = [this](QPushButton* b, auto signal, const char* type) {
        connect(b, &QPushButton::clicked, this, [this, signal, type] {
            Q_EMIT(this->*signal)(QString::fromLatin1(type));
        });
    };
    chooses(send_, &PaymentKindSelectors::paymentTypeChosen, Payment::kOutbound);
    chooses(receive_, &PaymentKindSelectors::paymentTypeChosen, Payment::kInbound);
    chooses(supplier_, &PaymentKindSelectors::partnerTypeChosen, "supplier");
    chooses(customer_, &PaymentKindSelectors::partnerTypeChosen, "customer");
    chooses(expense_, &PaymentKindSelectors::partnerTypeChosen, Payment::kExpense);
    retranslate();
}

// Gives a button for any text: whatever is not outbound counts as receiving.
QPushButton* PaymentKindSelectors::typeButton(const QString& paymentType) const
{
    return paymentType == QLatin1String(Payment::kOutbound) ? send_ : receive_;
}

// Falls back to the customer segment for a type it does not know, so the result is not null.
QPushButton* PaymentKindSelectors::partnerTypeButton(const QString& partnerType) const
{
    if (partnerType == QLatin1String("supplier")) return supplier_;
    if (partnerType == QLatin1String(Payment::kExpense)) return expense_;
    return customer_;
}

// Each segment is set by its own comparison, so a type that matches none leaves its whole row
// unchecked. A payment that cannot be edited still shows its kind, with the segments disabled.
void PaymentKindSelectors::draw(const BackOfficePaymentState& state)
{
    send_->setChecked(state.paymentType() == QLatin1String(Payment::kOutbound));
    receive_->setChecked(state.paymentType() == QLatin1String(Payment::kInbound));
    supplier_->setChecked(state.partnerType() == QLatin1String("supplier"));
    customer_->setChecked(state.partnerType() == QLatin1String("customer"));
    expense_->setChecked(state.isExpense());
    for (QPushButton* b : {send_, receive_, supplier_, customer_, expense_}) b->setEnabled(state.canEdit());
}

void PaymentKindSelectors::retranslate()
{
    typeHeading_->setText(L::in(this).paymentType());
    send_->setText(L::in(this).sendMoneyType());
    receive_->setText(L::in(this).receiveMoneyType());
    partnerTypeHeading_->setText(L::in(this).partnerType());
    supplier_->setText(L::in(this).supplier());
    customer_->setText(L::in(this).customer());
    expense_->setText(L::in(this).expense());
}

OpenInvoiceRows::OpenInvoiceRows(const CurrencyFormat& currency, QWidget* parent) : QWidget(parent), currency_(currency)
{
    heading_ = PlainLabel::make(QString(), this, QStringLiteral("font-size: 15px; font-weight: 600;"));
    ring_ = new BusyRing(QColor(0x00, 0x89, 0x7B), 24, this);
    none_ = PlainLabel::make(QString(), this, QStringLiteral("color: #9E9E9E;"));
    none_->setObjectName(QStringLiteral("noOpenInvoices"));
    // The rows have a host and layout of their own, so draw can replace them without touching the
    // heading, the ring and the empty notice around them.
    rowsHost_ = new QWidget(this);
    rows_ = new QVBoxLayout(rowsHost_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(4);
    Column{heading_, Aligned{ring_, Qt::AlignLeading}, none_, rowsHost_}.spacing(10).noMargins().attachTo(this);
    // Hidden until the first draw tells whether invoices are wanted at all.
    heading_->hide();
    ring_->hide();
    none_->hide();
    retranslate();
}

// Indexes are those of the last draw; one past the end gives null, so a caller must test the
// result.
QCheckBox* OpenInvoiceRows::tick(std::size_t index) const { return index < ticks_.size() ? ticks_[index] : nullptr; }

void OpenInvoiceRows::setTicked(std::size_t index, bool ticked)
{
    if (index >= ticks_.size()) return;
    // Keeps toggled silent, so that a tick set by the program is not sent out as the user's
    // choice. An index without a row is ignored.
    const QSignalBlocker quiet(ticks_[index]);
    ticks_[index]->setChecked(ticked);
}

// Rebuilds the rows from scratch. While invoices load, the ring stands alone; once loaded, either
// the rows or the empty notice follow the heading.
void OpenInvoiceRows::draw(const PaymentFormState& state)
{
    // A tick's parent is its row, so this removes the whole row with its labels. deleteLater
    // matters when draw is reached from a tick's own toggled signal: the tick must outlive that
    // call. The list is cleared at once, so no index leads to a row about to go.
    for (QCheckBox* tick : ticks_) tick->parentWidget()->deleteLater();
    ticks_.clear();
    const bool shown = state.wantsInvoices();
    heading_->setVisible(shown);
    ring_->setVisible(shown && state.isLoadingInvoices());
    none_->setVisible(shown && !state.isLoadingInvoices() && state.openInvoices().empty());
    if (!shown || state.isLoadingInvoices()) return;
    // Rows are added in the order of openInvoices, starting with an empty ticks_, so ticks_[2],
    // the signal's index 2 and openInvoices()[2] mean the same invoice.
    for (std::size_t i = 0; i < state.openInvoices().size(); ++i) rows_->addWidget(row(i, state.openInvoices()[i]));
}

QWidget* OpenInvoiceRows::row(std::size_t index, const InvoiceAllocation& a)
{
    auto* row = new QFrame(rowsHost_);
    row->setObjectName(QStringLiteral("openInvoiceRow"));
    row->setStyleSheet(QStringLiteral("#openInvoiceRow { border: 1px solid palette(mid); border-radius: 6px; }"));
    // Has to be a direct child of the row, because draw finds the row to delete through the tick's
    // parent.
    auto* tick = new QCheckBox(row);
    // Set before the signal is connected, so building a row that is already selected does not
    // report a toggle.
    tick->setChecked(a.selected);
    // The index is fixed when the row is made and holds until the next draw, which makes new rows
    // with new indexes.
    connect(tick, &QCheckBox::toggled, this, [this, index](bool on) { Q_EMIT toggled(index, on); });
    ticks_.push_back(tick);
    // A right-to-left mark first in Arabic: a code alone still sits at the start of the row.
    const QString paragraph = BidiText::rightToLeft(this) ? QString(QChar(0x200F)) : QString();
    // What is still due stands in bold above the invoice's total: with 200 left of 500, 200 is the
    // upper figure.
    auto* residual = PlainLabel::make(BidiText::leftToRightIn(this, currency_.format(a.amountResidual)), row,
                                      QStringLiteral("font-weight: 700;"));
    residual->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    auto* total = PlainLabel::make(
        L::in(this).dueOf() + QLatin1Char(' ') + BidiText::leftToRightIn(this, currency_.format(a.amountTotal)), row,
        kPartFaint);
    total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    Row{
        tick,
        Stretched{Column{
                      PlainLabel::make(paragraph + BidiText::leftToRightIn(this, a.invoiceName), row, kPartBold),
                      PlainLabel::make(paragraph + BidiText::leftToRightIn(this, Time::localDay(a.invoiceDate.date())),
                                       row, kPartFaint),
                  },
                  1},
        Column{residual, total},
    }
        .margins(10, 6, 10, 6)
        .attachTo(row);
    return row;
}

// Rewrites the heading and the empty notice only; the rows already shown keep their "due of"
// wording until draw makes them anew.
void OpenInvoiceRows::retranslate()
{
    heading_->setText(L::in(this).openInvoicesToSettle());
    none_->setText(L::in(this).noOpenInvoices());
}
