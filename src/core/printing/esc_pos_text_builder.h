#pragma once

#include <QByteArray>
#include <QString>

// ESC/POS text for roll printers, built in memory: the printer's own font
// prints the text, so only Latin-1 text can be sent (after a few
// typographic characters are replaced by their plain forms: curly quotes,
// dashes, the ellipsis). Every text line sets its alignment, weight and size
// before its text, so a line never inherits the style of the one before.
//
// Threads: any; one builder per job.
class EscPosTextBuilder {
public:
    enum class Align : char { Left = 0, Centre = 1, Right = 2 };
    struct Style {
        bool bold = false;
        Align align = Align::Left;
        bool doubleSize = false;  // double width and double height
    };

    // ESC @: the printer's defaults.
    EscPosTextBuilder& initialise();
    // ESC a n, ESC E n, GS ! n, the text, a line feed. Throws PosError when
    // a character of the text cannot be printed in Latin-1.
    EscPosTextBuilder& line(const QString& text, Style style);
    // ESC d n: prints what is pending and feeds n lines.
    EscPosTextBuilder& feed(int lines);
    // Five line feeds, then GS V 0 (a full cut).
    EscPosTextBuilder& cut();

    const QByteArray& bytes() const { return bytes_; }

    // The text as the printer receives it; throws PosError naming the first
    // character Latin-1 cannot hold.
    static QByteArray latin1(const QString& text);

private:
    QByteArray bytes_;
};
