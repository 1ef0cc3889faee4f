#pragma once

#include <QLabel>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

// What a button, menu entry or tab draws of its text: a doubled "&" shows as
// one, a lone "&" marks a keyboard shortcut and is not drawn, and the marks
// that keep a run in its direction (Unicode isolates) draw nothing.
inline QString shownText(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 0x2066 && c.unicode() <= 0x2069) continue;
        if (c == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) shown += QLatin1Char('&');
            ++i;
            if (i < text.size() && text.at(i) != QLatin1Char('&')) shown += text.at(i);
            continue;
        }
        shown += c;
    }
    return shown;
}

// The texts of every label inside widget, one after the other.
inline QString labelsText(const QWidget& widget)
{
    QString said;
    for (const QLabel* label : widget.findChildren<QLabel*>()) said += label->text();
    return said;
}

// The Latin words (three letters or more) of text once the shop's own data
// (names of products, partners, methods, documents' numbers) is taken out:
// on a screen in Arabic, the words the program wrote in English.
inline QStringList englishWords(QString text, const QStringList& data)
{
    for (const QString& d : data) text.remove(d);
    QStringList words;
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{3,}"));
    for (auto it = latinWord.globalMatch(text); it.hasNext();) words << it.next().captured();
    return words;
}
