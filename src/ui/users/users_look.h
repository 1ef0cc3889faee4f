#pragma once

#include "ui/shell/odoo_theme.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The colours and small pieces the users and roles pages and their dialogs
// share. The page (or dialog) carries one style sheet that follows the theme
// (light or dark); the pieces inside are marked by properties, so that a
// list of hundreds of cards costs no style sheet of its own per widget.
class UsersLook {
public:
    UsersLook() = delete;

    static const QColor kRed;
    static const QColor kBlue;
    static const QColor kPurple;
    static const QColor kGreen;
    static const QColor kGrey;

    enum class Surface { page, dialog };
    enum class Tone { red, blue, purple, green, grey };

    // The colours of the theme shown now.
    static const OdooTheme::Colors& colors();
    static QColor color(Tone tone);
    // The accent as drawn on the current theme: lighter on the dark one.
    static QColor tone(const QColor& accent);

    // Gives `page` (named `objectName`) the background, card, chip, button
    // and scroll-bar look of the current theme, and again whenever the theme
    // changes. A dialog is drawn a shade off its fields, so that they stand
    // out in the dark theme too.
    static void followTheme(QWidget* page, const QString& objectName, Surface surface = Surface::page);

    // A small rounded label in the tone's colour on a tint of it.
    static QLabel* chip(const QString& text, Tone tone, QWidget* parent);
    // A text button in the tone's colour (the card actions).
    static void tintTextButton(QPushButton* button, Tone tone);
    // A button drawn as an outline in the primary colour.
    static void outline(QPushButton* button);
    // A raised button in the tone's colour.
    static void fill(QPushButton* button, Tone tone);
    // A round badge filled with the tone, or a square one tinted with it.
    static void roundBadge(QLabel* badge, Tone tone);
    static void squareBadge(QLabel* badge, Tone tone);

    // A flat round button showing a Material icon, with its tooltip.
    static QToolButton* iconButton(const QString& icon, int size, const QColor& color, const QString& tip,
                                   QWidget* parent);
    // The back arrow of a page (pointing to where its language reads from),
    // named "backButton": it closes the page on top of the navigator that
    // shows `page`.
    static QToolButton* backButton(QWidget* page, const QColor& color);
    // The small grey label above a form field.
    static QLabel* fieldLabel(const QString& text, QWidget* parent);
    // The message line under a form field: hidden until a check fails.
    static QLabel* errorLabel(QWidget* parent);

    // Material icons, drawn once per name, size and colour.
    static QIcon icon(const QString& name, int size, const QColor& color);
    static QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio);

    // The colour with this opacity, as style-sheet text.
    static QString css(const QColor& color, double opacity = 1.0);
};
