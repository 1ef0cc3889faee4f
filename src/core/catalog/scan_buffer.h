#pragma once

#include <QString>
#include <optional>

// The keys of a keyboard-wedge barcode scanner as the till's screen sees
// them: a scanner types a code's characters quickly and ends with Enter, a
// person types slowly. Every key that reaches the scanner step goes through
// take(): a gap of more than kMaxGapMs since the key before empties what was
// collected, letters, digits and "-" are collected, and Enter hands the
// collected code back (when there is one) and starts afresh. So a code counts
// only when every key, Enter included, followed the one before within the gap.
//
// The time of a key comes from the caller (Clock::nowMs() on the screen),
// so that tests drive it.
//
// Threads: one thread (the screen's).
class ScanBuffer {
public:
    // The longest gap between two keys of one scan, in whole milliseconds.
    static constexpr qint64 kMaxGapMs = 100;

    // One key at nowMs: its text (the character it types, may be empty) and
    // whether it is Enter (main or keypad). Gives the scanned code on an
    // Enter that ends a non-empty buffer.
    std::optional<QString> take(const QString& text, bool isEnter, qint64 nowMs);

    // What was collected so far.
    const QString& buffer() const { return buffer_; }

    // True for exactly one letter a-z or A-Z, one digit or "-".
    static bool isCodeCharacter(const QString& text);

private:
    QString buffer_;
    std::optional<qint64> lastKeyMs_;
};
