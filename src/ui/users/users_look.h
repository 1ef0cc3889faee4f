#pragma once

#include "ui/shell/odoo_theme.h"

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The colours and small pieces the users and roles pages and their dialogs
// share: the page follows the theme (light or dark), cards are outlined,
// labels are small tinted chips.
class UsersLook {
public:
    UsersLook() = delete;

    static const QColor kRed;
    static const QColor kBlue;
    static const QColor kPurple;
    static const QColor kGreen;
    static const QColor kGrey;

    // The accent as drawn on the current theme: lighter on the dark one.
    static QColor tone(const QColor& accent);

    // The colours of the theme shown now.
    static const OdooTheme::Colors& colors();

    enum class Surface { page, dialog };

    // Gives `page` (named `objectName`) the background, card and scroll-bar
    // look of the current theme, and again whenever the theme changes. A
    // dialog is drawn a shade off its fields, so that they stand out in the
    // dark theme too.
    static void followTheme(QWidget* page, const QString& objectName, Surface surface = Surface::page);

    // A small rounded label in `color` on a tint of it.
    static QLabel* chip(const QString& text, const QColor& color, QWidget* parent);
    static void paintChip(QLabel* chip, const QColor& color);

    // A text button in `color` (for the card actions).
    static void tintTextButton(QPushButton* button, const QColor& color);
    // A button drawn as an outline in the primary colour (on a page that
    // follows the theme).
    static void outline(QPushButton* button);
    // A raised button of its own colour.
    static void fill(QPushButton* button, const QColor& color);

    // The colour with this opacity, as style-sheet text.
    static QString css(const QColor& color, double opacity = 1.0);
};
