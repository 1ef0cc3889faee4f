/*
 * Builds the styled cards, chips and labels of the analytics pages and empties their layouts.
 * Cards, rank badges and chips without colours of their own read the theme when they are made and
 * write it into their style sheet. They do not follow a later theme change, so a page has to build
 * them again. The text helpers build on text(), and statusChip() on chip().
 */
#include "ui/dashboard/analytics_look.h"

#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/plain_label.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>

namespace AnalyticsLook {

namespace {

const OdooTheme::Colors& analyticsColors() { return OdooTheme::of(ThemeNotifier::instance().mode()); }

}  // namespace

void clear(QLayout* layout)
{
    // takeAt(0) gives null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden and detached at once, so the old widget is not seen beside its successors
            // while its deletion waits for the event loop.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // Widgets in an inner layout belong to the host widget, not to the layout, so they would
        // outlive it if it were not emptied first. The inner layout is the item itself and goes
        // with the delete below.
        if (QLayout* inner = item->layout()) clear(inner);
        delete item;
    }
}

QFrame* card(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("analyticsCard"));
    frame->setProperty("analyticsCard", true);
    frame->setAttribute(Qt::WA_StyledBackground);
    const OdooTheme::Colors& colors = analyticsColors();
    // The property selector keeps the border off other frames inside the card, and QLabel is a
    // QFrame too. A chip on a card keeps its fill, since a widget's own style sheet wins over its
    // parent's.
    frame->setStyleSheet(QStringLiteral("QFrame[analyticsCard=\"true\"] { background: %1; border: 1px solid %2;"
                                        " border-radius: 10px; } QFrame[analyticsCard=\"true\"] QLabel { background:"
                                        " transparent; border: none; }")
                             .arg(colors.card.name(), colors.divider.name()));
    return frame;
}

QLabel* chip(const QString& value, QWidget* parent, const QColor& background, const QColor& foreground)
{
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("analyticsChip"));
    // The style matches this property rather than the object name, so callers may rename the chip,
    // as statusChip() does, without losing its look.
    label->setProperty("analyticsChip", true);
    const OdooTheme::Colors& colors = analyticsColors();
    // On the theme's chip colour (the page's) a border sets the chip apart.
    label->setStyleSheet(
        QStringLiteral("QLabel[analyticsChip=\"true\"] { background: %1; color: %2; border-radius: 12px;"
                       " padding: 3px 10px; border: 1px solid %3; }")
            .arg((background.isValid() ? background : colors.chip).name(),
                 (foreground.isValid() ? foreground : colors.chipLabel).name(),
                 (background.isValid() ? background : colors.divider).name()));
    // Keeps the chip at the size of its text instead of letting a layout stretch it.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

QLabel* rankBadge(int position, QWidget* parent)
{
    auto* label = new QLabel(QString::number(position), parent);
    label->setObjectName(QStringLiteral("analyticsRank"));
    label->setAlignment(Qt::AlignCenter);
    // The radius of 14 in the style is half of this side, which makes the square a circle; change
    // both together.
    label->setFixedSize(28, 28);
    const OdooTheme::Colors& colors = analyticsColors();
    label->setStyleSheet(
        QStringLiteral("QLabel#analyticsRank { background: %1; color: %2; border-radius: 14px; font-weight: bold; }")
            .arg(colors.primary.name(), colors.onPrimary.name()));
    return label;
}

QLabel* text(const QString& value, QWidget* parent, int pixelSize, bool bold)
{
    return PlainLabel::sized(value, parent, pixelSize, bold, true);
}

QLabel* figure(const QString& value, QWidget* parent, int pixelSize, bool bold)
{
    QLabel* label = text(BidiText::leftToRight(value), parent, pixelSize, bold);
    // Keeps an amount or a time on one line.
    label->setWordWrap(false);
    return label;
}

QLabel* statusChip(const QString& status, QWidget* parent)
{
    // The comparison is exact, so "Closed" would get the open fill. The ink is fixed because the
    // fills do not change with the theme.
    QLabel* label = chip(status, parent, status == QLatin1String("closed") ? kClosedFill : kOpenFill, kChipInk);
    label->setObjectName(QStringLiteral("statusChip"));
    return label;
}

QLabel* heading(const QString& value, QWidget* parent) { return text(value, parent, 17, true); }

}  // namespace AnalyticsLook
