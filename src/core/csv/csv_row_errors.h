#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The rejected rows of one import, and the rows taken with a warning (taken
// without something they named). Each text begins with "Row ", the row
// number and ": "; texts() and warnings() give them in row order, whichever
// step of the import wrote them.
//
// Threads: one thread at a time.
class CsvRowErrors {
public:
    // With trace on, every rejection is also written to the console.
    explicit CsvRowErrors(bool trace = false) : trace_(trace) {}

    void reject(int rowNumber, const QString& reason);
    int count() const { return static_cast<int>(rejected_.size()); }
    QStringList texts() const;

    // The row was taken, but not whole: the warning says what it lacks.
    void warn(int rowNumber, const QString& warning);
    QStringList warnings() const;

private:
    bool trace_;
    std::vector<std::pair<int, QString>> rejected_;
    std::vector<std::pair<int, QString>> warned_;
};
