/*
 * Goes once over a partner's orders, taking three fields of each row instead of the whole record.
 * Each row raises the count, whatever its state; the sum and the newest date have conditions of
 * their own.
 */
#include "core/partners/partner_order_figures.h"

#include "core/common/money.h"
#include "core/data/simple_database_service.h"

namespace {

// Gives an invalid date for a value that is not text, and for text neither ISO form can read.
QDateTime figuresOrderDate(const Json& value)
{
    if (!value.is_string()) return {};
    const QString text = QString::fromStdString(value.get<std::string>());
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid()) at = QDateTime::fromString(text, Qt::ISODate);
    return at;
}

}  // namespace

PartnerOrderFigures PartnerOrderFigures::of(SimpleDatabaseService& store, long long partnerId)
{
    PartnerOrderFigures figures;
    // Each total read once at the branch's scale, the sum exact.
    const MoneyScale scale = MoneyScale::branch();
    Money sales = Money::zero(scale);
    for (const auto& row :
         store.findFields(kOrdersTable, "partner_id", partnerId, {"$.state", "$.amount_total", "$.date_order"})) {
        ++figures.count;
        const Json& state = row[0];
        // With a "draft" order of 10 and a "paid" one of 5, count is 2 and totalSales 5.
        if ((state == Json("paid") || state == Json("done")) && row[1].is_number())
            sales += Money::fromReal(row[1].get<double>(), scale);
        const QDateTime at = figuresOrderDate(row[2]);
        // The first readable date is taken as it is, since lastOrder starts invalid; unreadable
        // ones are passed over.
        if (at.isValid() && (!figures.lastOrder.isValid() || at > figures.lastOrder)) figures.lastOrder = at;
    }
    figures.totalSales = sales.toReal();
    return figures;
}
