#pragma once

#include "core/common/pos_error.h"

#include <string>

// An error reported by the SQLite engine, with its result code.
class SqliteError : public PosError {
public:
    SqliteError(int code, const std::string& message) : PosError(message), code_(code) {}
    int code() const { return code_; }
    // A unique, primary-key or other constraint refused the write.
    bool isConstraint() const { return (code_ & 0xff) == 19; }

private:
    int code_;
};
