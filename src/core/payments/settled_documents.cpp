/*
 * Stores a settlement's result on one document by merging its paid amount and payment state into
 * the table's row.
 */
#include "core/payments/settled_documents.h"

#include "core/common/json.h"
#include "core/data/store_unit.h"

void SettledDocuments::mergePaid(StoreUnit& unit, const std::string& table, long long id, double amountPaid,
                                 const QString& paymentState)
{
    unit.table(table).merge(id, Json{{"amount_paid", amountPaid}, {"payment_state", paymentState}});
}
