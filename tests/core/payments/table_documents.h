/*
 * Reads and updates settled documents straight from the JSON rows of the one table named at
 * construction. Look-ups query the store and pass each row through of(), which builds the
 * Document; setPaid instead writes through the caller's StoreUnit.
 */
#pragma once

#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/payments/settled_documents.h"

#include <string>
#include <vector>

// Customer invoices or vendor bills kept as rows of their table (id, name,
// partner_id, date, state, amount_total, amount_paid, payment_state; and
// external_id, pulled_paid with pulled_at where a row has them), as the
// areas that own them will plug in theirs.
class TableDocuments : public SettledDocuments {
public:
    TableDocuments(SimpleDatabaseService& store, std::string table) : store_(store), table_(std::move(table)) {}

    // While a test holds this true, setPaid throws before it touches the unit, so no merge is made
    // for that document.
    bool failSetPaid = false;

    std::vector<std::string> tables() const override { return {table_}; }
    std::vector<Document> ofPartner(long long partnerId) override
    {
        std::vector<Document> out;
        for (const Json& r : store_.findRecords(table_, "partner_id", partnerId)) out.push_back(of(r));
        return out;
    }
    std::optional<Document> find(long long id) override
    {
        const auto r = store_.findRecord(table_, id);
        return r ? std::optional<Document>(of(*r)) : std::nullopt;
    }
    void setPaid(StoreUnit& unit, long long id, double amountPaid, const QString& paymentState) override
    {
        if (failSetPaid) throw PosError(QStringLiteral("the invoice store is down"));
        // The merge names two keys only; the total, state and pulled figures are not part of this
        // write.
        unit.table(table_).merge(id, Json{{"amount_paid", amountPaid}, {"payment_state", paymentState}});
    }

private:
    static Document of(const Json& r)
    {
        Document d;
        d.id = r.at("id").get<long long>();
        d.name = QString::fromStdString(r.at("name").get<std::string>());
        d.date = Time::parseIso(QString::fromStdString(r.at("date").get<std::string>()));
        d.state = QString::fromStdString(r.at("state").get<std::string>());
        // A row without payment_state or amount_paid reads as not_paid with 0.0 paid, while the
        // keys read with at() must exist or the conversion throws.
        d.paymentState = QString::fromStdString(r.value("payment_state", std::string("not_paid")));
        d.amountTotal = r.at("amount_total").get<double>();
        d.amountPaid = r.value("amount_paid", 0.0);
        if (r.contains("external_id")) d.externalId = QString::fromStdString(r.at("external_id").get<std::string>());
        // The pulled pair goes together: a row with pulled_paid but no pulled_at throws here.
        if (r.contains("pulled_paid")) {
            d.pulledAmountPaid = r.at("pulled_paid").get<double>();
            d.pulledAt = Time::parseIso(QString::fromStdString(r.at("pulled_at").get<std::string>()));
        }
        return d;
    }

    // Held by reference, so the store must outlive this object.
    SimpleDatabaseService& store_;
    std::string table_;
};
