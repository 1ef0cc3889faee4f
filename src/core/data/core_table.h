#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A record field copied into its own indexed column.
struct IndexedColumn {
    std::string name;     // column name = the record's top-level field
    std::string sqlType;  // "INTEGER", "TEXT" or "REAL"
    bool unique = false;
};

// Values a record holds in a list of objects (the member of each item), kept
// in an index of their own so that a record is found by any of them. The
// database keeps that index itself, in the same transaction as every write
// of the table's rows.
struct ListedColumn {
    std::string name;    // the name the look-ups use
    std::string list;    // the record's top-level field holding the list
    std::string member;  // the field of each item; items whose member is not a non-empty text are left out
    // Whole numbers are kept too (as their text), for a member that holds ids.
    bool wholeNumbers = false;
};

// Indexed columns of a table (names of its IndexedColumns) that one index
// holds together, in this order, for the look-ups that test them at once: a
// count of the records of one flag in some states reads that index alone, and
// a page of one partner's records walks it in the order of its last column.
struct IndexedTogether {
    std::vector<std::string> columns;

    // "idx_<table>_<first>__<second>…"
    std::string indexName(const std::string& table) const
    {
        std::string name = "idx_" + table + "_";
        for (std::size_t i = 0; i < columns.size(); ++i) name += (i ? "__" : "") + columns[i];
        return name;
    }
};

// One business table of the core database and its indexed columns.
struct CoreTable {
    std::string name;
    std::vector<IndexedColumn> columns;
    std::vector<ListedColumn> listed = {};
    std::vector<IndexedTogether> together = {};
    // Indexed or listed columns whose texts, in lower case, a text index of
    // each holds (SQLite's full-text engine, in parts of three letters): a
    // search of these columns for three letters or more finds its rows
    // through them instead of reading every row's texts.
    std::vector<std::string> searched = {};

    // The index table of a listed column: "<table>__<listed name>". It is not
    // a business table: backups and mirrors leave it out.
    std::string listedTable(const ListedColumn& column) const { return name + "__" + column.name; }
    // The text index of one searched column: "<table>__text__<column>" (with
    // the tables the engine keeps for it, "<table>__text__<column>_data" and
    // the like). Each column has its own, so that the parts of three letters
    // a phrase is looked up by are counted in the column it is looked for in:
    // letters every phone starts with do not lengthen a search of the names.
    // It is not a business table either.
    std::string textTable(const std::string& column) const { return name + "__text__" + column; }
};
