/*
 * Turns the current theme into the colours the selling screen paints with, then into the style
 * text for its widgets. current() reads the theme mode once and fills a plain value, mixing the
 * theme's own colours with fixed accents, and styleSheet() works from that value alone. A look
 * already taken doesn't follow a later theme switch, so both calls have to be made again.
 */
#include "ui/till/till_look.h"

#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"

TillLook TillLook::current()
{
    const OdooTheme::Colors& theme = OdooTheme::of(ThemeNotifier::instance().mode());
    TillLook look;
    look.dark = theme.dark;
    look.page = theme.page;
    // The theme's card colour goes to the panels; the till's own cards get separate shades below.
    look.panel = theme.card;
    look.card = theme.dark ? QColor(0xFF2C2C2E) : QColor(Qt::white);
    look.cardBorder = theme.dark ? QColor(0xFF48484A) : QColor(0xFFE0E0E0);
    look.blockedCard = theme.dark ? QColor(0xFF3A3A3C) : QColor(0xFFEEEEEE);
    look.blockedBorder = QColor(0xFFFB8C00);
    look.text = theme.text;
    look.secondaryText = theme.secondaryText;
    look.divider = theme.divider;
    look.header = theme.topBar;
    look.onHeader = theme.onTopBar;
    look.active = QColor(0xFF2E7D32);
    look.onActive = QColor(Qt::white);
    // The light price green equals the active accent, while the dark theme takes a paler one.
    look.price = theme.dark ? QColor(0xFF81C784) : QColor(0xFF2E7D32);
    look.stockIn = QColor(0xFF1E88E5);
    look.stockOut = QColor(0xFFE53935);
    look.shortcut = QColor(0xFFD32F2F);
    look.sale = QColor(0xFF4A148C);
    look.delivery = QColor(0xFFF57C00);
    look.disabled = theme.dark ? QColor(0xFF5A5A5E) : QColor(0xFFBDBDBD);
    look.onButton = QColor(Qt::white);
    look.placeholder = theme.dark ? QColor(0xFF3A3A3C) : QColor(0xFFF0F0F0);
    return look;
}

QString TillLook::styleSheet() const
{
    // Placeholders are filled in argument order, so %3 is the divider colour and %7 the active
    // accent; a new colour belongs at the end of the list. The rules on [current] and [active]
    // match dynamic properties, and Qt needs a widget repolished when such a property changes
    // after styling.
    return QStringLiteral(
               "VaxelPOSScreen { background: %1; }"
               "QFrame#tillPanel { background: %2; border: 1px solid %3; border-radius: 8px; }"
               "QLabel#tillMuted { color: %4; }"
               "QLabel#tillTotal { font-size: 22px; font-weight: bold; }"
               "QToolButton#tillChip { border: 1px solid %3; border-radius: 14px; padding: 4px 10px; background: %5; "
               "color: %6; }"
               "QToolButton#tillChip[current=\"true\"] { background: %7; color: %8; border-color: %7; }"
               "QToolButton#tillKey { border: 1px solid %3; border-radius: 6px; background: %5; color: %6; "
               "font-size: 16px; }"
               "QToolButton#tillKey[active=\"true\"] { background: %7; color: %8; border-color: %7; }"
               "QPushButton#tillPay { border: none; border-radius: 8px; color: white; font-size: 18px; "
               "font-weight: bold; padding: 12px; }"
               "QListWidget#tillCategories { border: none; background: transparent; }"
               "QListWidget#tillCategories::item { padding: 10px 6px; border-radius: 6px; color: %6; }"
               "QListWidget#tillCategories::item:selected { background: %7; color: %8; }")
        .arg(page.name(), panel.name(), divider.name(), secondaryText.name(), card.name(), text.name(), active.name(),
             onActive.name());
}
