/*
 * Builds the query parts that document lists share: a text search, a state condition, and a
 * descending page that joins them with a cursor and a limit.
 */
#include "core/data/document_fields.h"

#include <utility>

namespace DocumentFields {

std::vector<RecordSearch> numberOrPartnerSearches(const QString& text)
{
    if (text.isEmpty()) return {};
    return {RecordSearch{{"name", "partner_name"}, text.toStdString()}};
}

std::vector<RecordCondition> stateConditions(const QString& state)
{
    // Without this exit "all" would be compared with the stored state and find only records
    // holding that very text.
    if (state.isEmpty() || state == QLatin1String("all")) return {};
    return {RecordCondition{"state", RecordCondition::Op::Equal, Json(state.toStdString())}};
}

RecordPageQuery newestFirstPage(std::string orderBy, std::vector<RecordCondition> where, const QString& search,
                                const std::optional<RecordPageCursor>& after, std::size_t limit)
{
    RecordPageQuery page;
    page.orderBy = std::move(orderBy);
    page.descending = true;
    page.where = std::move(where);
    page.searches = numberOrPartnerSearches(search);
    page.limit = limit;
    page.after = after;
    return page;
}

}  // namespace DocumentFields
