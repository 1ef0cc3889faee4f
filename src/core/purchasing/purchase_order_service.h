#pragma once

#include "core/common/json.h"

#include <QString>
#include <string>
#include <vector>

class StoreUnit;

// The vendor bills (table "purchase_orders"), as far as the till writes
// them: a bill appended inside a caller's store unit, so that it commits
// together with the rows that made it (the bill of a delivery man's fee
// with the sale it was earned on). Bills are appended row by row; ids are
// the largest stored id plus one, handed out inside the unit that appends
// them, and names "BILL/" and the id padded to at least three digits.
//
// Threads: any thread, as the store.
class PurchaseOrderService {
public:
    static constexpr const char* kTable = "purchase_orders";

    // The tables a caller's unit must hold for appendBill.
    static const std::vector<std::string>& unitTables();

    // "BILL/001", "BILL/042", "BILL/1000".
    static QString billName(long long id);

    // Appends the bill with the next id and its name ("id" and "name" first,
    // then the bill's other keys in their order; an "id" or "name" it holds
    // is replaced) and returns the id.
    static long long appendBill(StoreUnit& unit, const Json& bill);
};
