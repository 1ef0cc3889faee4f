/*
 * Wraps a text between an opening Unicode isolate and the closing one, so that its direction and
 * that of the text around it do not disturb each other. The variants that take a widget add the
 * marks only where the layout runs right to left.
 */
#include "ui/widgets/bidi_text.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

QString isolated(char16_t opening, const QString& text)
{
    // An empty text stays empty, so callers can still test for it.
    if (text.isEmpty()) return text;
    return QChar(opening) + text + QChar(kPopDirectionalIsolate);
}

}  // namespace

QString BidiText::leftToRight(const QString& text) { return isolated(kLeftToRightIsolate, text); }

QString BidiText::ownDirection(const QString& text) { return isolated(kFirstStrongIsolate, text); }

bool BidiText::rightToLeft(const QWidget* where)
{
    return where ? where->layoutDirection() == Qt::RightToLeft : QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

QString BidiText::leftToRightIn(const QWidget* where, const QString& text)
{
    return rightToLeft(where) ? leftToRight(text) : text;
}

QString BidiText::ownDirectionIn(const QWidget* where, const QString& text)
{
    return rightToLeft(where) ? ownDirection(text) : text;
}

QString BidiText::withoutMarks(const QString& text)
{
    QString plain = text;
    // Takes out these marks wherever they stand, including any the text had before it was wrapped.
    plain.remove(QChar(kLeftToRightIsolate));
    plain.remove(QChar(kFirstStrongIsolate));
    plain.remove(QChar(kPopDirectionalIsolate));
    return plain;
}
