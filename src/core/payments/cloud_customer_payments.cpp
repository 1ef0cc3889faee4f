/*
 * Gives the settlement service two callbacks, one to queue a collection for the cloud and one to
 * take it back, both working in the store unit they are handed. The payment's key links them: the
 * operation is recorded under it and later withdrawn by it. Building the object installs the
 * callbacks and destroying it removes them.
 */
#include "core/payments/cloud_customer_payments.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/store_unit.h"
#include "core/payments/reconciliation_service.h"

// The callbacks hold a reference to `cloud` and none to this object, so `cloud` must live as long
// as they are installed.
CloudCustomerPayments::CloudCustomerPayments(ReconciliationService& settlements, CloudOperations& cloud)
    : settlements_(settlements)
{
    ReconciliationService::CollectionOutlet outlet;
    outlet.tables = CloudOperations::unitTables();
    outlet.pass = [&cloud](
                      StoreUnit& unit,
                      const CustomerCollection& c) -> std::optional<ReconciliationService::CollectionOutlet::Passed> {
        const CloudOperation operation = operationOf(c);
        cloud.record(unit, operation);
        ReconciliationService::CollectionOutlet::Passed passed{[&cloud] { cloud.startDelivery(); }, std::nullopt};
        // The row is read back in the same unit, after record() has run, to pass on its
        // client_op_id; without a row it stays unset.
        const std::vector<Json> queued =
            unit.table(CloudOperations::kLogTable).where("operation_key", operation.key.toStdString());
        if (!queued.empty()) passed.clientOpId = JsonFields::optionalText(queued.front(), "client_op_id");
        return passed;
    };
    outlet.withdraw = [&cloud](StoreUnit& unit,
                               long long paymentId) -> std::optional<ReconciliationService::AfterCommit> {
        const QString key = keyOf(paymentId);
        // Nothing recorded and taken back in time both let the undoing go on, with nothing to run
        // after the commit; `sent` leaves the switch for the throw.
        switch (cloud.withdrawRecorded(unit, key)) {
            case CloudOperations::Withdrawal::none:
                return std::nullopt;
            case CloudOperations::Withdrawal::withdrawn:
                Log::info(QStringLiteral("Cloud sync: ") + key + QStringLiteral(" was taken back before it was sent"));
                return std::nullopt;
            case CloudOperations::Withdrawal::sent:
                break;
        }
        throw PosError(QStringLiteral("The payment cannot be undone: it has already been sent to the cloud"));
    };
    settlements_.setCloudCollection(std::move(outlet));
}

// Uses the settlement service, which therefore has to outlive this object.
CloudCustomerPayments::~CloudCustomerPayments() { settlements_.setCloudCollection({}); }

QString CloudCustomerPayments::keyOf(long long paymentId)
{
    return QString::fromLatin1(kOperationType) + QStringLiteral(":payment-") + QString::number(paymentId);
}

CloudOperation CloudCustomerPayments::operationOf(const CustomerCollection& collection)
{
    Json allocations = Json::array();
    for (const auto& e : collection.cloudEntries()) {
        // The id can be dereferenced unchecked because cloudEntries() leaves out entries without
        // one. Entries of 30 for ERP invoice 12 and 20 for a local one give a single allocation of
        // 30.
        allocations.push_back(Json{{"invoice_odoo_id", *e.invoiceOdooId}, {"amount", e.amount}});
    }
    Json input{{"payment_id", collection.paymentId},
               {"customer_local_ref", collection.customerReference.toStdString()},
               {"amount", collection.cloudAmount},
               {"allocations", std::move(allocations)}};
    if (!collection.paymentReference.isEmpty()) input["memo"] = collection.paymentReference.toStdString();
    return CloudOperation{QString::fromLatin1(kOperationType), keyOf(collection.paymentId), std::move(input)};
}
