/*
 * Converts a journal line between its struct and the JSON object kept in an entry's record. toMap
 * writes the same keys that fromMap reads, so a key renamed on one side must be renamed on the
 * other for stored lines to survive a round trip.
 */
#include "core/accounting/journal_line.h"

#include "core/common/json_fields.h"

// Both sides are overwritten, so the caller passes a zero Money for the empty side. The scale is
// not kept on the line, which is why debitAt and creditAt ask for it.
void JournalLine::setAmounts(Money debitAmount, Money creditAmount)
{
    debit = debitAmount.toReal();
    credit = creditAmount.toReal();
}

JournalLine JournalLine::fromMap(const Json& map)
{
    JsonFields::requireObject(map);
    JournalLine l;
    l.accountId = JsonFields::lenientId(map, "account_id");
    l.accountCode = JsonFields::requireText(map, "account_code");
    l.accountName = JsonFields::requireText(map, "account_name");
    l.debit = JsonFields::realOr(map, "debit", 0.0);
    l.credit = JsonFields::realOr(map, "credit", 0.0);
    l.label = JsonFields::optionalText(map, "label");
    l.partnerId = JsonFields::lenientId(map, "partner_id");
    l.partnerName = JsonFields::optionalText(map, "partner_name");
    l.analyticAccountId = JsonFields::lenientId(map, "analytic_account_id");
    l.analyticAccountName = JsonFields::optionalText(map, "analytic_account_name");
    return l;
}

Json JournalLine::toMap() const
{
    // A key is written even when its optional holds nothing.
    return Json{{"account_id", JsonFields::optionalWholeNumberJson(accountId)},
                {"account_code", accountCode},
                {"account_name", accountName},
                {"debit", debit},
                {"credit", credit},
                {"label", JsonFields::optionalTextJson(label)},
                {"partner_id", JsonFields::optionalWholeNumberJson(partnerId)},
                {"partner_name", JsonFields::optionalTextJson(partnerName)},
                {"analytic_account_id", JsonFields::optionalWholeNumberJson(analyticAccountId)},
                {"analytic_account_name", JsonFields::optionalTextJson(analyticAccountName)}};
}
