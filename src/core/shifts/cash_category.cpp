/*
 * Converts a cash category to and from JSON and holds the fixed list and Arabic names for the
 * built-in ones. The cash category service reads both the cloud's answer and its own cached text
 * through fromJson and writes that cache with toJson, so the keys of the two must agree. The
 * English names and the Arabic ones sit in separate tables joined only by the code. A built-in
 * category that is added or recoded therefore needs its row in both.
 */
#include "core/shifts/cash_category.h"

#include "core/cloud_seams/cloud_reply.h"
#include "core/common/format_error.h"
#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"

#include <cmath>
#include <limits>
#include <utility>

using namespace JsonFields;

CashCategory CashCategory::fromJson(const Json& json)
{
    requireObject(json);
    CashCategory c;
    c.code = requireText(json, "code");
    // The name is shown and printed in the direction of its own letters.
    c.name = CloudReply::shownText(requireText(json, "name"));
    c.direction = optionalText(json, "direction").value_or(QStringLiteral("out"));
    const double sortOrder = std::trunc(realOr(json, "sort_order", 0));
    // Written as a negated comparison so that NaN, for which every <= is false, is rejected too.
    // The check has to come before the cast, because converting a double outside int's range is
    // undefined. 10.9 was truncated to 10 and passes; 2147483648 and -2147483648 both throw.
    if (!(std::fabs(sortOrder) <= std::numeric_limits<int>::max()))
        throw FormatError(QStringLiteral("The cash category's sort_order is out of range"));
    c.sortOrder = static_cast<int>(sortOrder);
    return c;
}

Json CashCategory::toJson() const
{
    return Json{{"code", code}, {"name", name}, {"direction", direction}, {"sort_order", sortOrder}};
}

const std::vector<CashCategory>& CashCategory::builtIns()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<CashCategory> categories = [] {
        const struct {
            const char* code;
            const char* name;
            const char* direction;
            int sortOrder;
        } rows[] = {
            {"transportation", "Transportation", "out", 10},
            {"cleaning", "Cleaning", "out", 20},
            {"maintenance", "Maintenance", "out", 30},
            {"office_supplies", "Office Supplies", "out", 40},
            {"utilities", "Utilities", "out", 50},
            {"other_petty_cash", "Other Petty Cash", "out", 60},
            {"safe_drop", "Safe Drop / Transfer Out", "out", 65},
            {"float_top_up", "Cash Float / Top-up", "in", 70},
            {"other_cash_in", "Other Cash In", "in", 80},
        };
        std::vector<CashCategory> out;
        for (const auto& row : rows) {
            out.push_back({QString::fromLatin1(row.code), QString::fromLatin1(row.name),
                           QString::fromLatin1(row.direction), row.sortOrder});
        }
        return out;
    }();
    return categories;
}

QString CashCategory::builtInArabicName(const QString& code)
{
    using L = AppLocalizations;
    static const std::pair<const char*, QString (L::*)() const> names[] = {
        {"transportation", &L::cashCategoryTransportation},
        {"cleaning", &L::cashCategoryCleaning},
        {"maintenance", &L::cashCategoryMaintenance},
        {"office_supplies", &L::cashCategoryOfficeSupplies},
        {"utilities", &L::cashCategoryUtilities},
        {"other_petty_cash", &L::cashCategoryOtherPettyCash},
        {"safe_drop", &L::cashCategorySafeDrop},
        {"float_top_up", &L::cashCategoryFloatTopUp},
        {"other_cash_in", &L::cashCategoryOtherCashIn},
    };
    for (const auto& [key, name] : names) {
        if (code == QLatin1String(key)) return (L::arabic().*name)();
    }
    // An empty result tells the caller to fall back to the stored name.
    return {};
}
