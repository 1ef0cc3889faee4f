#pragma once

#include "ui/shell/theme_notifier.h"

#include <QColor>
#include <QPalette>
#include <QString>

// The back office's two looks, light and dark: the colours of each, the
// palette and the one application style sheet made from them.
class OdooTheme {
public:
    struct Colors {
        bool dark = false;
        QColor primary, onPrimary, secondary, onSecondary, error, onError;
        QColor surface, onSurface, background, onBackground, page;
        QColor topBar, onTopBar, card, drawer;
        QColor fieldFill, fieldOutline, fieldLabel, fieldHint;
        QColor chip, chipLabel, dialog, divider;
        QColor text, secondaryText, smallLabel;
        // The primary colour where it is the text or the outline on the
        // cards and pages (outlined and text buttons, links): a deeper blue
        // in the light look and a lighter one in the dark, so that it reads
        // at 4.5:1 at least on either.
        QColor accent;
    };

    static const Colors& lightTheme();
    static const Colors& darkTheme();
    static const Colors& of(ThemeMode mode);

    static QPalette palette(const Colors& theme);
    static QString styleSheet(const Colors& theme, bool rightToLeft = false);

    // Puts the look of this mode on the application; in Arabic every text
    // is set in Noto Kufi Arabic.
    static void apply(ThemeMode mode, bool arabic);

    static constexpr const char* kArabicFamily = "Noto Kufi Arabic";
};
