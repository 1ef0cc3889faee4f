#pragma once

#include <QString>

// The Amiri fonts of printed documents, built into the program from the
// Debian package fonts-hosny-amiri and registered with the font database on
// first use.
//
// Threads: any thread (the registration runs once).
class ReceiptFonts {
public:
    struct Families {
        QString regular;
        QString bold;
    };

    // The resource paths of the two fonts.
    static QString regularPath();
    static QString boldPath();

    // The families of the regular and the bold font; throws PosError naming
    // the font that could not be loaded (tried again on the next call).
    static Families load();
    // A family for text when the Amiri fonts are not to be had: the
    // application's default font.
    static QString fallbackFamily();
};
