#pragma once

#include "core/common/json.h"

#include <string>
#include <vector>

class StoreUnit;

// A record made on the till that holds the id a pulled catalogue record
// brings (a product, variant or payment method made before the till was
// enrolled, say) moves out of its way: the catalogue keeps the cloud's ids,
// which the cloud payloads name, and the till's own record goes on under a
// fresh id, with every record that names it. Done inside the pull's unit,
// before the pulled record is written; logged.
//
// The records that name one: for a product, its variants, the stock moves
// and lots, the lines of point-of-sale orders, purchase orders (bills),
// customer invoices, sale orders, supplier returns and stock counts, the
// recipes and their ingredients, the manufacturing orders and their lines;
// for a variant the same places' variant ids; for a payment method the
// payments (and their split lines) and sale orders; for a point-of-sale
// category or a tax, the products that list it (and a category's children).
// In the catalogue's own tables only the till's own records are rewritten:
// a pulled record names the cloud's ids.
//
// Look-ups go through the indexed columns where the tables have them; the
// rest read the table's stored texts once per move, parsing only those that
// mention the id.
namespace LocalRecordMove {

// Whether the stored record of a catalogue table was made on the till rather
// than pulled as the cloud record of this id: its odoo_id is not that id.
bool isLocal(const Json& stored, long long cloudId);

// The tables a unit that may move records must hold, besides the catalogue's.
const std::vector<std::string>& namingTables();

// Moves the stored record of the kind's table to newId and points every
// record that names it there.
void move(StoreUnit& unit, const std::string& kind, const Json& stored, long long newId);

}  // namespace LocalRecordMove
