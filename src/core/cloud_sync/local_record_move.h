#pragma once

#include "core/common/json.h"

#include <QString>
#include <map>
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
// The records of one unit move together (Batch): each moves at once, and
// the records naming any of them are pointed at the new ids at the end of the
// unit, through the indexed columns where the tables have them; the rest read
// a table's stored texts once for the whole batch, parsing only those that
// mention a moved id. A till with a long history and many records of its own
// is thus read through once, not once per record.
namespace LocalRecordMove {

// Whether the stored record of a catalogue table was made on the till rather
// than pulled as the cloud record of this id: its odoo_id is not that id.
bool isLocal(const Json& stored, long long cloudId);

// The tables a unit that may move records must hold, besides the catalogue's.
const std::vector<std::string>& namingTables();

// The moves of one store unit.
class Batch {
public:
    // Moves the stored record of the kind's table to newId; newId lies past
    // every id the pull brings of that kind.
    void move(StoreUnit& unit, const std::string& kind, const Json& stored, long long newId);
    // Points every record that names a moved one at its new id, logs each
    // move, and empties the batch. Before the unit ends.
    void repoint(StoreUnit& unit);

private:
    struct Moved {
        long long to = 0;
        QString name;
    };
    // kind -> old id -> the move
    std::map<std::string, std::map<long long, Moved>> moved_;
};

}  // namespace LocalRecordMove
