/*
 * Converts a journal to and from its JSON map; both directions use the same seven keys, so a new
 * field has to be added to both.
 */
#include "core/accounting/account_journal.h"

#include "core/common/json_fields.h"

// Name, code and type are required, while a missing id or default account leaves its field empty.
AccountJournal AccountJournal::fromMap(const Json& map)
{
    JsonFields::requireObject(map);
    AccountJournal j;
    j.id = JsonFields::optionalWholeNumber(map, "id");
    j.name = JsonFields::requireText(map, "name");
    j.code = JsonFields::requireText(map, "code");
    j.type = JsonFields::requireText(map, "type");
    j.defaultAccountId = JsonFields::optionalWholeNumber(map, "default_account_id");
    j.defaultAccountName = JsonFields::optionalText(map, "default_account_name");
    j.active = JsonFields::flagOr(map, "active", false);
    return j;
}

// An empty optional keeps its key with a null value instead of being left out.
Json AccountJournal::toMap() const
{
    return Json{{"id", JsonFields::optionalWholeNumberJson(id)},
                {"name", name},
                {"code", code},
                {"type", type},
                {"default_account_id", JsonFields::optionalWholeNumberJson(defaultAccountId)},
                {"default_account_name", JsonFields::optionalTextJson(defaultAccountName)},
                {"active", active ? 1 : 0}};
}
