#pragma once

#include <QString>

// Turns on the debug lines of one logging area ("vaxel.checkout") while it
// lives; they are off otherwise. One at a time.
class DebugLines {
public:
    explicit DebugLines(const QString& area);
    ~DebugLines();
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;
};
