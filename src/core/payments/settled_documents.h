#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class StoreUnit;

// The store of one kind of document that payments settle, customer invoices
// ("customer_invoice") or vendor bills ("purchase_order"), as the settlement
// uses it: the area that owns the documents installs one with
// ReconciliationService::setDocuments. The settlement's rules (which
// documents are open, the payment state a settled amount gives) stay with
// the settlement; the store only finds and changes its rows.
class SettledDocuments {
public:
    // A document as the settlement sees it.
    struct Document {
        long long id = 0;
        QString name;
        QDateTime date;        // an invoice's invoice_date, a bill's order_date
        QString state;         // open for settlement: an invoice "confirmed", a bill "received"
        QString paymentState;  // "not_paid", "partial" or "paid"
        double amountTotal = 0.0;
        double amountPaid = 0.0;
        std::optional<QString> externalId;  // a cloud invoice's "odoo:" and its ERP id
        // A cloud invoice's paid amount as its last receivables pull set it,
        // and when; the live rows made since then add to it. None for a
        // local invoice, or one no pull has brought yet.
        std::optional<double> pulledAmountPaid;
        QDateTime pulledAt;
    };

    virtual ~SettledDocuments() = default;

    // The tables setPaid writes: every unit of a settlement holds them.
    virtual std::vector<std::string> tables() const = 0;
    // The partner's documents in any state, in stored order. The customer
    // invoices first bring the cloud invoices up to date (the receivables
    // pull), so that their paid amounts follow the server's balances.
    virtual std::vector<Document> ofPartner(long long partnerId) = 0;
    // The document of that id; none when there is none.
    virtual std::optional<Document> find(long long id) = 0;
    // Stores the document's amount_paid and payment_state, every other field
    // unchanged, inside the settlement's unit.
    virtual void setPaid(StoreUnit& unit, long long id, double amountPaid, const QString& paymentState) = 0;

protected:
    // setPaid for a document stored as one row of the table: the two keys
    // merged into the row.
    static void mergePaid(StoreUnit& unit, const std::string& table, long long id, double amountPaid,
                          const QString& paymentState);
    // The fields every stored document has (id, name, state, payment state
    // and amounts), dated as given.
    template <typename Record>
    static Document documentOf(const Record& record, const QDateTime& date)
    {
        Document d;
        d.id = record.id.value_or(0);
        d.name = record.name;
        d.date = date;
        d.state = record.state;
        d.paymentState = record.paymentState;
        d.amountTotal = record.amountTotal;
        d.amountPaid = record.amountPaid;
        return d;
    }
};
