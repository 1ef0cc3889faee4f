/*
 * Turns a stored shift row into a PosSession and back, and makes changed copies of one. fromJson
 * and toJson use the same keys, so a shift read and written again keeps its fields, but keys that
 * PosSession does not know are dropped on the way. A writer that must keep those merges the result
 * into the stored row instead of replacing it.
 */
#include "core/shifts/pos_session.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

bool PosSession::isOpenState(const QString& state)
{
    return state == QLatin1String("opened") || state == QLatin1String("opening_control");
}

PosSession PosSession::fromJson(const Json& json)
{
    requireObject(json);
    PosSession s;
    s.id = optionalWholeNumber(json, "id");
    s.externalId = optionalText(json, "external_id");
    s.name = requireText(json, "name");
    s.userId = requireWholeNumber(json, "user_id");
    s.userName = requireText(json, "user_name");
    s.startAt = requireDate(json, "start_at");
    s.stopAt = optionalDate(json, "stop_at");
    // A row without a state therefore counts as open, which is why the open-shift lookup cannot
    // rely on a search for the stored state alone.
    s.state = optionalText(json, "state").value_or(QStringLiteral("opened"));
    s.cashRegisterBalanceStart = realOr(json, "cash_register_balance_start", 0);
    s.cashRegisterBalanceEnd = optionalReal(json, "cash_register_balance_end");
    s.cashRegisterDifference = optionalReal(json, "cash_register_difference");
    s.notes = optionalText(json, "notes");
    s.odooId = optionalWholeNumber(json, "odoo_id");
    s.branchId = optionalText(json, "branch_id");
    s.terminalId = optionalText(json, "terminal_id");
    // The clock is read once, so that a row lacking both stamps gets the same time in each.
    const QDateTime now = Clock::now();
    s.createdAt = dateOr(json, "created_at", now);
    s.updatedAt = dateOr(json, "updated_at", now);
    return s;
}

Json PosSession::toJson() const
{
    return Json{{"id", optionalWholeNumberJson(id)},
                {"external_id", optionalTextJson(externalId)},
                {"name", name},
                {"user_id", userId},
                {"user_name", userName},
                {"start_at", Time::toLocalIso(startAt)},
                {"stop_at", optionalLocalDateJson(stopAt)},
                {"state", state},
                {"cash_register_balance_start", cashRegisterBalanceStart},
                {"cash_register_balance_end", optionalRealJson(cashRegisterBalanceEnd)},
                {"cash_register_difference", optionalRealJson(cashRegisterDifference)},
                {"notes", optionalTextJson(notes)},
                {"odoo_id", optionalWholeNumberJson(odooId)},
                {"branch_id", optionalTextJson(branchId)},
                {"terminal_id", optionalTextJson(terminalId)},
                {"created_at", localStampOrNow(createdAt)},
                {"updated_at", localStampOrNow(updatedAt)}};
}

PosSession PosSession::copyWith(const Changes& c) const
{
    PosSession copy = *this;
    if (c.id) copy.id = c.id;
    if (c.branchId) copy.branchId = c.branchId;
    if (c.terminalId) copy.terminalId = c.terminalId;
    if (c.stopAt) copy.stopAt = c.stopAt;
    if (c.state) copy.state = *c.state;
    // The test asks whether a value was given, not whether it is nonzero: a counted cash of 0
    // replaces the old value.
    if (c.cashRegisterBalanceEnd) copy.cashRegisterBalanceEnd = c.cashRegisterBalanceEnd;
    if (c.cashRegisterDifference) copy.cashRegisterDifference = c.cashRegisterDifference;
    if (c.notes) copy.notes = c.notes;
    if (c.createdAt) copy.createdAt = *c.createdAt;
    // Every copy gets a fresh stamp, even one with no other change. A caller that needs the stamp
    // to equal another time, as a close does with its stop time, passes both.
    copy.updatedAt = c.updatedAt.value_or(Clock::now());
    return copy;
}
