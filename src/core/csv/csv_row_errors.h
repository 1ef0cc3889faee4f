#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The rejected rows of one import. Each text begins with "Row ", the row
// number and ": "; texts() gives them in row order, whichever step of the
// import rejected them.
//
// Threads: one thread at a time.
class CsvRowErrors {
public:
    // With trace on, every rejection is also written to the console.
    explicit CsvRowErrors(bool trace = false) : trace_(trace) {}

    void reject(int rowNumber, const QString& reason);
    int count() const { return static_cast<int>(rejected_.size()); }
    QStringList texts() const;

private:
    bool trace_;
    std::vector<std::pair<int, QString>> rejected_;
};
