#pragma once

#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

class AppDatabase;

// The core database written out as of one moment (one read transaction,
// while writers carry on), for backups: every business table as its mirror
// holds it, rows written one at a time included, and the migration_state
// keys. Row by row, so that a table of any size is never held in memory.
//
// Threads: the thread of the connection.
class TableExport {
public:
    struct Table {
        std::string name;
        QString file;
        qint64 rows = 0;
    };

    // Writes every table to its mirror's file name in folder (a compact JSON
    // array of the records in storage order) and the migration_state keys to
    // stateFile (one JSON object of key to text); returns the tables by name.
    static std::vector<Table> write(AppDatabase& db, const QString& folder, const QString& stateFile);
};
