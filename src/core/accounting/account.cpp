/*
 * Creates accounts in code and converts them to and from their JSON map; fromMap() and toMap() use
 * the same keys, so a new field has to be added to both.
 */
#include "core/accounting/account.h"

#include "core/common/json_fields.h"

#include <QStringList>

// Built on the first call and shared by later ones, so the returned reference stays valid while
// the program runs.
const QStringList& Account::types()
{
    static const QStringList list{QStringLiteral("receivable"), QStringLiteral("payable"), QStringLiteral("bank"),
                                  QStringLiteral("cash"),       QStringLiteral("asset"),   QStringLiteral("liability"),
                                  QStringLiteral("equity"),     QStringLiteral("income"),  QStringLiteral("expense")};
    return list;
}

// The texts are read as Latin-1, so characters outside that set cannot be passed here. id and note
// stay empty and deprecated stays false.
Account Account::made(const char* code, const char* name, const char* type, bool reconcile)
{
    Account a;
    a.code = QString::fromLatin1(code);
    a.name = QString::fromLatin1(name);
    a.type = QString::fromLatin1(type);
    a.reconcile = reconcile;
    return a;
}

Account Account::fromMap(const Json& map)
{
    JsonFields::requireObject(map);
    Account a;
    a.id = JsonFields::optionalWholeNumber(map, "id");
    a.code = JsonFields::requireText(map, "code");
    a.name = JsonFields::requireText(map, "name");
    a.type = JsonFields::requireText(map, "type");
    a.reconcile = JsonFields::flagOr(map, "reconcile", false);
    a.note = JsonFields::optionalText(map, "note");
    a.deprecated = JsonFields::flagOr(map, "deprecated", false);
    return a;
}

// A reconcile of true goes out as 1, which fromMap() reads back as true.
Json Account::toMap() const
{
    return Json{{"id", JsonFields::optionalWholeNumberJson(id)},
                {"code", code},
                {"name", name},
                {"type", type},
                {"reconcile", reconcile ? 1 : 0},
                {"note", JsonFields::optionalTextJson(note)},
                {"deprecated", deprecated ? 1 : 0}};
}
