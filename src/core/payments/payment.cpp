/*
 * Turns a payment into the JSON map kept for it and back. Reading starts from a default Payment
 * and lays the stored values over it key by key, each with a reader that either falls back or
 * throws; writing puts out every key, with null for an absent optional. The two are not exact
 * mirrors: dates missing on one side may come back as the present.
 */
#include "core/payments/payment.h"

#include "core/common/json_fields.h"
#include "core/common/time.h"

using namespace JsonFields;

namespace {

// For posted_date alone: an unposted payment must not gain a posting time, which localStampOrNow
// would give it.
Json stampOrNull(const QDateTime& t) { return t.isValid() ? Json(Time::toLocalIso(t)) : Json(nullptr); }

}  // namespace

Payment Payment::fromMap(const Json& map)
{
    requireObject(map);
    Payment p;
    p.id = optionalWholeNumber(map, "id");
    // The fallback is the field's own initial value, so the text defaults are kept in one place,
    // the struct.
    p.name = textOr(map, "name", p.name);
    p.paymentType = textOr(map, "payment_type", p.paymentType);
    p.partnerType = textOr(map, "partner_type", p.partnerType);
    p.partnerId = integerOr(map, "partner_id", 0);
    p.partnerName = textOr(map, "partner_name", p.partnerName);
    p.amount = realOr(map, "amount", 0.0);
    p.paymentMethodId = integerOr(map, "payment_method_id", 1);
    p.paymentMethodName = textOr(map, "payment_method_name", p.paymentMethodName);
    // Null or a missing key leaves paymentLines unset, while an empty list gives a set but empty
    // vector; toMap keeps the two apart as null and [].
    if (const Json& lines = valueOf(map, "payment_lines"); lines.is_array()) {
        std::vector<PaymentLine> read;
        read.reserve(lines.size());
        for (const Json& line : lines) read.push_back(PaymentLine::fromMap(line));
        p.paymentLines = std::move(read);
    }
    p.paymentDate = lenientDate(map, "payment_date");
    // The date is thus valid after every read, but an undated row gets a new one each time it is
    // read.
    if (!p.paymentDate.isValid()) p.paymentDate = Clock::now();
    p.state = textOr(map, "state", p.state);
    p.referenceType = textOrNone(map, "reference_type");
    p.referenceId = optionalWholeNumber(map, "reference_id");
    p.referenceName = textOrNone(map, "reference_name");
    p.memo = textOrNone(map, "memo");
    p.journalEntryId = optionalWholeNumber(map, "journal_entry_id");
    p.postedDate = lenientDate(map, "posted_date");
    p.branchId = optionalText(map, "branch_id");
    p.terminalId = optionalText(map, "terminal_id");
    p.createdAt = lenientDate(map, "created_at");
    p.updatedAt = lenientDate(map, "updated_at");
    return p;
}

Json Payment::toMap() const
{
    Json lines = nullptr;
    if (paymentLines) {
        lines = Json::array();
        for (const auto& line : *paymentLines) lines.push_back(line.toMap());
    }
    return Json{{"id", optionalWholeNumberJson(id)},
                {"name", name},
                {"payment_type", paymentType},
                {"partner_type", partnerType},
                {"partner_id", partnerId},
                {"partner_name", partnerName},
                {"amount", amount},
                {"payment_method_id", paymentMethodId},
                {"payment_method_name", paymentMethodName},
                {"payment_lines", std::move(lines)},
                {"payment_date", localStampOrNow(paymentDate)},
                {"state", state},
                {"reference_type", optionalTextJson(referenceType)},
                {"reference_id", optionalWholeNumberJson(referenceId)},
                {"reference_name", optionalTextJson(referenceName)},
                {"memo", optionalTextJson(memo)},
                {"journal_entry_id", optionalWholeNumberJson(journalEntryId)},
                {"posted_date", stampOrNull(postedDate)},
                {"branch_id", optionalTextJson(branchId)},
                {"terminal_id", optionalTextJson(terminalId)},
                {"created_at", localStampOrNow(createdAt)},
                {"updated_at", localStampOrNow(updatedAt)}};
}
