/*
 * Turns the filters of a partner statement into a ledger request, cuts the blocks read to the
 * statement's partners, and works out what the search leaves and what that sums to. request()
 * copies the filters into a plain value, so read(), which is static, never touches the state and
 * can run on another thread. Once blocks are handed to setBlocks(), keeps() alone decides what
 * both shownBlocks() and total() take in.
 */
#include "core/accounting/partner_statement_state.h"

#include "core/accounting/accounting_report_service.h"
#include "core/common/json_fields.h"
#include "core/common/money.h"

#include <cmath>
#include <set>

PartnerListing::Group PartnerStatementState::group() const
{
    return isSuppliers() ? PartnerListing::Group::SuppliersAndContractors : PartnerListing::Group::Customers;
}

PartnerStatementState::Request PartnerStatementState::request() const
{
    Request request;
    if (start_) request.from = QDateTime(*start_, QTime(0, 0));
    if (end_) request.to = QDateTime(*end_, QTime(23, 59, 59, 999));
    if (selected_ && selected_->id) request.partnerId = *selected_->id;
    request.group = group();
    return request;
}

std::vector<Json> PartnerStatementState::read(AccountingReportService& reports, SimpleDatabaseService& store,
                                              const Request& request)
{
    std::vector<Json> blocks = reports.getPartnerLedger(request.from, request.to, request.partnerId);
    std::vector<long long> ids;
    for (const Json& block : blocks) {
        const Json& id = JsonFields::valueOf(block, "partner_id");
        if (id.is_number_integer()) ids.push_back(id.get<long long>());
    }
    const std::vector<long long> members = PartnerListing(store).membersAmong(request.group, ids);
    const std::set<long long> kept(members.begin(), members.end());
    // The ledger read knows no group, so the cut comes here: a selected partner outside the
    // request's group leaves an empty result. Blocks without an integer partner_id were not looked
    // up and are dropped too.
    std::erase_if(blocks, [&](const Json& block) {
        const Json& id = JsonFields::valueOf(block, "partner_id");
        return !id.is_number_integer() || !kept.count(id.get<long long>());
    });
    return blocks;
}

bool PartnerStatementState::keeps(const Json& block) const
{
    if (search_.isEmpty()) return true;
    // setSearch() has already lowercased search_, so only the field is lowered here.
    if (text(block, "partner_name").toLower().contains(search_)) return true;
    const Json& lines = JsonFields::valueOf(block, "lines");
    if (!lines.is_array()) return false;
    for (const Json& line : lines) {
        for (const char* key : {"entry_name", "label", "account_code"})
            if (text(line, key).toLower().contains(search_)) return true;
    }
    return false;
}

std::vector<Json> PartnerStatementState::shownBlocks() const
{
    std::vector<Json> shown;
    for (const Json& block : blocks_)
        if (keeps(block)) shown.push_back(block);
    return shown;
}

double PartnerStatementState::total() const
{
    const MoneyScale scale = MoneyScale::branch();
    Money sum = Money::zero(scale);
    for (const Json& block : blocks_)
        if (keeps(block)) sum += Money::fromReal(number(block, "balance"), scale);
    // The sign is dropped after adding, not per block: supplier balances of -100 and 30 give 70,
    // not 130.
    return (isSuppliers() ? sum.abs() : sum).toReal();
}

QString PartnerStatementState::exportLanguage(bool interfaceArabic) const
{
    if (selected_ &&
        (selected_->reportLanguage == QLatin1String("en") || selected_->reportLanguage == QLatin1String("ar")))
        return selected_->reportLanguage;
    return interfaceArabic ? QStringLiteral("ar") : QStringLiteral("en");
}

QString PartnerStatementState::text(const Json& map, const char* key)
{
    const Json& v = JsonFields::valueOf(map, key);
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    // Integers go first because is_number() is true for them too, and the double form keeps only
    // six significant digits: 1234567 would read 1.23457e+06.
    if (v.is_number_integer()) return QString::number(v.get<long long>());
    if (v.is_number()) return QString::number(v.get<double>());
    return {};
}

double PartnerStatementState::number(const Json& map, const char* key)
{
    const Json& v = JsonFields::valueOf(map, key);
    return v.is_number() ? v.get<double>() : 0.0;
}
