/*
 * Adds up a shift's orders, tenders, lines and cash movements into the JSON maps that its callers
 * read by key. Amounts are turned into Money at the branch scale as they are read, added there,
 * and turned back into reals only for the result. The tender figures share tenderSumsOf, which
 * sums by stored method name; the statistics and the liquidity then sort those names into kinds
 * with normalizePaymentMethod. The statistics and the liquidity also share movementSumsOf. Nothing
 * is kept between calls.
 */
#include "core/shifts/shift_figures.h"

#include "core/checkout/pos_order_service.h"
#include "core/common/log.h"
#include "core/common/money.h"
#include "core/shifts/pos_session_service.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

namespace {

// The one test of a completed order here; the statistics, the tender sums and the product
// breakdown rely on it to count the same orders.
bool isCompletedState(const QString& state) { return state == QLatin1String("paid") || state == QLatin1String("done"); }

// Compares as UTF-8 because the callers pass Arabic parts too; the case must match, so the text is
// expected lower-cased already.
bool containsAny(const QString& text, std::initializer_list<const char*> parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [&](const char* part) { return text.contains(QString::fromUtf8(part)); });
}

// Sums of lines per product, in the order the products are first met.
// The goods of a line: its product, and its variant when it names one.
using Goods = std::pair<long long, std::optional<long long>>;

// The name is that of the first line met for these goods; later lines add only to qty and total.
struct ProductSums {
    Goods goods;
    QString name;
    double qty = 0;
    Money total;
};

// Groups lines in a vector, which keeps the order of first meeting, with a map from goods to the
// position in it. Two variants of one product are two groups, and a line without a variant is a
// third.
class ProductGroups {
public:
    void add(const Goods& goods, const QString& name, double qty, Money total)
    {
        // The size before the push is the position the new group will get: with two groups held,
        // new goods are indexed at 2 and then pushed there. For goods already known the map keeps
        // the old position.
        auto [it, added] = index_.try_emplace(goods, groups_.size());
        // Takes the scale of the line's own total, so that the sum starts at the scale of what is
        // added to it.
        if (added) groups_.push_back(ProductSums{goods, name, 0.0, Money::zero(total.scale())});
        ProductSums& group = groups_[it->second];
        group.qty += qty;
        group.total += total;
    }
    // Moves the groups out while index_ keeps its positions, so it is the last call on the object:
    // an add afterwards would look up positions that are gone.
    std::vector<ProductSums> take() { return std::move(groups_); }

private:
    std::vector<ProductSums> groups_;
    std::map<Goods, std::size_t> index_;
};

struct MovementSums {
    Money in;
    Money out;
};

// The sums of the shift's movements in and out; a failing read is logged
// and leaves them at 0.
MovementSums movementSumsOf(PosSessionService& sessions, long long sessionId, MoneyScale scale)
{
    MovementSums sums{Money::zero(scale), Money::zero(scale)};
    try {
        // Adds into a copy and assigns it only after the whole loop, so a failure partway gives 0
        // for both sums and not a partial figure.
        MovementSums read = sums;
        for (const CashMovement& movement : sessions.getCashMovementsBySession(sessionId)) {
            if (movement.type == QLatin1String("in")) {
                read.in += Money::fromReal(movement.amount, scale);
            } else if (movement.type == QLatin1String("out")) {
                // A movement of another type counts in neither sum.
                read.out += Money::fromReal(movement.amount, scale);
            }
        }
        sums = read;
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error getting cash movements: ") + QString::fromUtf8(e.what()));
    }
    return sums;
}

// The sum of each tender method of the shift's completed orders, in the
// order the names are first met.
std::vector<std::pair<QString, Money>> tenderSumsOf(PosOrderService& orders, long long sessionId, MoneyScale scale)
{
    std::vector<std::pair<QString, Money>> sums;
    std::map<QString, std::size_t> index;
    for (const auto& tender : orders.getSessionTenders(sessionId)) {
        if (!isCompletedState(tender.orderState)) continue;
        // Names are matched exactly as stored, so "Cash" and "cash" are two entries here; only
        // normalizePaymentMethod brings them together.
        const auto [it, added] = index.try_emplace(tender.method, sums.size());
        if (added) sums.emplace_back(tender.method, Money::zero(scale));
        sums[it->second].second += Money::fromReal(tender.amount, scale);
    }
    return sums;
}

}  // namespace

ShiftFigures::ShiftFigures(PosOrderService& orders, PosSessionService& sessions) : orders_(orders), sessions_(sessions)
{}

// The order of the rules matters, as a name can match several: "Bank Card" is a card because the
// card rule comes before the bank rule, and "Bank Account" is a bank because that rule comes
// before the account rule. Moving a rule moves takings from one total to another.
QString ShiftFigures::normalizePaymentMethod(const QString& method)
{
    const QString name = method.trimmed().toLower();
    // Covers a name of blanks only as well, since the trim comes first.
    if (name.isEmpty()) return QStringLiteral("other");
    if (name == QLatin1String("cash") || name == QStringLiteral("نقد") || name.contains(QLatin1String("cash")))
        return QStringLiteral("cash");
    if (name == QLatin1String("card") || containsAny(name, {"visa", "master", "card", "فيزا"}))
        return QStringLiteral("card");
    if (name == QLatin1String("bank") || containsAny(name, {"transfer", "wire", "bank", "تحويل", "بنكي", "بنك"}))
        return QStringLiteral("bank");
    if (name == QLatin1String("customer_account") ||
        containsAny(name, {"customer account", "on account", "account", "حساب", "ذمة", "آجل", "اجل"}))
        return QStringLiteral("customer_account");
    return QStringLiteral("other");
}

Json ShiftFigures::getSessionOrderStatistics(long long sessionId)
{
    const MoneyScale scale = MoneyScale::branch();
    const std::vector<PosOrderService::SessionOrderFigure> orders = orders_.getSessionOrderFigures(sessionId);
    long long paid = 0;
    long long drafts = 0;
    long long refunds = 0;
    Money refundAmount = Money::zero(scale);
    Money grossSales = Money::zero(scale);
    for (const auto& order : orders) {
        if (isCompletedState(order.state)) {
            const Money total = Money::fromReal(order.amountTotal, scale);
            // The sign decides on the amount as read. A total of 0 counts as a paid order, and a
            // refund keeps its negative sign in refundAmount.
            if (order.amountTotal < 0) {
                ++refunds;
                refundAmount += total;
            } else {
                ++paid;
                grossSales += total;
            }
        } else if (order.state == QLatin1String("draft") && order.hasLines) {
            // A draft without lines, or an order in another state, is counted in "total_orders"
            // alone, so the other counts need not add up to it.
            ++drafts;
        }
    }
    std::map<QString, Money> byKind;
    for (const auto& [method, sum] : tenderSumsOf(orders_, sessionId, scale)) {
        // Several stored names can fall into one kind: "Visa" with 30 and "Master" with 20 give 50
        // under "card".
        byKind.try_emplace(normalizePaymentMethod(method), Money::zero(scale)).first->second += sum;
    }

    const MovementSums movements = movementSumsOf(sessions_, sessionId, scale);

    // A kind without tenders has no entry in byKind and reads as 0, so its key is still in the
    // result.
    const auto kind = [&](const char* name) {
        const auto it = byKind.find(QLatin1String(name));
        return it == byKind.end() ? 0.0 : it->second.toReal();
    };
    // refundAmount is negative or zero, so "total_amount" adds it: sales of 100 and a refund of
    // -20 give 80.
    return Json{{"total_orders", static_cast<long long>(orders.size())},
                {"paid_orders", paid},
                {"draft_orders", drafts},
                {"refund_orders", refunds},
                {"refund_amount", refundAmount.toReal()},
                {"gross_sales", grossSales.toReal()},
                {"total_amount", (grossSales + refundAmount).toReal()},
                {"total_cash", kind("cash")},
                {"total_card", kind("card")},
                {"total_bank", kind("bank")},
                {"total_customer_account", kind("customer_account")},
                {"total_other", kind("other")},
                {"total_cash_in", movements.in.toReal()},
                {"total_cash_out", movements.out.toReal()}};
}

std::vector<Json> ShiftFigures::getSessionProductBreakdown(long long sessionId)
{
    const MoneyScale scale = MoneyScale::branch();
    ProductGroups sums;
    for (const auto& line : orders_.getSessionLines(sessionId)) {
        if (isCompletedState(line.orderState))
            sums.add({line.productId, line.variantId}, line.productName, line.qty,
                     Money::fromReal(line.subtotalIncl, scale));
    }
    std::vector<ProductSums> groups = sums.take();
    // Stable, so products with equal totals stay in the order their lines were first met.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ProductSums& a, const ProductSums& b) { return a.total > b.total; });
    std::vector<Json> breakdown;
    for (const auto& g : groups) {
        breakdown.push_back(Json{{"product_name", g.name}, {"quantity", g.qty}, {"total", g.total.toReal()}});
    }
    return breakdown;
}

Json ShiftFigures::getSessionPaymentBreakdown(long long sessionId)
{
    Json breakdown = Json::object();
    for (const auto& [method, sum] : tenderSumsOf(orders_, sessionId, MoneyScale::branch()))
        breakdown[method.toStdString()] = sum.toReal();
    return breakdown;
}

Json ShiftFigures::getSessionLiquidity(long long sessionId)
{
    const MoneyScale scale = MoneyScale::branch();
    Json payments = Json::object();
    Json onAccount = Json::object();
    Money liquid = Money::zero(scale);
    for (const auto& [method, sum] : tenderSumsOf(orders_, sessionId, scale)) {
        // The kind only decides which map the method goes to; the key stays the stored name, so
        // two card methods are still listed apart.
        if (normalizePaymentMethod(method) == QLatin1String("customer_account")) {
            onAccount[method.toStdString()] = sum.toReal();
        } else {
            payments[method.toStdString()] = sum.toReal();
            liquid += sum;
        }
    }
    const MovementSums movements = movementSumsOf(sessions_, sessionId, scale);
    // With 100 in cash, 50 by card, 30 on account, 20 moved in and 10 moved out, the liquidity is
    // 150 + 20 - 10 = 160; the 30 shows only under "on_account".
    return Json{{"payments", std::move(payments)},
                {"on_account", std::move(onAccount)},
                {"cash_in", movements.in.toReal()},
                {"cash_out", movements.out.toReal()},
                {"total_liquidity", (liquid + movements.in - movements.out).toReal()}};
}

std::vector<Json> ShiftFigures::getTopSellingProducts() { return orders_.getTopSellingProducts(); }
