/*
 * Edits a new quotation in memory and hands it to the order service to be stored. load() reads the
 * customers, the choices and a suggested number in the background and puts them into the members
 * once they are there. The line methods then change lines_ through the SaleOrderLines functions,
 * passing choices_.units for the unit conversions; a change made here marks the form changed and
 * emits linesChanged(). order() gathers header and lines into one SaleOrder, and save() stores
 * that copy.
 */
#include "core/sales/sale_order_form_state.h"

#include "core/common/money.h"
#include "core/common/time.h"
#include "core/sales/sale_order_service.h"

namespace {

// What the form reads when it opens and after a customer was made.
struct SaleOrderFormData {
    SaleCustomers customers;
    SaleOrderLines::Choices choices;
    QString suggested;
};

}  // namespace

SaleOrderFormState::SaleOrderFormState(Services services, QObject* parent)
    : DocumentFormState(parent),
      services_(std::move(services))
{
    const QDateTime now = Clock::now();
    time_ = now.time();
    open(QString(), now.date(), std::nullopt, QString());
    // The form counts as loading before load() is called, so save() does nothing while the choices
    // are still empty.
    setLoading(true);
}

void SaleOrderFormState::choosePaymentMethod(int index)
{
    // An index outside the list becomes -1, and order() relies on that when it indexes with a
    // value from 0 up: with 3 methods, 2 is kept and 3 gives -1.
    paymentMethod_ = index >= 0 && static_cast<std::size_t>(index) < choices_.paymentMethods.size() ? index : -1;
    markChanged();
}

double SaleOrderFormState::total() const
{
    return Money::sumOf(
               lines_, [](const auto& l) { return l->priceTotal; }, MoneyScale::branch())
        .toReal();
}

void SaleOrderFormState::load(Ended ended)
{
    setLoading(true);
    // The work gets pointers to the services and not this, because it runs off the UI thread; the
    // members are touched only in the callbacks below.
    PartnerStore* partners = &services_.partners;
    SimpleDatabaseService* store = &services_.store;
    SaleOrderService* orders = &services_.orders;
    run(
        [partners, store, orders] {
            SaleOrderFormData data;
            data.customers = SaleCustomers::load(*partners);
            data.choices = SaleOrderLines::readChoices(*store, true);
            data.suggested = orders->generateOrderNumber();
            return data;
        },
        [this, ended](SaleOrderFormData data) {
            customers_ = std::move(data.customers);
            choices_ = std::move(data.choices);
            // An index into the former list could point past the new one, so the choice starts
            // over with it.
            paymentMethod_ = choices_.paymentMethods.empty() ? -1 : 0;
            suggest(data.suggested);
            Q_EMIT linesChanged();
            endLoad(ended, Outcome::done());
        },
        [this, ended](const QString& message) { failLoad(ended, message); });
}

QStringList SaleOrderFormState::addItems(const std::vector<ProductItem>& items)
{
    if (items.empty()) return {};
    QStringList skipped;
    for (const ProductItem& item : items) {
        // The lines are copied anew for each item, so that those added earlier in this call count
        // against the stock too: an item that may not go below zero, picked twice with 1 on hand,
        // is added once and then skipped, as 2 are requested.
        std::vector<SaleOrderLine> current;
        current.reserve(lines_.size());
        for (const auto& l : lines_) current.push_back(*l);
        if (const auto note = SaleOrderLines::shortOfStock(current, item, choices_.units)) {
            skipped << *note;
            continue;
        }
        lines_.push_back(std::make_shared<SaleOrderLine>(SaleOrderLines::lineOf(item, choices_.units)));
    }
    markChanged();
    Q_EMIT linesChanged();
    return skipped;
}

void SaleOrderFormState::replaceProduct(std::size_t index, const ProductItem& item)
{
    if (index >= lines_.size()) return;
    SaleOrderLines::replaceProduct(*lines_[index], item, choices_.units);
    markChanged();
    Q_EMIT linesChanged();
}

void SaleOrderFormState::changeUnit(std::size_t index, long long unitId)
{
    if (index >= lines_.size()) return;
    SaleOrderLines::changeUnit(*lines_[index], unitId, choices_.units);
    markChanged();
    Q_EMIT linesChanged();
}

void SaleOrderFormState::removeLine(std::size_t index)
{
    if (index >= lines_.size()) return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    markChanged();
    Q_EMIT linesChanged();
}

SaleOrder SaleOrderFormState::order() const
{
    SaleOrder order;
    order.name = number().trimmed();
    order.partnerId = partnerId().value_or(0);
    order.partnerName = partnerName();
    order.orderDate = orderDate();
    if (secondDate()) order.deliveryDate = QDateTime(*secondDate(), time_);
    order.stage = QString::fromLatin1(SaleOrder::kQuotation);
    for (const auto& l : lines_) order.lines.push_back(*l);
    order.sumLines();
    const QString trimmed = notes().trimmed();
    if (!trimmed.isEmpty()) order.notes = trimmed;
    if (paymentMethod_ >= 0) {
        const PaymentMethod& method = choices_.paymentMethods[static_cast<std::size_t>(paymentMethod_)];
        order.paymentMethodId = method.id;
        order.paymentMethodName = method.name;
    }
    return order;
}

void SaleOrderFormState::save(Ended ended)
{
    if (isSaving() || isLoading() || !check().ok()) return;
    // The background work gets a copy, so later edits of the lines do not reach the order being
    // stored.
    const SaleOrder stored = order();
    // A suggestion left as it was is taken anew as the quotation is stored.
    const auto numbering =
        keepsSuggestion() ? SaleOrderService::Numbering::TakeNext : SaleOrderService::Numbering::AsGiven;
    SaleOrderService* orders = &services_.orders;
    store([orders, stored, numbering] { return orders->createOrder(stored, numbering); }, std::move(ended));
}
