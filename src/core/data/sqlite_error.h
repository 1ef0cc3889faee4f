#pragma once

#include <stdexcept>
#include <string>

// An error reported by the SQLite engine, with its result code.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }
    // A unique, primary-key or other constraint refused the write.
    bool isConstraint() const { return (code_ & 0xff) == 19; }

private:
    int code_;
};
