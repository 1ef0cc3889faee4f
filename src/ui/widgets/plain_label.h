#pragma once

#include <QFont>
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

    // A plain-text label in its own font: the parent's at `pixelSize` pixels
    // (its size kept at 0), bold or not.
    static QLabel* sized(const QString& text, QWidget* parent, int pixelSize, bool bold, bool wordWrap = false)
    {
        QLabel* label = make(text, parent, {}, wordWrap);
        QFont font = label->font();
        if (pixelSize > 0) font.setPixelSize(pixelSize);
        font.setBold(bold);
        label->setFont(font);
        return label;
    }

    // The title of a dialog: plain text in bold, a fifth larger than the
    // dialog's font.
    static QLabel* heading(const QString& text, QWidget* parent, bool wordWrap = false)
    {
        QLabel* label = make(text, parent, {}, wordWrap);
        QFont bold = label->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
        label->setFont(bold);
        return label;
    }
};
