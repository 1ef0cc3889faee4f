/*
 * Supplies the styling and drawing the inventory reports share. Cards and labels are coloured
 * through style sheets, while badges and texts are drawn straight onto the caller's painter.
 * drawBadge() leaves its text to drawOwnText(), so a badge label too long for its rectangle is
 * elided as well.
 */
#include "ui/inventory/inventory_report_look.h"

#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/plain_label.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

const QColor InventoryReportLook::kGreen(0xFF43A047);
const QColor InventoryReportLook::kRed(0xFFE53935);
const QColor InventoryReportLook::kBlue(0xFF1E88E5);
const QColor InventoryReportLook::kOrange(0xFFFB8C00);
const QColor InventoryReportLook::kAmber(0xFFFFB300);
const QColor InventoryReportLook::kPurple(0xFF8E24AA);
const QColor InventoryReportLook::kTeal(0xFF00897B);
const QColor InventoryReportLook::kGrey(0xFF9E9E9E);

QColor InventoryReportLook::readable(const QColor& color)
{
    // The theme is asked at each call, so a colour kept from an earlier call does not follow a
    // theme change.
    return ThemeNotifier::instance().mode() == ThemeMode::dark ? color.lighter(140) : color;
}

QFrame* InventoryReportLook::card(QWidget* parent, const QString& objectName)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    const auto paint = [frame, objectName](ThemeMode mode) {
        const OdooTheme::Colors& theme = OdooTheme::of(mode);
        // The #name selector keeps the border off child widgets; a QLabel is a QFrame too and
        // would match a bare QFrame rule. HexArgb preserves the divider's transparency.
        frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                                 .arg(objectName, theme.card.name(), theme.divider.name(QColor::HexArgb)));
    };
    paint(ThemeNotifier::instance().mode());
    // With the frame as context the connection ends when it is destroyed, so the captured pointer
    // is not used afterwards.
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, frame, paint);
    return frame;
}

QLabel* InventoryReportLook::label(QWidget* parent, const QString& objectName, int pixelSize, bool bold)
{
    QLabel* label = PlainLabel::sized(QString(), parent, pixelSize, bold);
    label->setObjectName(objectName);
    return label;
}

void InventoryReportLook::paintText(QLabel* label, const QColor& color)
{
    // Replaces the label's whole style sheet, not just its colour.
    label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; border: none; }").arg(color.name()));
}

void InventoryReportLook::drawBadge(QPainter* painter, const QRect& rect, const QString& text, const QColor& color)
{
    QPainterPath path;
    // Half the height as radius gives round ends: 10 for a badge 20 high.
    path.addRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    QColor fill = color;
    fill.setAlphaF(0.16);
    painter->fillPath(path, fill);
    painter->setPen(readable(color));
    drawOwnText(painter, rect, Qt::AlignCenter, text);
}

void InventoryReportLook::drawOwnText(QPainter* painter, const QRect& rect, Qt::Alignment alignment,
                                      const QString& text)
{
    // AlignAbsolute stops Qt from swapping left and right for right-to-left text.
    QTextOption option(alignment | Qt::AlignAbsolute);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    // Elision measures with the painter's current font, so callers set the font first.
    painter->drawText(QRectF(rect), QFontMetrics(painter->font()).elidedText(text, Qt::ElideRight, rect.width()),
                      option);
}
