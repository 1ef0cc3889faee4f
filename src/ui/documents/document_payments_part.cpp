/*
 * Shows a document's settlements and its payments as two lists of cards in the page's body. The
 * constructor adds two empty lists, and show() clears and refills them from the data on each call.
 * settlementCard() records the undo button of a reconciled row in undo_, from which show()
 * connects it to the caller's callback and setEnabled() switches it on or off. Amounts, names and
 * dates pass through money() or code(), which keep them left to right within the page's language.
 */
#include "ui/documents/document_payments_part.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace DocumentLook;
using namespace LayoutBuilder;

QLabel* heading(QWidget* parent, const QString& title, int size)
{
    auto* label = text(parent, title);
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 600;").arg(size));
    return label;
}

// Gives each list a host widget of its own, so one can be cleared and refilled without touching
// the other or the rest of body. The body must already sit in a widget, which becomes the host's
// parent.
QVBoxLayout* listIn(QVBoxLayout* body)
{
    auto* host = new QWidget(body->parentWidget());
    auto* list = new QVBoxLayout(host);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);
    body->addWidget(host);
    return list;
}

// A card's title in bold over its secondary line.
Column titled(QWidget* card, const QString& title, const QString& below, const char* titleName = nullptr)
{
    QLabel* top = text(card, title);
    if (titleName) top->setObjectName(QString::fromLatin1(titleName));
    top->setStyleSheet(QStringLiteral("font-weight: 600;"));
    return Column{top, text(card, below, "secondary")};
}

}  // namespace

// listIn() appends to body, so the order in which these two members are declared in the class
// decides which list stands on top.
DocumentPaymentsPart::DocumentPaymentsPart(QWidget* page, QVBoxLayout* body, const CurrencyFormat& currency, Look look)
    : page_(page),
      currency_(currency),
      look_(std::move(look)),
      settlements_(listIn(body)),
      history_(listIn(body))
{}

// Without the left-to-right wrapping, a sign or currency symbol could change sides in a
// right-to-left language.
QString DocumentPaymentsPart::money(double value) const
{
    return BidiText::leftToRightIn(page_, currency_.format(value));
}

QString DocumentPaymentsPart::code(const QString& text) const { return BidiText::leftToRightIn(page_, text); }

// undo receives the row's index in data.reconciliations, so the caller must read it against the
// same data that was shown last.
void DocumentPaymentsPart::show(const DocumentPayment::Data& data, const std::function<void(std::size_t)>& undo)
{
    clearRows(settlements_);
    // Emptied together with the cards: clearRows() has just scheduled these buttons for deletion,
    // and setEnabled() would otherwise reach them afterwards.
    undo_.clear();
    QWidget* settlementsHost = settlements_->parentWidget();
    if (!data.reconciliations.empty())
        settlements_->addWidget(heading(settlementsHost, L::in(page_).reconciledPayments(), 15));
    for (std::size_t i = 0; i < data.reconciliations.size(); ++i) {
        // Not every card adds a button, so a grown undo_ tells that this one did. With three rows
        // of which only the second is reconciled, undo_ holds one button, and it calls undo(1).
        const std::size_t before = undo_.size();
        settlements_->addWidget(settlementCard(settlementsHost, data.reconciliations[i], data.payments));
        // The lambda copies the callback and the index, so neither has to outlive show(). With
        // page_ as context, the connection ends when the page is destroyed.
        if (undo_.size() > before) QObject::connect(undo_.back(), &QPushButton::clicked, page_, [undo, i] { undo(i); });
    }
    clearRows(history_);
    QWidget* historyHost = history_->parentWidget();
    // The heading appears only with payments under it, so an empty history leaves nothing but its
    // empty host.
    if (!data.payments.empty())
        history_->addWidget(heading(historyHost, L::in(page_).paymentHistory(), look_.historyHeadingSize));
    for (const Payment& p : data.payments) history_->addWidget(paymentCard(historyHost, p));
}

QWidget* DocumentPaymentsPart::settlementCard(QWidget* host, const PaymentReconciliation& row,
                                              const std::vector<Payment>& payments)
{
    const auto [name, method] = settledBy(page_, row, payments);
    const bool reconciled = row.state == QLatin1String(PaymentReconciliation::kReconciled);
    QFrame* frame = card(host, "settlementCard");
    const QString date =
        look_.settledOnDay ? Time::localDay(row.reconciliationDate.date()) : Time::localDayTime(row.reconciliationDate);
    QLabel* amount = text(frame, money(row.allocatedAmount));
    // An invalid colour in the look means no colour rule, leaving the amount in the theme's text
    // colour.
    amount->setStyleSheet(look_.settledAmountColor.isValid()
                              ? QStringLiteral("color: %1; font-weight: 700;").arg(look_.settledAmountColor.name())
                              : QStringLiteral("font-weight: 700;"));
    amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // A reconciled settlement is worded as posted; another state is shown as stored, untranslated.
    const QString stateText = reconciled ? L::in(page_).posted() : row.state;
    QLabel* state = nullptr;
    // Stays empty for the plain label, which aligns its own text. The badge needs an alignment in
    // the layout instead, or its coloured box would stretch over the column's width.
    Qt::Alignment stateAlignment;
    if (look_.settledStateBadge) {
        state = badge(frame, stateText, reconciled ? kGreen : kGrey);
        stateAlignment = Qt::AlignTrailing;
    } else {
        state = text(frame, stateText, "secondary");
        state->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    }
    QPushButton* undo = nullptr;
    // Only a reconciled row can be undone; for the others undo stays null in the row below and
    // undo_ does not grow, which is what show() tests.
    if (reconciled) {
        undo = new QPushButton(frame);
        undo->setObjectName(QStringLiteral("unreconcile"));
        undo->setFlat(true);
        undo->setToolTip(L::in(page_).unreconcile());
        undo->setIcon(MaterialIcons::icon(look_.undoIcon, 18, kRed));
        undo_.push_back(undo);
    }
    Row{MaterialIcons::label(frame, QStringLiteral("check_circle"), 20, reconciled ? kGreen : kGrey),
        Stretched{titled(frame, code(name), code(date) + QStringLiteral(" • ") + method, "settlementName"), 1},
        Column{amount, Aligned{state, stateAlignment}}, undo}
        .margins(12, 8, 12, 8)
        .attachTo(frame);
    return frame;
}

QWidget* DocumentPaymentsPart::paymentCard(QWidget* host, const Payment& payment)
{
    const bool posted = payment.state == QLatin1String(Payment::kPosted);
    QFrame* frame = card(host, "paymentCard");
    // Null when the look wants no icons, and passed to the row as such. Where there is one, green
    // marks a posted payment and orange any other state.
    QLabel* icon = look_.historyIcons
                       ? MaterialIcons::label(frame, QStringLiteral("payments"), 20, posted ? kGreen : kOrange)
                       : nullptr;
    QLabel* amount = text(frame, money(payment.amount));
    amount->setStyleSheet(QStringLiteral("font-weight: 700;"));
    amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // The colour for payments not posted comes from the look, so it can differ from the icon's
    // orange.
    QLabel* state = badge(frame, paymentRecordStateText(page_, payment.state), posted ? kGreen : look_.unpostedColor);
    const QString below =
        code(Time::localDayTime(payment.paymentDate)) + QStringLiteral(" • ") + payment.paymentMethodName;
    Row{icon, Stretched{titled(frame, code(payment.name), below), 1}, Column{amount, Aligned{state, Qt::AlignTrailing}}}
        .margins(12, 8, 12, 8)
        .attachTo(frame);
    return frame;
}

// Reaches only the buttons of the last show(). A rebuild makes new, enabled buttons, so a caller
// that wants them disabled must call this again afterwards.
void DocumentPaymentsPart::setEnabled(bool enabled)
{
    for (QPushButton* b : undo_) b->setEnabled(enabled);
}
