#pragma once

#include "ui/shell/odoo_theme.h"

#include <QColor>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The look the catalogue screens share: the page follows the theme (light
// or dark), content stands on outlined cards, labels are small tinted chips.
class CatalogLook {
public:
    CatalogLook() = delete;

    static const QColor kRed;
    static const QColor kBlue;
    static const QColor kGreen;
    static const QColor kOrange;
    static const QColor kGrey;

    // The colours of the theme shown now.
    static const OdooTheme::Colors& colors();

    // Gives `page` (named `objectName`) the look of the current theme, and
    // again whenever the theme changes; a dialog takes the dialog colour.
    static void followTheme(QWidget* page, const QString& objectName, bool dialog = false);

    // The column of a dialog, items `spacing` apart, opened by the dialog's
    // window title as its heading.
    static QVBoxLayout* dialogColumn(QDialog* dialog, int spacing);

    // The label over a dialog's field (its "fieldLabel" role).
    static QLabel* fieldLabel(const QString& text, QWidget* parent);

    // A small rounded label in `color` on a tint of it.
    static QLabel* badge(const QString& text, const QColor& color, QWidget* parent);
    static void paintBadge(QLabel* label, const QColor& color);

    // A text button in `color`.
    static void tintTextButton(QPushButton* button, const QColor& color);

    // The colour with this opacity, as style-sheet text.
    static QString css(const QColor& color, double opacity = 1.0);
};
