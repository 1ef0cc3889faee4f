/*
 * Keeps the state of a refund being put together, from the orders read to the finished refund
 * lines. loaded_ holds what was handed in, and filter rebuilds shown_ from it whenever the orders
 * or the search change. setDay alone does not refilter, so it belongs before the call that brings
 * the new orders. Quantities are kept by line position in the chosen order, so choose must come
 * before setQuantity can have an effect.
 */
#include "core/checkout/refund_picker.h"

#include "core/checkout/refund_lines.h"

#include <utility>

void RefundPicker::showPage(RefundableOrders::Page page)
{
    loaded_ = std::move(page.orders);
    nextBeforeId_ = page.nextBeforeId;
    more_ = page.more;
    filter();
}

void RefundPicker::showDay(std::vector<PosOrder> orders)
{
    loaded_ = std::move(orders);
    // Clearing the day afterwards does not bring back older pages; that takes a new showPage.
    more_ = false;
    filter();
}

void RefundPicker::addOlder(const RefundableOrders::Page& page)
{
    loaded_.insert(loaded_.end(), page.orders.begin(), page.orders.end());
    nextBeforeId_ = page.nextBeforeId;
    more_ = page.more;
    filter();
}

void RefundPicker::setSearch(const QString& text)
{
    needle_ = text.toLower();
    filter();
}

void RefundPicker::filter()
{
    shown_.clear();
    for (const PosOrder& order : loaded_) {
        if (day_ && order.dateOrder.date() != *day_) continue;
        if (!needle_.isEmpty()) {
            // The total is matched in the form decimalText gives it, so 100 is searched as
            // "100.0".
            const bool found = order.name.toLower().contains(needle_) ||
                               (order.partnerName && order.partnerName->toLower().contains(needle_)) ||
                               decimalText(order.amountTotal).contains(needle_);
            if (!found) continue;
        }
        shown_.push_back(order);
    }
}

void RefundPicker::choose(const PosOrder& order, std::map<long long, double> refunded)
{
    refunded_ = std::move(refunded);
    // Held as a copy, so the choice survives when a new page or search rebuilds the lists.
    chosen_ = order;
    quantities_.clear();
    for (int i = 0; i < static_cast<int>(order.lines.size()); ++i) quantities_[i] = 0;
}

// Compared by id, so a freshly read copy of the same order still counts as chosen.
bool RefundPicker::isChosen(const PosOrder& order) const { return chosen_ && chosen_->id == order.id; }

int RefundPicker::lineCount() const { return chosen_ ? static_cast<int>(chosen_->lines.size()) : 0; }

double RefundPicker::quantity(int position) const
{
    const auto it = quantities_.find(position);
    return it == quantities_.end() ? 0 : it->second;
}

RefundPicker::Line RefundPicker::line(int position) const
{
    Line line;
    // Outside the range the result has a null sold pointer, which callers must expect.
    if (position < 0 || position >= lineCount()) return line;
    const PosOrderLine& sold = chosen_->lines[static_cast<std::size_t>(position)];
    // Points into chosen_, so it must not be kept past the next call of choose.
    line.sold = &sold;
    line.refundable = RefundLines::isRefundable(sold, refunded_);
    line.quantity = quantity(position);
    line.remaining = RefundLines::remaining(sold, refunded_);
    line.alreadyRefunded = RefundLines::alreadyRefunded(sold, refunded_);
    return line;
}

RefundPicker::Change RefundPicker::setQuantity(int position, double quantity)
{
    if (position < 0 || position >= lineCount() || quantity < 0) return Change::ignored;
    const Line picked = line(position);
    if (!picked.refundable) return Change::ignored;
    // Measured against the full remainder, not the previous pick, because the new quantity
    // replaces the old one. A quantity of 0 gets through and clears the pick.
    if (RefundLines::isMoreThanRemains(quantity, picked.remaining)) return Change::tooMuch;
    quantities_[position] = quantity;
    return Change::set;
}

std::vector<PosOrderLine> RefundPicker::refundLines(const QDateTime& now) const
{
    std::vector<PosOrderLine> lines;
    if (!chosen_) return lines;
    for (const auto& [position, quantity] : quantities_) {
        // choose enters every position with 0, so untouched lines are left out here.
        if (!(quantity > 0)) continue;
        lines.push_back(
            RefundLines::refundLine(*chosen_, chosen_->lines[static_cast<std::size_t>(position)], quantity, now));
    }
    return lines;
}

std::optional<double> RefundPicker::parseQuantity(QString text)
{
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QString RefundPicker::decimalText(double value)
{
    // Fifteen significant digits hide binary remainders, so 0.1 + 0.2 reads 0.3.
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
    return text;
}
