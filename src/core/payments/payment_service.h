#pragma once

#include "core/payments/payment.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class JournalEntryService;
class SimpleDatabaseService;
class StoreUnit;

// The payments (table "payments"), their numbers and their link to the
// ledger: every payment gets its journal entry when it is created, in the
// payment's state, and the entry follows the payment's state afterwards.
//
// Payments are appended and changed row by row, looked up by id and by the
// indexed columns (payment_type for the numbers, reference_id for the
// documents); only getAllPayments reads the whole table. A payment and its
// journal entry are written in one store unit: both are stored, or neither.
// A row that cannot be read makes a writer fail before it writes anything.
//
// The writes come in two forms: standalone (one store unit each) and inside
// a caller's unit, which must hold unitTables(), so that the completion of a
// sale stores its payments together with its other rows, all or nothing. A
// new payment's id is handed out inside the unit that appends it.
//
// Threads: any thread, as the store.
class PaymentService {
public:
    static constexpr const char* kTable = "payments";

    PaymentService(SimpleDatabaseService& store, JournalEntryService& entries);

    // The tables a caller's unit must hold for the in-unit writes: the
    // payments and what the ledger's postings write.
    static const std::vector<std::string>& unitTables();

    // In stored order; on any failure it logs "Payment table not found,
    // returning empty list: " with the error and gives an empty list.
    std::vector<Payment> getAllPayments();
    // The first payment of that id; none when there is none. Throws when its
    // row cannot be read.
    std::optional<Payment> getPaymentById(long long id);
    // The payments whose reference_type and reference_id are these, in stored
    // order; empty, with the log line of getAllPayments, when they cannot be
    // read.
    std::vector<Payment> getPaymentsByReference(const QString& referenceType, long long referenceId);

    // "RCV" for "inbound", "PAY" for "outbound", "TRF" for any other type,
    // "/", and the number of stored payments of that type, whatever their
    // state, plus one, padded to at least five digits (RCV/00001, PAY/00013,
    // RCV/100000). The latest payment of the type, when it is among the last
    // 64 stored and carries its number, stands for the count (its number
    // plus one), so naming a payment does not grow with the table; a deleted
    // payment then leaves a gap instead of a repeated number. Nothing is
    // reserved; the in-unit form reads inside the caller's unit, so a payment
    // named and stored in one unit never shares its number with another
    // payment of the same type.
    QString generatePaymentNumber(const QString& paymentType);
    QString generatePaymentNumber(StoreUnit& unit, const QString& paymentType);
    // The name of the count-th payment of a type.
    static QString paymentNumber(const QString& paymentType, long long count);
    // Inside the caller's unit: the payments made from one document (its
    // reference type and id), in stored order. A row that cannot be read
    // fails the read.
    static std::vector<Payment> madeFrom(StoreUnit& unit, const QString& referenceType, long long referenceId);

    // Stores the payment with the largest stored id plus one and its journal
    // entry (JournalEntryService::createPaymentEntry, in the payment's state,
    // the payment's id as reference; an "expense" payment referring to an
    // "account" books to the account of its reference_id), this till's
    // branch and terminal ids, created and updated now; returns the new id.
    // Whatever id, entry id, branch, terminal and creation time the payment
    // held are replaced. Fails with "BranchContext not loaded — database not
    // initialized" before anything is posted when the branch context is not
    // loaded; every failure of the posting reaches the caller, and then
    // neither the entry nor the payment is stored.
    long long createPayment(const Payment& payment);
    long long createPayment(StoreUnit& unit, const Payment& payment);

    // Stores the new state, updated now, and a posted date: for "posted" the
    // given one (now when invalid), for any other state the stored one. Then
    // the payment's journal entry follows: "posted" posts it, "draft" resets
    // it, "cancel" cancels it; any other state leaves it alone. False, with
    // nothing changed, when no payment has that id. When the entry cannot
    // follow (an unbalanced entry cannot be posted) the failure is logged as
    // "Error updating journal entry state: " with the error and reaches the
    // caller, and neither the payment nor its entry changes.
    bool updatePaymentState(long long id, const QString& state, const QDateTime& postedDate = {});
    bool updatePaymentState(StoreUnit& unit, long long id, const QString& state, const QDateTime& postedDate = {});

    // Replaces the stored payment of that id by the given one with that id,
    // updated now; nothing of the stored row survives (the entry id, posted
    // date, branch, terminal and creation time are the given payment's, a
    // missing creation time written as now). A draft's journal entry (the
    // given payment's entry id) is made afresh from its amount, partner,
    // method, type, date, memo and expense account in the same unit
    // (JournalEntryService::rewritePaymentEntry), so that posting it books
    // what the payment says; when that fails (the entry is no longer a
    // draft) nothing is written. Any other state leaves the entry alone.
    // False when no payment has the id.
    bool updatePayment(long long id, const Payment& payment);

private:
    SimpleDatabaseService& store_;
    JournalEntryService& entries_;
};
