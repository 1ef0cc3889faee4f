/*
 * Builds and styles the common pieces of the checkout dialogs as static helpers without shared
 * state. Some make a new widget under the given parent, others restyle a label or button the
 * caller already owns. Style sheets that draw frames are tied to an object name, so a border or
 * background does not spread to the widgets inside.
 */
#include "ui/checkout/checkout_look.h"

#include "core/l10n/app_localizations.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The top byte is alpha, which this QColor constructor ignores; the colours are opaque. The style
// sheets below spell out the blue again as #1976D2, so a change to kBlue must be repeated there.
const QColor CheckoutLook::kRed(0xFFD32F2F);
const QColor CheckoutLook::kOrange(0xFFF57C00);
const QColor CheckoutLook::kGreen(0xFF388E3C);
const QColor CheckoutLook::kBlue(0xFF1976D2);
const QColor CheckoutLook::kGrey(0xFF757575);

QWidget* CheckoutLook::header(QWidget* parent, const QString& icon, QLabel* title, QLabel* subtitle, QPushButton* close)
{
    auto* band = new QFrame(parent);
    band->setObjectName(QStringLiteral("checkoutHeader"));
    band->setStyleSheet(
        QStringLiteral("#checkoutHeader { background: #1976D2; border-top-left-radius: 8px;"
                       " border-top-right-radius: 8px; } #checkoutHeader QLabel { color: white; }"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(20, 14, 12, 14);
    row->setSpacing(12);
    // The class name is needed because the parameter icon hides the function of the same name.
    row->addWidget(CheckoutLook::icon(band, icon, 28, Qt::white));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    QFont font = title->font();
    font.setPixelSize(20);
    font.setBold(true);
    // Overrides the size and weight the caller gave the title; its other font settings stay.
    title->setFont(font);
    titles->addWidget(title);
    if (subtitle) titles->addWidget(subtitle);
    row->addLayout(titles, 1);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // the close button.
    close->setAutoDefault(false);
    close->setIcon(MaterialIcons::icon(QStringLiteral("close"), 22, Qt::white));
    close->setIconSize(QSize(22, 22));
    close->setToolTip(AppLocalizations::in(close).buttonClose());
    row->addWidget(close);
    return band;
}

QWidget* CheckoutLook::scrolling(QWidget* parent, QWidget* body)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the body, and setWidgetResizable makes it follow the
    // width of the view.
    scroll->setWidget(body);
    return scroll;
}

QFrame* CheckoutLook::card(QWidget* parent, const QString& objectName)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    // The name becomes the selector: orderCard gives a rule for #orderCard. It must therefore be
    // usable as a style sheet id.
    frame->setStyleSheet(
        QStringLiteral("#%1 { border: 1px solid palette(mid); border-radius: 8px; background: palette(base); }")
            .arg(objectName));
    return frame;
}

QHBoxLayout* CheckoutLook::row(QLabel* label, QLabel* value)
{
    // The layout has no parent yet; the caller must add it to another layout. The value's own
    // alignment is overwritten.
    auto* line = new QHBoxLayout;
    line->addWidget(label);
    line->addStretch(1);
    value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    line->addWidget(value);
    return line;
}

QLabel* CheckoutLook::text(QWidget* parent, const QString& text, int pixelSize, bool bold)
{
    return PlainLabel::sized(text, parent, pixelSize, bold);
}

void CheckoutLook::setColor(QLabel* label, const QColor& color)
{
    // Replaces the whole style sheet of the label, not just its colour. QColor::name leaves out
    // alpha, so kRed becomes color: #d32f2f;.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

QFrame* CheckoutLook::divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain HLine frame is drawn in the foreground colour, which is why color and not background
    // is set.
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

QLabel* CheckoutLook::icon(QWidget* parent, const QString& name, int size, const QColor& color)
{
    return MaterialIcons::label(parent, name, size, color);
}

void CheckoutLook::primary(QPushButton* button)
{
    // Keeps Enter from pressing the button through auto-default, so the dialog's own key handling
    // decides.
    button->setAutoDefault(false);
    button->setMinimumHeight(44);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #1976D2; color: white; border: none; border-radius: 6px;"
                       " font-weight: bold; padding: 0 16px; } QPushButton:disabled { background: #B0BEC5; }"));
}

void CheckoutLook::secondary(QPushButton* button)
{
    button->setAutoDefault(false);
    button->setMinimumHeight(44);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid #90A4AE; border-radius: 6px; padding: 0 16px;"
                       " background: transparent; color: palette(text); }"
                       " QPushButton:hover { background: palette(alternate-base); }"));
}
