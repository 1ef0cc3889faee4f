#pragma once

#include "core/shifts/pos_session.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

class SimpleDatabaseService;

// The shift list's reads: the stored shifts newest first (the highest id
// first: ids grow as shifts are opened), a page at a time, through the
// indexed id; never the whole table. A search keeps the shifts whose name or
// user name holds the text, in any letter case, and reads on through older
// ids until its page is full or no shift is left. A row that cannot be read
// is left out with a warning.
//
// Threads: any thread, as the store. No state of its own.
class SessionPages {
public:
    static constexpr std::size_t kPageSize = 30;

    struct Page {
        std::vector<PosSession> sessions;
        // Where the next page starts: below this id; none after the last page.
        std::optional<long long> nextBelowId;
    };

    explicit SessionPages(SimpleDatabaseService& store);

    // The page of shifts below belowId (none: from the newest), at most count.
    Page page(std::optional<long long> belowId, std::size_t count = kPageSize, const QString& search = {});

    // Whether the shift's name or user name holds the text, in any letter
    // case; an empty text matches every shift.
    static bool matches(const PosSession& session, const QString& search);

private:
    SimpleDatabaseService& store_;
};
