#pragma once

#include <QString>

class AppDatabase;

// The first step of every initialisation of the table store: imports the
// legacy <table>.json files of the data folder once, or records a fresh
// install when there are none.
class ImportDecision {
public:
    // Throws when a table could not be read and no recovery copy was usable.
    static void run(const QString& dataFolder, AppDatabase& db);
};
