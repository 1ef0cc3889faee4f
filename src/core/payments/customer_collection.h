#pragma once

#include <QString>
#include <optional>
#include <vector>

// What a customer payment settled of the customer's invoices, passed on
// after the settlement to the open shift's cash drawer or to the cloud.
struct CustomerCollection {
    struct Entry {
        std::optional<long long> invoiceOdooId;  // the invoice's ERP id; none for a local invoice
        QString invoice;                         // the invoice's name
        double amount = 0.0;
    };

    std::vector<Entry> entries;  // every customer invoice settled, in allocation order
    long long paymentId = 0;
    QString paymentReference;   // the payment's name, else "payment-" and its id
    long long partnerId = 0;    // the payment's partner; 0 when the payment is missing
    QString customerReference;  // "c-" and the partner id
    QString partnerName;        // empty when the payment is missing
    std::optional<long long> journalEntryId;
    double amount = 0.0;             // the sum of the entries
    double cloudAmount = 0.0;        // the sum of the entries that have an ERP id
    bool cashLike = false;           // the payment's method is cash-like
    std::optional<QString> cashier;  // who took the cash: the signed-in cloud cashier's e-mail

    // The entries that have an ERP id, in order.
    std::vector<Entry> cloudEntries() const
    {
        std::vector<Entry> out;
        for (const auto& e : entries) {
            if (e.invoiceOdooId) out.push_back(e);
        }
        return out;
    }
};
