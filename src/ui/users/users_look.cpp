/*
 * Turns the theme's palette into one style sheet per page and marks widgets with properties that
 * its selectors match. The names in kTones tie both sides together: pageSheet writes a set of
 * rules for each name, and nameOf gives the same name to the functions that mark a widget.
 * followTheme installs the sheet and rebuilds it when the mode changes, which recolours marked
 * widgets without touching them. Icons and pixmaps are different: their colour is fixed when they
 * are drawn, and they are kept in caches shared by the whole process.
 */
#include "ui/users/users_look.h"

#include "ui/shell/navigator.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/style_property.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

// The literals are read as QRgb, and that constructor ignores the alpha byte, so these colours are
// opaque.
const QColor UsersLook::kRed(0xFFD32F2F);
const QColor UsersLook::kBlue(0xFF1976D2);
const QColor UsersLook::kPurple(0xFF7B1FA2);
const QColor UsersLook::kGreen(0xFF388E3C);
const QColor UsersLook::kGrey(0xFF9E9E9E);

namespace {

struct ToneName {
    UsersLook::Tone tone;
    const char* name;
};
// A tone needs an entry here to get rules in the sheet. One that is missing would be marked "grey"
// by nameOf.
const ToneName kTones[] = {{UsersLook::Tone::red, "red"},
                           {UsersLook::Tone::blue, "blue"},
                           {UsersLook::Tone::purple, "purple"},
                           {UsersLook::Tone::green, "green"},
                           {UsersLook::Tone::grey, "grey"}};

const char* nameOf(UsersLook::Tone tone)
{
    for (const ToneName& t : kTones)
        if (t.tone == tone) return t.name;
    return "grey";
}

// Takes the palette as a parameter instead of asking colors(), so that followTheme can build the
// sheet for the mode it has just been told. The object name must be the one the page carries, or
// the background rule matches nothing.
QString pageSheet(const QString& objectName, bool dialog, const OdooTheme::Colors& t)
{
    using L = UsersLook;
    QString s = QStringLiteral(
                    "#%1 { background: %2; }"
                    "QFrame[card=\"true\"] { background: %3; border: 1px solid %4; border-radius: 12px; }"
                    "QFrame[box=\"true\"] { background: %3; border: 1px solid %4; border-radius: 8px; }"
                    "QScrollArea[plain=\"true\"], QScrollArea[plain=\"true\"] > QWidget > QWidget"
                    " { background: transparent; border: none; }"
                    "QLabel[role=\"heading\"] { color: %5; font-size: 20px; font-weight: bold; }"
                    "QLabel[role=\"title\"] { color: %5; font-size: 15px; font-weight: bold; }"
                    "QToolButton[plain=\"true\"] { background: transparent; border: none; padding: 4px;"
                    " border-radius: 16px; }"
                    "QToolButton[plain=\"true\"]:hover { background: %4; }"
                    "QPushButton[outlined=\"true\"] { color: %6; background: transparent; border: 1px solid %6; }"
                    "QPushButton[outlined=\"true\"]:hover { background: %7; }"
                    "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
                    "QScrollBar::handle:vertical { background: %4; border-radius: 3px; min-height: 32px; }"
                    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                    .arg(objectName, L::css(dialog ? t.drawer : t.background), L::css(t.card), L::css(t.divider),
                         L::css(t.text), L::css(t.accent), L::css(t.primary, 0.10));
    for (const ToneName& tone : kTones) {
        const QColor base = L::color(tone.tone);
        // The dark theme changes only the text colour and the strength of the tint (0.30 instead
        // of 0.14). Filled buttons and round badges keep the base colour in both themes. In the
        // light theme the red chip gets the text rgba(211, 47, 47, 255) on rgba(211, 47, 47, 36).
        const QColor shown = t.dark ? base.lighter(165) : base;
        s += QStringLiteral(
                 "QLabel[chip=\"%1\"] { color: %2; background: %3; border-radius: 9px; padding: 2px 8px;"
                 " font-size: 11px; font-weight: 600; }"
                 "QPushButton[tint=\"%1\"] { color: %2; background: transparent; padding: 4px 10px; }"
                 "QPushButton[tint=\"%1\"]:hover { background: %4; }"
                 "QPushButton[fill=\"%1\"] { color: white; background: %5; }"
                 "QPushButton[fill=\"%1\"]:hover { background: %6; }"
                 "QPushButton[fill=\"%1\"]:disabled { background: %7; }"
                 "QLabel[badge=\"%1\"] { background: %5; border-radius: 22px; }"
                 "QLabel[square=\"%1\"] { background: %3; border-radius: 10px; }")
                 .arg(QString::fromLatin1(tone.name), L::css(shown), L::css(base, t.dark ? 0.30 : 0.14),
                      L::css(base, 0.12), L::css(base), L::css(base.lighter(112)), L::css(base, 0.5));
    }
    return s;
}

}  // namespace

const OdooTheme::Colors& UsersLook::colors() { return OdooTheme::of(ThemeNotifier::instance().mode()); }

QColor UsersLook::color(Tone tone)
{
    switch (tone) {
        case Tone::red:
            return kRed;
        case Tone::blue:
            return kBlue;
        case Tone::purple:
            return kPurple;
        case Tone::green:
            return kGreen;
        case Tone::grey:
            return kGrey;
    }
    // Reached only by a value outside the enumeration. With no default case, compilers can warn
    // when a new tone is not handled above.
    return kGrey;
}

// Uses the same factor as the sheet's text colours, so an icon in this colour matches a chip
// beside it. The result is a plain value and does not change with the theme later.
QColor UsersLook::tone(const QColor& accent) { return colors().dark ? accent.lighter(165) : accent; }

QString UsersLook::css(const QColor& color, double opacity)
{
    // The alpha is written as a whole number from 0 to 255, not as a fraction: an opaque colour at
    // 0.5 gives 127.5, rounded to 128. The colour's own alpha counts too, as the opacity
    // multiplies it.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qRound(color.alpha() * opacity));
}

void UsersLook::followTheme(QWidget* page, const QString& objectName, Surface surface)
{
    page->setObjectName(objectName);
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    page->setAttribute(Qt::WA_StyledBackground);
    const bool dialog = surface == Surface::dialog;
    page->setStyleSheet(pageSheet(objectName, dialog, colors()));
    // The page is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards. Each call adds a connection, so one call per page is enough.
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, page,
                     [page, objectName, dialog](ThemeMode mode) {
                         page->setStyleSheet(pageSheet(objectName, dialog, OdooTheme::of(mode)));
                     });
}

QLabel* UsersLook::chip(const QString& text, Tone tone, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps markup in a name from being interpreted; it is shown as typed.
    label->setTextFormat(Qt::PlainText);
    StyleProperty::set(label, "chip", QString::fromLatin1(nameOf(tone)));
    return label;
}

void UsersLook::tintTextButton(QPushButton* button, Tone tone)
{
    button->setFlat(true);
    StyleProperty::set(button, "tint", QString::fromLatin1(nameOf(tone)));
}

// Takes no tone: the text and border use the theme's accent, the hover its primary colour, so the
// button follows a theme change through the sheet.
void UsersLook::outline(QPushButton* button) { StyleProperty::set(button, "outlined", true); }

void UsersLook::fill(QPushButton* button, Tone tone)
{
    StyleProperty::set(button, "fill", QString::fromLatin1(nameOf(tone)));
}

void UsersLook::roundBadge(QLabel* badge, Tone tone)
{
    StyleProperty::set(badge, "badge", QString::fromLatin1(nameOf(tone)));
}

void UsersLook::squareBadge(QLabel* badge, Tone tone)
{
    StyleProperty::set(badge, "square", QString::fromLatin1(nameOf(tone)));
}

QToolButton* UsersLook::iconButton(const QString& icon, int size, const QColor& color, const QString& tip,
                                   QWidget* parent)
{
    auto* button = new QToolButton(parent);
    StyleProperty::set(button, "plain", true);
    // The colour is drawn into the icon, so a theme change does not reach it; the button needs a
    // new icon for that.
    button->setIcon(UsersLook::icon(icon, size, color));
    button->setIconSize(QSize(size, size));
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QToolButton* UsersLook::backButton(QWidget* page, const QColor& color)
{
    // The direction is read once, when the button is made.
    QToolButton* back = iconButton(
        page->layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 22,
        color, QString(), page);
    back->setObjectName(QStringLiteral("backButton"));
    QObject::connect(back, &QToolButton::clicked, page, [page] {
        // The navigator is looked up at the click, so the page may be placed in one after the
        // button is made. Without a navigator the click does nothing.
        if (Navigator* navigator = Navigator::of(page)) navigator->pop();
    });
    return back;
}

QLabel* UsersLook::fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    StyleProperty::set(label, "role", QStringLiteral("secondary"));
    return label;
}

QLabel* UsersLook::errorLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    StyleProperty::set(label, "role", QStringLiteral("error"));
    label->setTextFormat(Qt::PlainText);
    // Hidden explicitly, so isHidden is already true before the first check, which the form
    // dialog's errorOf relies on.
    label->hide();
    return label;
}

QPixmap UsersLook::pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> drawn;
    // The pixel ratio is part of the key, because the same icon needs another pixmap on a screen
    // with a different scale. Entries are never dropped, so the cache grows with each new
    // combination. It has no lock and holds pixmaps, so call this from the GUI thread.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(name).arg(size).arg(color.rgba()).arg(devicePixelRatio);
    auto it = drawn.constFind(key);
    if (it == drawn.constEnd()) it = drawn.insert(key, MaterialIcons::pixmap(name, size, color, devicePixelRatio));
    return *it;
}

QIcon UsersLook::icon(const QString& name, int size, const QColor& color)
{
    static QHash<QString, QIcon> drawn;
    // The colour goes in as its number with alpha: "shield" at 18 in kPurple has the key
    // "shield|18|4286259106".
    const QString key = QStringLiteral("%1|%2|%3").arg(name).arg(size).arg(color.rgba());
    auto it = drawn.constFind(key);
    if (it == drawn.constEnd()) it = drawn.insert(key, MaterialIcons::icon(name, size, color));
    return *it;
}
