#pragma once

#include <QString>

// The outcome of one print or printer test: done, or the English reason it
// was not (the same text as its log line).
struct PrintResult {
    bool ok = false;
    QString error;

    static PrintResult success() { return {true, {}}; }
    static PrintResult failure(const QString& error) { return {false, error}; }
    // A failure whose reason is also written as a log line (❌).
    static PrintResult loggedFailure(const QString& error);

    explicit operator bool() const { return ok; }
};
