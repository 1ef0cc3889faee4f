/*
 * Takes a terminal's order through a chain of rules, where the first broken one throws PosError
 * and a silent return means the order passed. The order goes from its name and customer to its own
 * amounts, its lines, the refunds across lines and, for a completed state, its tenders. Nothing is
 * written or corrected here; the store is only read. The later steps lean on the earlier ones: the
 * tender sums use a delivery fee already known to be finite, and a line's amounts are computed
 * from figures already in range.
 */
#include "core/branch_server/terminal_order_check.h"

#include "core/checkout/checkout_payment.h"
#include "core/checkout/line_tax.h"
#include "core/checkout/order_transition.h"
#include "core/checkout/pos_order_service.h"
#include "core/checkout/refund_lines.h"
#include "core/checkout/refund_remainder_check.h"
#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/partners/partner_store.h"
#include "core/payments/payment_method_service.h"
#include "core/payments/split_payment_state.h"

#include <algorithm>
#include <cmath>

namespace {

// Line amounts are rounded to the currency's unit; a refund line's share of
// its sold line is not, so they may differ from the rounded figures by half a
// unit. Within one unit (and a hair) is the same amount.
double oneUnit() { return MoneyScale::branch().unit() + 1e-9; }

// Written as a negated "within" so that a NaN on either side counts as different. With a unit of
// 0.01, 10.00 and 10.01 are the same amount while 10.00 and 10.02 differ.
bool differs(double a, double b) { return !(std::fabs(a - b) <= oneUnit()); }

// Up to twelve significant digits, so a refusal shows a sent value such as 0.125 as it came;
// money() would round it to the currency's decimals.
QString figure(double value) { return QString::number(value, 'g', 12); }

QString money(double value) { return QString::number(value, 'f', MoneyScale::branch().decimals); }

// Callers rely on this not returning: an empty optional is read right after a refusal, and switch
// cases end in one without a break.
[[noreturn]] void refuse(const QString& reason) { throw PosError(reason); }

}  // namespace

TerminalOrderCheck::TerminalOrderCheck(SimpleDatabaseService& store, PosOrderService& orders)
    : store_(store),
      orders_(orders)
{}

void TerminalOrderCheck::check(const PosOrder& order, std::optional<long long> ownId)
{
    // ownId goes to the name check and the refund check alone, the two rules that look at other
    // stored orders and could find this order's earlier version.
    checkName(order, ownId);
    if (order.partnerId && !store_.findRecord(PartnerStore::kTable, *order.partnerId))
        refuse(QStringLiteral("customer %1 does not exist").arg(*order.partnerId));
    // The finite test has to stand beside the comparison: NaN < 0 is false, so a NaN would pass
    // the range test on its own. The same pairing guards the other figures below.
    if (!std::isfinite(order.deliveryFee) || order.deliveryFee < 0)
        refuse(QStringLiteral("delivery fee %1 is below 0").arg(figure(order.deliveryFee)));
    if (!std::isfinite(order.amountReturn) || order.amountReturn < 0)
        refuse(QStringLiteral("change %1 is below 0").arg(figure(order.amountReturn)));
    for (std::size_t i = 0; i < order.lines.size(); ++i) checkLine(order.lines[i], i + 1);
    // What the lines return of one sold line together, with what other
    // refunds returned of it already.
    RefundRemainderCheck(store_, orders_).check(order, ownId);
    // An order in any other state passes with whatever payments it carries.
    if (OrderTransition::isCompleted(order.state)) checkTenders(order);
}

void TerminalOrderCheck::checkName(const PosOrder& order, std::optional<long long> ownId)
{
    if (order.name.trimmed().isEmpty()) refuse(QStringLiteral("order name is required"));
    // Without ownId, a stored row with an id counts as a clash. With it, the order's own row is
    // passed over and a second row of that name still refuses.
    for (const Json& row : store_.findRecords(PosOrderService::kTable, "name", order.name.toStdString())) {
        if (JsonFields::lenientId(row, "id") != ownId)
            refuse(QStringLiteral("order name %1 is already used").arg(order.name));
    }
}

void TerminalOrderCheck::checkLine(const PosOrderLine& line, std::size_t position)
{
    const QString at = QStringLiteral("line %1 (%2): ").arg(position).arg(line.productName);
    if (!std::isfinite(line.qty) || line.qty == 0)
        refuse(at + QStringLiteral("quantity %1 is not a number other than 0").arg(figure(line.qty)));
    if (!std::isfinite(line.priceUnit) || line.priceUnit < 0)
        refuse(at + QStringLiteral("unit price %1 is below 0").arg(figure(line.priceUnit)));
    if (!std::isfinite(line.taxRate) || line.taxRate < 0 || line.taxRate > 100)
        refuse(at + QStringLiteral("tax rate %1 is not between 0 and 100").arg(figure(line.taxRate)));
    // The size without its sign, so a return line has a positive bound too: 4.00 × -3 gives 12.00,
    // and an amount discount of up to 12.00 fits, give or take one unit.
    const double gross = std::fabs(line.priceUnit * line.qty);
    const bool amountOff = line.discountType == QLatin1String("amount");
    // Each discount type other than "amount" is bounded as a percentage, 0 to 100.
    if (!std::isfinite(line.discount) || line.discount < 0 || line.discount > (amountOff ? gross + oneUnit() : 100))
        refuse(at + QStringLiteral("discount %1 is not within the line").arg(figure(line.discount)));
    const LineAmounts made =
        LineTax::forLine(line.taxIncluded, line.priceUnit, line.qty, line.taxRate, line.discount, line.discountType);
    // Both figures must match, so a right price with tax cannot hide a wrong one without it. The
    // computation uses the signed quantity.
    if (differs(line.priceSubtotal, made.excl) || differs(line.priceSubtotalIncl, made.incl)) {
        refuse(at + QStringLiteral("subtotal %1 (%2 with tax) is not what %3 × %4 with its discount and tax make "
                                   "(%5, %6 with tax)")
                        .arg(figure(line.priceSubtotal), figure(line.priceSubtotalIncl), figure(line.qty),
                             figure(line.priceUnit), money(made.excl), money(made.incl)));
    }
    // The sign of the quantity alone decides whether a line sells or returns; zero was refused
    // above.
    if (line.qty < 0) {
        checkReturn(line, position);
    } else if (line.refundedOrderLineId) {
        refuse(at + QStringLiteral("a line that sells names line %1 as returned").arg(*line.refundedOrderLineId));
    }
}

void TerminalOrderCheck::checkReturn(const PosOrderLine& line, std::size_t position)
{
    const QString at = QStringLiteral("line %1 (%2): ").arg(position).arg(line.productName);
    if (!line.refundedOrderLineId) refuse(at + QStringLiteral("returns goods without the sale they were sold in"));
    // The sold line, in the completed order the refund line's note names, as
    // the refund screen made it.
    const QString prefix = QString::fromLatin1(RefundLines::kNotePrefix);
    // A note "Refund from A-17" gives "A-17". A missing note or one with another beginning gives
    // an empty name, which skips the search and ends in the refusal below.
    const QString soldIn = line.note && line.note->startsWith(prefix) ? line.note->mid(prefix.size()) : QString();
    std::optional<PosOrderLine> sold;
    if (!soldIn.isEmpty()) {
        for (const Json& row : store_.findRecords(PosOrderService::kTable, "name", soldIn.toStdString())) {
            const PosOrder order = PosOrder::fromJson(row);
            // A draft or otherwise uncompleted order of that name has sold nothing that could come
            // back.
            if (!OrderTransition::isCompleted(order.state)) continue;
            for (const PosOrderLine& candidate : order.lines) {
                // The positive quantity keeps a refund line from being returned in its turn.
                if (candidate.id == line.refundedOrderLineId && candidate.qty > 0) sold = candidate;
            }
        }
    }
    if (!sold) {
        refuse(at + QStringLiteral("returns line %1, which no completed sale %2 holds")
                        .arg(*line.refundedOrderLineId)
                        .arg(soldIn.isEmpty() ? QStringLiteral("named in its note") : soldIn));
    }
    // Quantity is left out on purpose of this comparison: part of a sold line may come back, and
    // how much remains is settled by RefundRemainderCheck in check(), once the lines have passed.
    if (sold->productId != line.productId || differs(sold->priceUnit, line.priceUnit) ||
        differs(sold->discount, line.discount) || sold->discountType != line.discountType ||
        differs(sold->taxRate, line.taxRate) || sold->taxIncluded != line.taxIncluded) {
        refuse(at + QStringLiteral("is not returned as line %1 was sold (product, price, discount and tax)")
                        .arg(*line.refundedOrderLineId));
    }
}

void TerminalOrderCheck::checkTenders(const PosOrder& order)
{
    using Refusal = SplitPaymentState::Refusal;
    // This comes before the amount due is known, so a completed order needs a tender even when it
    // comes to zero.
    if (order.payments.empty()) refuse(CheckoutPayment::messageOf(CheckoutPayment::Refusal::methodRequired));
    const std::vector<PaymentMethod> methods =
        CheckoutPayment::offeredMethods(store_.readTable(PaymentMethodService::kTable), std::nullopt);
    const MoneyScale scale = MoneyScale::branch();
    // A total of 20.00 with a delivery fee of 2.50 makes 22.50 due; a refund's total is negative.
    const double due = Money::round(order.amountTotal + order.deliveryFee, scale);
    const bool nothingDue = std::fabs(due) < CheckoutPayment::tolerance(scale);
    // A refund pays out: its tenders are checked by their size.
    const double sign = due < 0 ? -1 : 1;
    // The split works on positive amounts. For a refund of -15.00 it is given 15.00, and each
    // tender is flipped the same way, so -15.00 pays it and +15.00 arrives as a negative amount.
    SplitPaymentState split(sign * due, methods, order.partnerId.has_value(), scale);
    for (std::size_t i = 0; i < order.payments.size(); ++i) {
        const PosPaymentLine& tender = order.payments[i];
        const QString at = QStringLiteral("tender %1 (%2): ").arg(i + 1).arg(tender.paymentMethod);
        const QString name = tender.paymentMethod.trimmed().toLower();
        // Names match without regard to case or outer spaces, so " Cash " finds "cash". A method
        // without an id is skipped, since the id is read below to select it.
        const auto method = std::find_if(methods.begin(), methods.end(), [&](const PaymentMethod& m) {
            return m.id && m.name.trimmed().toLower() == name;
        });
        if (method == methods.end()) refuse(at + QStringLiteral("not a payment method this till takes"));
        if (!std::isfinite(tender.amount)) refuse(at + QStringLiteral("amount is not a number"));
        if (nothingDue) {
            // Tenders that round to nothing are accepted here and never reach the split, which
            // would have no balance to set them against.
            if (std::fabs(tender.amount) >= CheckoutPayment::tolerance(scale))
                refuse(at + QStringLiteral("amount %1 on an order of nothing due").arg(money(tender.amount)));
            continue;
        }
        if (!split.selectMethod(*method->id)) refuse(at + QStringLiteral("This payment method is already used"));
        // Seventeen significant digits carry a double through text and back unchanged, so the
        // split judges the very amount that was sent.
        split.setAmountText(QString::number(sign * tender.amount, 'g', 17));
        // A tender that is accepted lowers what remains for the next one, so the tenders are
        // judged in the order they are listed.
        switch (split.addPaymentLine()) {
            case Refusal::none:
                break;
            case Refusal::methodRequired:
                refuse(at + CheckoutPayment::messageOf(CheckoutPayment::Refusal::methodRequired));
            case Refusal::customerRequired:
                refuse(at + CheckoutPayment::messageOf(CheckoutPayment::Refusal::customerRequired));
            case Refusal::methodAlreadyUsed:
                refuse(at + QStringLiteral("This payment method is already used"));
            case Refusal::invalidAmount:
                refuse(at + QStringLiteral("amount %1 is not of the order's sign").arg(money(tender.amount)));
            case Refusal::exceedsRemaining:
                // The sign is put back, so a refund's message shows the negative balance the
                // terminal knows.
                refuse(at + QStringLiteral("Amount exceeds remaining balance of %1")
                                .arg(money(sign * split.remainingAmount())));
        }
    }
    // Each tender may fit and still leave a balance. With nothing due the split was never fed, so
    // it is not asked.
    if (!nothingDue && !split.isFullyPaid()) {
        refuse(CheckoutPayment::messageOf(CheckoutPayment::Refusal::insufficientAmount) +
               QStringLiteral(": the tenders add up to %1 of the %2 due")
                   .arg(money(sign * split.totalPaid()), money(due)));
    }
}
