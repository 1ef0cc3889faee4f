#pragma once

#include <QString>

// A message the selling screen shows in its message bar after a cart
// operation: its text, its tone (the bar's colour) and how long it stays
// (0: the bar's own default).
struct CartMessage {
    enum class Tone { Plain, Warning, Error, Success };

    QString text;
    Tone tone = Tone::Plain;
    int durationMs = 0;
};
