#include "ui/users/users_look.h"

#include "ui/shell/theme_notifier.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

const QColor UsersLook::kRed(0xFFD32F2F);
const QColor UsersLook::kBlue(0xFF1976D2);
const QColor UsersLook::kPurple(0xFF7B1FA2);
const QColor UsersLook::kGreen(0xFF388E3C);
const QColor UsersLook::kGrey(0xFF9E9E9E);

namespace {

QString pageSheet(const QString& objectName, bool dialog, const OdooTheme::Colors& t)
{
    return QStringLiteral(
               "#%1 { background: %2; }"
               "QFrame[card=\"true\"] { background: %3; border: 1px solid %4; border-radius: 12px; }"
               "QFrame[card=\"true\"] QLabel { background: transparent; }"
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
        .arg(objectName, UsersLook::css(dialog ? t.drawer : t.background), UsersLook::css(t.card),
             UsersLook::css(t.divider), UsersLook::css(t.text), UsersLook::css(t.primary),
             UsersLook::css(t.primary, 0.10));
}

}  // namespace

const OdooTheme::Colors& UsersLook::colors() { return OdooTheme::of(ThemeNotifier::instance().mode()); }

QColor UsersLook::tone(const QColor& accent) { return colors().dark ? accent.lighter(165) : accent; }

QString UsersLook::css(const QColor& color, double opacity)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qRound(color.alpha() * opacity));
}

void UsersLook::followTheme(QWidget* page, const QString& objectName, Surface surface)
{
    page->setObjectName(objectName);
    page->setAttribute(Qt::WA_StyledBackground);
    const bool dialog = surface == Surface::dialog;
    page->setStyleSheet(pageSheet(objectName, dialog, colors()));
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, page,
                     [page, objectName, dialog](ThemeMode mode) {
                         page->setStyleSheet(pageSheet(objectName, dialog, OdooTheme::of(mode)));
                     });
}

QLabel* UsersLook::chip(const QString& text, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    paintChip(label, color);
    return label;
}

void UsersLook::paintChip(QLabel* chip, const QColor& color)
{
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 2px 8px;"
                                       " font-size: 11px; font-weight: 600; }")
                            .arg(css(tone(color)), css(color, colors().dark ? 0.30 : 0.14)));
}

void UsersLook::tintTextButton(QPushButton* button, const QColor& color)
{
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; padding: 4px 10px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(css(color), css(color, 0.12)));
}

void UsersLook::outline(QPushButton* button) { button->setProperty("outlined", true); }

void UsersLook::fill(QPushButton* button, const QColor& color)
{
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:disabled { background: %3; }")
                              .arg(css(color), css(color.lighter(112)), css(color, 0.5)));
}
