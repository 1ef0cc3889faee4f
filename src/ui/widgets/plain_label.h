#pragma once

#include <QLabel>
#include <QString>

// A label that shows its text as plain text (never as rich text), with an
// optional style sheet.
class PlainLabel {
public:
    PlainLabel() = delete;

    static QLabel* make(const QString& text, QWidget* parent, const QString& style = {}, bool wordWrap = false)
    {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(wordWrap);
        if (!style.isEmpty()) label->setStyleSheet(style);
        return label;
    }
};
