#pragma once

#include <QString>

// Buttons, menu entries and tabs take an "&" in their text for the mark of
// a keyboard shortcut: they hide it and underline the next letter. The
// program uses no such marks, so a text that becomes one of them ("Users &
// Security", a product or customer name) is handed over through this, which
// doubles every "&": the toolkit shows a doubled one as written.
class LiteralText {
public:
    LiteralText() = delete;

    static QString of(const QString& text);
};
