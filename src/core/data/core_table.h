#pragma once

#include <string>
#include <vector>

// A record field copied into its own indexed column.
struct IndexedColumn {
    std::string name;     // column name = the record's top-level field
    std::string sqlType;  // "INTEGER", "TEXT" or "REAL"
    bool unique = false;
};

// One business table of the core database and its indexed columns.
struct CoreTable {
    std::string name;
    std::vector<IndexedColumn> columns;
};
