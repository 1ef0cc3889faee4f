#include "core/purchasing/purchase_order_service.h"

#include "core/data/store_unit.h"

const std::vector<std::string>& PurchaseOrderService::unitTables()
{
    static const std::vector<std::string> tables{kTable};
    return tables;
}

QString PurchaseOrderService::billName(long long id)
{
    return QStringLiteral("BILL/") + QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0'));
}

long long PurchaseOrderService::appendBill(StoreUnit& unit, const Json& bill)
{
    StoreTable& rows = unit.table(kTable);
    const long long id = rows.nextId();
    Json record{{"id", id}, {"name", billName(id).toStdString()}};
    for (const auto& [key, value] : bill.items()) {
        if (key != "id" && key != "name") record[key] = value;
    }
    rows.append(record);
    return id;
}
