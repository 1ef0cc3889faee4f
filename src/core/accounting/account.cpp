#include "core/accounting/account.h"

#include "core/common/json_fields.h"

#include <QStringList>

const QStringList& Account::types()
{
    static const QStringList list{QStringLiteral("receivable"), QStringLiteral("payable"), QStringLiteral("bank"),
                                  QStringLiteral("cash"),       QStringLiteral("asset"),   QStringLiteral("liability"),
                                  QStringLiteral("equity"),     QStringLiteral("income"),  QStringLiteral("expense")};
    return list;
}

Account Account::fromMap(const Json& map)
{
    JsonFields::requireObject(map);
    Account a;
    a.id = JsonFields::optionalId(map, "id");
    a.code = JsonFields::requireText(map, "code");
    a.name = JsonFields::requireText(map, "name");
    a.type = JsonFields::requireText(map, "type");
    a.reconcile = JsonFields::flagOr(map, "reconcile", false);
    a.note = JsonFields::optionalText(map, "note");
    a.deprecated = JsonFields::flagOr(map, "deprecated", false);
    return a;
}

Json Account::toMap() const
{
    return Json{{"id", JsonFields::optionalIdJson(id)},
                {"code", code},
                {"name", name},
                {"type", type},
                {"reconcile", reconcile ? 1 : 0},
                {"note", JsonFields::optionalTextJson(note)},
                {"deprecated", deprecated ? 1 : 0}};
}
