#include "core/shifts/cash_category.h"

#include "core/common/json_fields.h"

#include <cmath>
#include <utility>

using namespace JsonFields;

CashCategory CashCategory::fromJson(const Json& json)
{
    requireObject(json);
    CashCategory c;
    c.code = requireText(json, "code");
    c.name = requireText(json, "name");
    c.direction = optionalText(json, "direction").value_or(QStringLiteral("out"));
    c.sortOrder = static_cast<int>(std::trunc(realOr(json, "sort_order", 0)));
    return c;
}

Json CashCategory::toJson() const
{
    return Json{{"code", code}, {"name", name}, {"direction", direction}, {"sort_order", sortOrder}};
}

QString CashCategory::builtInArabicName(const QString& code)
{
    static const std::pair<const char*, const char*> names[] = {
        {"transportation", "مواصلات"},
        {"cleaning", "نظافة"},
        {"maintenance", "صيانة"},
        {"office_supplies", "مستلزمات مكتبية"},
        {"utilities", "مرافق (كهرباء/مياه)"},
        {"other_petty_cash", "مصروفات نثرية أخرى"},
        {"safe_drop", "تحويل إلى الخزنة"},
        {"float_top_up", "تعزيز رصيد الدرج"},
        {"other_cash_in", "إيداع نقدي آخر"},
    };
    for (const auto& [key, arabic] : names) {
        if (code == QLatin1String(key)) return QString::fromUtf8(arabic);
    }
    return {};
}
