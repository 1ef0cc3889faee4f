#pragma once

#include "core/common/format_error.h"
#include "core/common/json.h"
#include "core/common/json_fields.h"
#include "core/data/record_page.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The fields that the stored documents with lines (orders, bills, invoices,
// returns) keep alike, read and written in one place. A document is any
// record with the members named below; each keeps its own fields between the
// head and the tail, in its own order.
namespace DocumentFields {

// The head: id, external_id (the text of whatever is stored, none when
// missing), name and partner_name (their text, the record's default when
// missing) and partner_id (0 when not an integer). An id of the wrong kind
// throws a FormatError naming the field.
template <typename Document>
void readHead(const Json& map, Document& doc)
{
    doc.id = JsonFields::optionalWholeNumber(map, "id");
    doc.externalId = JsonFields::textOrNone(map, "external_id");
    doc.name = JsonFields::textOr(map, "name", doc.name);
    doc.partnerId = JsonFields::integerOr(map, "partner_id", 0);
    doc.partnerName = JsonFields::textOr(map, "partner_name", doc.partnerName);
}

// The tail: the lines (none when missing; a value that is not a list, or a
// line that cannot be read, throws a FormatError) and created_at and
// updated_at (invalid when they are not dates).
template <typename Document>
void readTail(const Json& map, Document& doc)
{
    using Line = typename decltype(doc.lines)::value_type;
    const Json& lines = JsonFields::valueOf(map, "lines");
    if (!lines.is_null()) {
        if (!lines.is_array()) throw FormatError(QStringLiteral("lines is not a list"));
        for (const Json& line : lines) doc.lines.push_back(Line::fromMap(line));
    }
    doc.createdAt = JsonFields::lenientDate(map, "created_at");
    doc.updatedAt = JsonFields::lenientDate(map, "updated_at");
}

// A document's whole map: the head's five keys in that order, nulls
// included, then the document's own keys in their order, then lines,
// created_at and updated_at (missing time stamps as now).
template <typename Document>
Json toMap(const Document& doc, const Json& ownKeys)
{
    Json map{{"id", JsonFields::optionalWholeNumberJson(doc.id)},
             {"external_id", JsonFields::optionalTextJson(doc.externalId)},
             {"name", doc.name},
             {"partner_id", doc.partnerId},
             {"partner_name", doc.partnerName}};
    for (auto it = ownKeys.begin(); it != ownKeys.end(); ++it) map[it.key()] = it.value();
    Json lineMaps = Json::array();
    for (const auto& l : doc.lines) lineMaps.push_back(l.toMap());
    map["lines"] = std::move(lineMaps);
    map["created_at"] = JsonFields::localStampOrNow(doc.createdAt);
    map["updated_at"] = JsonFields::localStampOrNow(doc.updatedAt);
    return map;
}

// The search of a list of documents: the text within the number (name) or
// the partner's name, letter case aside; none for an empty text.
std::vector<RecordSearch> numberOrPartnerSearches(const QString& text);

// The condition of a list that shows one state: none for an empty state or
// "all".
std::vector<RecordCondition> stateConditions(const QString& state);

// A page of a list of documents, newest first in the order of a date column:
// the conditions, the list's search, and the page's cursor and size.
RecordPageQuery newestFirstPage(std::string orderBy, std::vector<RecordCondition> where, const QString& search,
                                const std::optional<RecordPageCursor>& after, std::size_t limit);
// The same from a list's query (its search, after and limit).
template <typename ListQuery>
RecordPageQuery newestFirstPage(std::string orderBy, std::vector<RecordCondition> where, const ListQuery& query)
{
    return newestFirstPage(std::move(orderBy), std::move(where), query.search, query.after, query.limit);
}

// The product of a document's line: id and variant_id (none when missing),
// product_id and product_name (required) and variant_name (text or none). A
// missing required one, or a value of another kind, throws a FormatError
// naming the field.
template <typename Line>
void readLineProduct(const Json& map, Line& line)
{
    line.id = JsonFields::optionalWholeNumber(map, "id");
    line.productId = JsonFields::requireWholeNumber(map, "product_id");
    line.productName = JsonFields::requireText(map, "product_name");
    line.variantId = JsonFields::optionalWholeNumber(map, "variant_id");
    line.variantName = JsonFields::optionalText(map, "variant_name");
}

// The product's five keys in that order, nulls included; the line's own keys
// follow them.
template <typename Line>
Json lineProductJson(const Line& line)
{
    return Json{{"id", JsonFields::optionalWholeNumberJson(line.id)},
                {"product_id", line.productId},
                {"product_name", line.productName},
                {"variant_id", JsonFields::optionalWholeNumberJson(line.variantId)},
                {"variant_name", JsonFields::optionalTextJson(line.variantName)}};
}

// The amounts of a line: quantity, price_unit, price_subtotal and
// price_total (required numbers) and price_tax (0 when missing).
template <typename Line>
void readLineAmounts(const Json& map, Line& line)
{
    line.quantity = JsonFields::requireReal(map, "quantity");
    line.priceUnit = JsonFields::requireReal(map, "price_unit");
    line.priceSubtotal = JsonFields::requireReal(map, "price_subtotal");
    line.priceTax = JsonFields::realOr(map, "price_tax", 0.0);
    line.priceTotal = JsonFields::requireReal(map, "price_total");
}

// Appends the amounts' five keys to a line's map in that order.
template <typename Line>
void appendLineAmounts(Json& map, const Line& line)
{
    map["quantity"] = line.quantity;
    map["price_unit"] = line.priceUnit;
    map["price_subtotal"] = line.priceSubtotal;
    map["price_tax"] = line.priceTax;
    map["price_total"] = line.priceTotal;
}

}  // namespace DocumentFields
