/*
 * Builds the small widgets that partner screens have in common, from an address badge to the bar
 * at the top of a page. The functions keep no state: they create widgets under the parent passed
 * in, which then owns them, and hand back the part the caller goes on with. The larger pieces
 * stand on the smaller ones, an address row on the badge and a form's bar on the plain action bar.
 */
#include "ui/partners/partner_look.h"

#include "core/partners/partner_address.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

QLabel* PartnerLook::addressBadge(bool isDefault, QWidget* parent)
{
    constexpr int kSize = 40;
    const QColor tone = isDefault ? blue() : grey();
    auto* badge = new QLabel(parent);
    badge->setObjectName(isDefault ? QStringLiteral("defaultBadge") : QStringLiteral("addressBadge"));
    badge->setFixedSize(kSize, kSize);
    const qreal ratio = badge->devicePixelRatioF();
    // The picture is sized in device pixels but painted in logical ones: at a ratio of 1.5 it is
    // 60 pixels wide, while the painter still works from 0 to 40.
    QPixmap picture(QSize(kSize, kSize) * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, so without this the corners outside the disc could show
    // anything.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tone;
    fill.setAlphaF(0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, kSize, kSize));
    const QPixmap mark =
        MaterialIcons::pixmap(isDefault ? QStringLiteral("star") : QStringLiteral("location_on"), 22, tone, ratio);
    // Centres the mark: (40 - 22) / 2 leaves 9 pixels on each side.
    painter.drawPixmap(QPointF((kSize - 22) / 2.0, (kSize - 22) / 2.0), mark);
    painter.end();
    badge->setPixmap(picture);
    return badge;
}

QLabel* PartnerLook::iconLabel(const QString& name, int size, const QColor& color, QWidget* parent)
{
    return MaterialIcons::label(parent, name, size, color);
}

QHBoxLayout* PartnerLook::addressRow(const PartnerAddress& address, QWidget* row)
{
    // Giving the layout its widget installs it there, so `row` must not have a layout yet.
    auto* line = new QHBoxLayout(row);
    line->setSpacing(12);
    line->addWidget(addressBadge(address.isDefault, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(address.displayLabel(), row);
    title->setObjectName(QStringLiteral("addressTitle"));
    // A label guesses its text format by default, so an address label that looks like markup would
    // be rendered as such.
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    texts->addWidget(title);
    auto* full = new ElidedLabel(address.fullAddress(), 2, row);
    full->setObjectName(QStringLiteral("addressText"));
    texts->addWidget(full);
    line->addLayout(texts, 1);
    return line;
}

QScrollArea* PartnerLook::scrollArea(QWidget* content, QWidget* parent, bool transparent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The selector goes two levels down because the content is a child of the viewport, which is
    // itself a child of the scroll area.
    if (transparent) {
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    }
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

QHBoxLayout* PartnerLook::actionBar(QWidget* screen, QVBoxLayout*& column, int horizontal, int vertical)
{
    // In the theme's colours, not the frame's white, in the dark theme too.
    screen->setAutoFillBackground(true);
    column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(screen);
    bar->setObjectName(QStringLiteral("actionBar"));
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Base);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(horizontal, vertical, horizontal, vertical);
    column->addWidget(bar);
    // The bar can still be reached as the row's parentWidget(), which is how formActionBar finds
    // the parent for its buttons.
    return row;
}

PartnerLook::FormBar PartnerLook::formActionBar(QWidget* screen, QVBoxLayout*& column, const QColor& ringColor)
{
    QHBoxLayout* row = actionBar(screen, column, 24, 12);
    QWidget* bar = row->parentWidget();
    row->setSpacing(12);
    FormBar out{new QPushButton(bar), new BusyRing(ringColor, 24, bar), new QPushButton(bar)};
    out.save->setObjectName(QStringLiteral("saveButton"));
    out.save->setMinimumWidth(96);
    // In a dialog push buttons are auto-default, and Enter in a field could then press this one.
    out.save->setAutoDefault(false);
    out.ring->setObjectName(QStringLiteral("savingRing"));
    out.ring->hide();
    out.discard->setObjectName(QStringLiteral("discardButton"));
    out.discard->setAutoDefault(false);
    out.discard->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: palette(highlight);"
                       " border: 1px solid palette(highlight); }"));
    row->addWidget(out.save);
    row->addWidget(out.ring);
    row->addWidget(out.discard);
    row->addStretch(1);
    return out;
}
