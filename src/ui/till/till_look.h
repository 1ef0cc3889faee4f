#pragma once

#include <QColor>
#include <QString>

// The colours of the selling screen in the current theme (light or dark):
// the panels, the cards, the accents that carry a meaning (active, disabled,
// delivery, sale, stock) and the style sheet of the screen's own widgets.
struct TillLook {
    bool dark = false;
    QColor page, panel, card, cardBorder, blockedCard, blockedBorder;
    QColor text, secondaryText, divider, header, onHeader;
    QColor active, onActive, price, stockIn, stockOut, shortcut;
    QColor sale, delivery, disabled, onButton, placeholder;

    // The look of the theme shown now.
    static TillLook current();
    // The screen's style sheet.
    QString styleSheet() const;
};
