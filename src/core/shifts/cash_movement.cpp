/*
 * Converts a cash movement between its struct and the JSON form of its row. Reading is strict
 * about the fields a movement cannot do without and lenient about the optional ones. Allocations
 * have two forms: toJson writes them as JSON text inside the row, and reading accepts that text as
 * well as a real list. The kind is derived from type and reason on both paths when it is not
 * there, so rows without one still read as a definite kind.
 */
#include "core/shifts/cash_movement.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"
#include "core/common/time.h"
#include "core/shifts/cash_movement_kind.h"

using namespace JsonFields;

namespace {

// Every element of the list, which must be a map.
std::vector<Json> mapsOf(const Json& list)
{
    std::vector<Json> maps;
    for (const Json& element : list) {
        // One bad element fails the whole list; allocationsOf decides whether that reaches the
        // caller.
        if (!element.is_object()) throw FormatError(QStringLiteral("allocations holds an element that is not a map"));
        maps.push_back(element);
    }
    return maps;
}

std::vector<Json> allocationsOf(const Json& value)
{
    // Text is the stored form, and a damaged one must not make the movement itself unreadable. The
    // text [{"amount":5},3] therefore gives no allocations at all, not just the first, while the
    // same content as a real list throws.
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.empty()) return {};
        const Json decoded = JsonText::parseOrDiscarded(QByteArray::fromStdString(text));
        if (!decoded.is_array()) return {};
        try {
            return mapsOf(decoded);
        } catch (const FormatError&) {
            return {};
        }
    }
    if (value.is_array()) return mapsOf(value);
    // Null and any other type mean no allocations.
    return {};
}

}  // namespace

CashMovement CashMovement::fromJson(const Json& json)
{
    requireObject(json);
    CashMovement m;
    m.id = optionalWholeNumber(json, "id");
    m.sessionId = requireWholeNumber(json, "session_id");
    const auto amount = optionalReal(json, "amount");
    // Without this check a missing amount would pass as the field's default of 0.
    if (!amount) throw FormatError(QStringLiteral("amount is missing"));
    m.amount = *amount;
    m.type = requireText(json, "type");
    m.reason = optionalText(json, "reason").value_or(QString());
    m.branchId = optionalText(json, "branch_id");
    m.terminalId = optionalText(json, "terminal_id");
    m.createdAt = requireDate(json, "created_at");
    // type and reason must be read before this line. value_or evaluates its argument in any case,
    // so derive runs even when the row has a kind.
    m.kind = optionalText(json, "kind").value_or(CashMovementKind::derive(m.type, m.reason));
    m.reference = optionalText(json, "reference");
    m.categoryCode = optionalText(json, "category_code");
    m.categoryName = optionalText(json, "category_name");
    m.note = optionalText(json, "note");
    m.partnerId = optionalWholeNumber(json, "partner_id");
    m.partnerName = optionalText(json, "partner_name");
    m.allocations = allocationsOf(valueOf(json, "allocations"));
    m.clientOpId = optionalText(json, "client_op_id");
    m.journalEntryId = optionalWholeNumber(json, "journal_entry_id");
    m.paymentId = optionalWholeNumber(json, "payment_id");
    m.cashier = optionalText(json, "cashier");
    return m;
}

Json CashMovement::toJson() const
{
    // Stays null for an empty list. Otherwise dump() makes it one string, so the row holds text
    // and not a nested list, which allocationsOf decodes again.
    Json allocationsJson = nullptr;
    if (!allocations.empty()) {
        Json list = Json::array();
        for (const Json& allocation : allocations) list.push_back(allocation);
        allocationsJson = list.dump();
    }
    // The optional fields go through helpers that take the optional itself, so each key is written
    // whether or not it has a value. An empty kind, as in a movement built in code without one, is
    // derived here.
    return Json{{"id", optionalWholeNumberJson(id)},
                {"session_id", sessionId},
                {"amount", amount},
                {"type", type},
                {"reason", reason},
                {"branch_id", optionalTextJson(branchId)},
                {"terminal_id", optionalTextJson(terminalId)},
                {"created_at", Time::toLocalIso(createdAt)},
                {"kind", kind.isEmpty() ? CashMovementKind::derive(type, reason) : kind},
                {"reference", optionalTextJson(reference)},
                {"category_code", optionalTextJson(categoryCode)},
                {"category_name", optionalTextJson(categoryName)},
                {"note", optionalTextJson(note)},
                {"partner_id", optionalWholeNumberJson(partnerId)},
                {"partner_name", optionalTextJson(partnerName)},
                {"allocations", allocationsJson},
                {"client_op_id", optionalTextJson(clientOpId)},
                {"journal_entry_id", optionalWholeNumberJson(journalEntryId)},
                {"payment_id", optionalWholeNumberJson(paymentId)},
                {"cashier", optionalTextJson(cashier)}};
}

CashMovement CashMovement::copyWith(std::optional<long long> newId, std::optional<QString> newBranchId,
                                    std::optional<QString> newTerminalId) const
{
    CashMovement copy = *this;
    // The id is replaced even by none, while branch and terminal change only when given.
    // copyWith(std::nullopt) thus gives a copy without an id but with the same branch, and this
    // method cannot clear a branch. All other fields, clientOpId among them, are carried over.
    copy.id = newId;
    if (newBranchId) copy.branchId = std::move(newBranchId);
    if (newTerminalId) copy.terminalId = std::move(newTerminalId);
    return copy;
}
