/*
 * Builds an ESC/POS text job by appending commands and Latin-1 text to one byte buffer, with each
 * call returning the builder so that calls can be chained. Text passes through plainTypography and
 * then the range check in latin1 before it reaches the buffer. Bytes are sent in call order, so
 * initialise belongs first and cut last.
 */
#include "core/printing/esc_pos_text_builder.h"

#include "core/common/pos_error.h"

#include <algorithm>

namespace {

constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;
constexpr char kLineFeed = 0x0A;

QString plainTypography(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case 0x2018:
            case 0x2019:
            case 0x201A:
                out += QLatin1Char('\'');
                break;
            case 0x201C:
            case 0x201D:
            case 0x201E:
                out += QLatin1Char('"');
                break;
            case 0x2013:
            case 0x2014:
                out += QLatin1Char('-');
                break;
            case 0x2026:
                // One character becomes three here, so the printed text can be longer than the
                // text passed in.
                out += QStringLiteral("...");
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

QByteArray EscPosTextBuilder::latin1(const QString& text)
{
    const QString plain = plainTypography(text);
    for (const QChar c : plain) {
        // Checked before the conversion because toLatin1 reports no error for characters it cannot
        // hold. The euro sign, for instance, is refused as U+20AC.
        if (c.unicode() > 0xFF) {
            throw PosError(QStringLiteral("The character %1 (U+%2) cannot be printed in Latin-1")
                               .arg(QString(c), QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0')));
        }
    }
    return plain.toLatin1();
}

EscPosTextBuilder& EscPosTextBuilder::initialise()
{
    bytes_.append(kEsc).append('@');
    return *this;
}

EscPosTextBuilder& EscPosTextBuilder::line(const QString& text, Style style)
{
    // Encoded before anything is appended, so when latin1 throws, the buffer holds no half-written
    // line.
    const QByteArray encoded = latin1(text);
    bytes_.append(kEsc).append('a').append(static_cast<char>(style.align));
    bytes_.append(kEsc).append('E').append(static_cast<char>(style.bold ? 1 : 0));
    // The two halves of the byte scale width and height separately; 0x11 doubles both.
    bytes_.append(kGs).append('!').append(static_cast<char>(style.doubleSize ? 0x11 : 0x00));
    bytes_.append(encoded).append(kLineFeed);
    return *this;
}

EscPosTextBuilder& EscPosTextBuilder::feed(int lines)
{
    // The count is sent as a single byte, so 300 becomes 255 and a negative count becomes 0.
    bytes_.append(kEsc).append('d').append(static_cast<char>(std::clamp(lines, 0, 255)));
    return *this;
}

EscPosTextBuilder& EscPosTextBuilder::cut()
{
    bytes_.append(QByteArray(5, kLineFeed));
    bytes_.append(kGs).append('V').append('0');
    return *this;
}
