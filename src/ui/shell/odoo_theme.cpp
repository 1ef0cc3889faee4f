#include "ui/shell/odoo_theme.h"

#include <QApplication>
#include <QFont>

namespace {

QString css(const QColor& c)
{
    return c.alpha() == 255
               ? c.name(QColor::HexRgb)
               : QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QColor white(double opacity) { return QColor(255, 255, 255, qRound(255 * opacity)); }

QString fieldsSheet(const OdooTheme::Colors& t)
{
    const QString outline = t.fieldOutline.alpha() == 0 ? QStringLiteral("1px solid transparent")
                                                        : QStringLiteral("1px solid ") + css(t.fieldOutline);
    QString s;
    // Text fields: filled, rounded, a thicker primary outline when focused.
    s += QStringLiteral(
             "QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox {"
             " background: %1; color: %2; border: %3; border-radius: 8px; padding: 6px 10px; }")
             .arg(css(t.fieldFill), css(t.text), outline);
    s += QStringLiteral(
             "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus,"
             " QDoubleSpinBox:focus, QComboBox:focus { border: 2px solid %1; padding: 5px 9px; }")
             .arg(css(t.primary));
    s += QStringLiteral("QComboBox::drop-down { border: none; background: transparent; width: 20px; }");
    s += QStringLiteral(
             "QComboBox QAbstractItemView { background: %1; color: %2; selection-background-color: %3;"
             " selection-color: %4; }")
             .arg(css(t.dialog), css(t.text), css(t.primary), css(t.onPrimary));
    return s;
}

QString buttonsSheet(const OdooTheme::Colors& t, bool rightToLeft)
{
    QString s;
    // Raised buttons in the primary colour; flat ones are text buttons. One
    // that is off is a plain grey, so that it does not look ready to press.
    // A button wider than its words keeps its icon and words together in the
    // middle only when the sheet's text alignment matches the application's
    // direction: unset while the application reads left to right, centred
    // once it reads right to left. Otherwise the words go to one edge and
    // the icon stays in the middle. So no screen's button that should be
    // centred sets one of its own.
    s += QStringLiteral(
             "QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
             " padding: 8px 16px; font-weight: 600;%6 }"
             "QPushButton:hover { background: %3; }"
             "QPushButton:disabled { background: %4; color: %5; }")
             .arg(css(t.primary), css(t.onPrimary), css(t.primary.lighter(110)),
                  css(QColor::fromHsv(0, 0, t.divider.value())), css(t.smallLabel),
                  rightToLeft ? QStringLiteral(" text-align: center;") : QString());
    s += QStringLiteral(
             "QPushButton[flat=\"true\"] { background: transparent; color: %1; padding: 6px 8px; }"
             "QPushButton[flat=\"true\"]:hover { background: %2; }")
             .arg(css(t.accent), css(t.divider));
    return s;
}

QString menusAndDialogsSheet(const OdooTheme::Colors& t)
{
    QString s;
    // Menus and dialogs.
    s += QStringLiteral(
             "QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 4px; }"
             "QMenu::item { padding: 8px 24px 8px 12px; border-radius: 4px; }"
             "QMenu::item:selected { background: %4; color: %5; }"
             "QMenu::separator { height: 1px; background: %3; margin: 4px 0; }")
             .arg(css(t.dialog), css(t.text), css(t.divider), css(t.primary), css(t.onPrimary));
    s += QStringLiteral("QDialog { background: %1; }").arg(css(t.dialog));
    // Where a field's fill is the dialog's own colour and it has no outline (dark), the fields of a
    // dialog are set into it in the page's colour, so that they can be seen.
    if (t.fieldFill == t.dialog && t.fieldOutline.alpha() == 0) {
        s += QStringLiteral(
                 "QDialog QLineEdit, QDialog QTextEdit, QDialog QPlainTextEdit, QDialog QSpinBox,"
                 " QDialog QDoubleSpinBox, QDialog QComboBox { background: %1; }")
                 .arg(css(t.page));
    }
    // In the dark look the style's own box of an unchecked check box is too
    // faint on a card: it gets an edge that reads (a checked one keeps the
    // style's box and mark).
    if (t.dark) {
        s += QStringLiteral(
                 "QCheckBox::indicator:unchecked { border: 1px solid %1; background: %2; border-radius: 3px;"
                 " width: 13px; height: 13px; }")
                 .arg(css(t.secondaryText), css(t.fieldFill));
    }
    s += QStringLiteral("QToolTip { background: %1; color: %2; border: 1px solid %3; padding: 4px; }")
             .arg(css(t.dialog), css(t.text), css(t.divider));
    return s;
}

QString scrollBarsSheet(const OdooTheme::Colors& t)
{
    QString s;
    // Scroll bars: a thin handle in the text's colour, faint, over the page itself, so that no light
    // groove stands out on a dark page.
    const QColor handle(t.text.red(), t.text.green(), t.text.blue(), t.dark ? 80 : 70);
    const QColor handleHover(t.text.red(), t.text.green(), t.text.blue(), t.dark ? 130 : 120);
    s += QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: 12px; margin: 0; border: none; }"
             "QScrollBar:horizontal { background: transparent; height: 12px; margin: 0; border: none; }"
             "QScrollBar::handle { background: %1; border-radius: 4px; margin: 2px; }"
             "QScrollBar::handle:vertical { min-height: 32px; }"
             "QScrollBar::handle:horizontal { min-width: 32px; }"
             "QScrollBar::handle:hover { background: %2; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
             .arg(css(handle), css(handleHover));
    return s;
}

QString surfacesSheet(const OdooTheme::Colors& t)
{
    QString s;
    // Surfaces the screens mark by name.
    s += QStringLiteral("QFrame[surface=\"card\"] { background: %1; border-radius: 12px; }").arg(css(t.card));
    // A raised panel on a coloured page: its fields stand out in both modes.
    s += QStringLiteral("QFrame[surface=\"panel\"] { background: %1; border-radius: 12px; }").arg(css(t.drawer));
    s += QStringLiteral("QFrame[surface=\"divider\"] { background: %1; max-height: 1px; min-height: 1px; }")
             .arg(css(t.divider));
    s += QStringLiteral("QLabel[role=\"secondary\"] { color: %1; }").arg(css(t.secondaryText));
    s += QStringLiteral("QLabel[role=\"small\"] { color: %1; }").arg(css(t.smallLabel));
    s += QStringLiteral("QLabel[role=\"error\"] { color: %1; }").arg(css(t.error));
    return s;
}

}  // namespace

const OdooTheme::Colors& OdooTheme::lightTheme()
{
    static const Colors theme = [] {
        Colors t;
        t.dark = false;
        t.primary = QColor(0xFF0F89F9);
        t.onPrimary = Qt::white;
        t.secondary = QColor(0xFF02C099);
        t.onSecondary = Qt::white;
        t.error = QColor(0xFFB00020);
        t.onError = Qt::white;
        t.surface = QColor(0xFFF4F7FA);
        t.onSurface = QColor(0xFF1A1A1A);
        t.background = Qt::white;
        t.onBackground = Qt::black;
        t.page = QColor(0xFFF4F7FA);
        t.topBar = Qt::white;
        t.onTopBar = QColor(0xFF1A1A1A);
        t.card = Qt::white;
        t.drawer = Qt::white;
        t.fieldFill = Qt::white;
        t.fieldOutline = QColor(0xFFE0E0E0);
        t.fieldLabel = QColor(0xFF666666);
        t.fieldHint = QColor(0xFF999999);
        t.chip = QColor(0xFFF4F7FA);
        t.chipLabel = QColor(0xFF1A1A1A);
        t.dialog = Qt::white;
        t.divider = QColor(0xFFE0E0E0);
        t.text = QColor(0xFF1A1A1A);
        t.secondaryText = QColor(0xFF666666);
        t.smallLabel = QColor(0xFF999999);
        t.accent = QColor(0xFF0A6CC8);
        return t;
    }();
    return theme;
}

const OdooTheme::Colors& OdooTheme::darkTheme()
{
    static const Colors theme = [] {
        Colors t;
        t.dark = true;
        t.primary = QColor(0xFF0B63B8);
        t.onPrimary = Qt::white;
        t.secondary = QColor(0xFF00A8C4);
        t.onSecondary = Qt::white;
        t.error = QColor(0xFFCF6679);
        t.onError = Qt::black;
        t.surface = QColor(0xFF1E2A38);
        t.onSurface = Qt::white;
        t.background = QColor(0xFF121212);
        t.onBackground = Qt::white;
        t.page = QColor(0xFF0F1720);
        t.topBar = QColor(0xFF16202B);
        t.onTopBar = Qt::white;
        t.card = QColor(0xFF1E2A38);
        t.drawer = QColor(0xFF16202B);
        t.fieldFill = QColor(0xFF1E2A38);
        // A faint edge: a field is filled in the cards' own colour, and on a card it would
        // not show at all without one.
        t.fieldOutline = white(0.16);
        t.fieldLabel = white(0.70);
        t.fieldHint = white(0.54);
        t.chip = QColor(0xFF1E2A38);
        t.chipLabel = Qt::white;
        t.dialog = QColor(0xFF1E2A38);
        t.divider = QColor(0xFF3A3D4A);
        t.text = Qt::white;
        t.secondaryText = white(0.70);
        t.smallLabel = white(0.54);
        t.accent = QColor(0xFF5AA9F5);
        return t;
    }();
    return theme;
}

const OdooTheme::Colors& OdooTheme::of(ThemeMode mode) { return mode == ThemeMode::dark ? darkTheme() : lightTheme(); }

QPalette OdooTheme::palette(const Colors& t)
{
    QPalette p;
    p.setColor(QPalette::Window, t.page);
    p.setColor(QPalette::WindowText, t.text);
    p.setColor(QPalette::Base, t.fieldFill);
    p.setColor(QPalette::AlternateBase, t.surface);
    p.setColor(QPalette::Text, t.text);
    p.setColor(QPalette::PlaceholderText, t.fieldHint);
    p.setColor(QPalette::Button, t.surface);
    p.setColor(QPalette::ButtonText, t.text);
    p.setColor(QPalette::Highlight, t.primary);
    p.setColor(QPalette::HighlightedText, t.onPrimary);
    p.setColor(QPalette::ToolTipBase, t.dialog);
    p.setColor(QPalette::ToolTipText, t.text);
    p.setColor(QPalette::Link, t.accent);
    p.setColor(QPalette::Mid, t.divider);
    p.setColor(QPalette::Disabled, QPalette::Text, t.smallLabel);
    p.setColor(QPalette::Disabled, QPalette::WindowText, t.smallLabel);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, t.smallLabel);
    return p;
}

QString OdooTheme::styleSheet(const Colors& t, bool rightToLeft)
{
    return fieldsSheet(t) + buttonsSheet(t, rightToLeft) + menusAndDialogsSheet(t) + scrollBarsSheet(t) +
           surfacesSheet(t);
}

void OdooTheme::apply(ThemeMode mode, bool arabic)
{
    const Colors& theme = of(mode);
    QApplication::setPalette(palette(theme));
    qApp->setStyleSheet(styleSheet(theme, arabic));
    QFont font = QApplication::font();
    static const QString latinFamily = font.family();
    font.setFamily(arabic ? QString::fromLatin1(kArabicFamily) : latinFamily);
    QApplication::setFont(font);
}
