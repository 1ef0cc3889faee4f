/*
 * Lays out a dialog's title row and, separately, computes a dialog's size from the room around it.
 * The constructor wires the close button to the dialog's reject(); fitToWindow() is static and
 * needs no header, so a dialog can call it each time it is shown.
 */
#include "ui/partners/dialog_header.h"

#include "ui/widgets/material_icons.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

// The dialog is both the parent widget and the receiver of the close button's click, so it must
// not be null.
DialogHeader::DialogHeader(const QString& title, const QString& iconName, QDialog* dialog) : QWidget(dialog)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    if (!iconName.isEmpty()) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("headerIcon"));
        icon->setPixmap(MaterialIcons::pixmap(iconName, 24, palette().color(QPalette::Highlight), devicePixelRatioF()));
        row->addWidget(icon);
    }
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("dialogTitle"));
    QFont font = title_->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setWeight(QFont::DemiBold);
    title_->setFont(font);
    row->addWidget(title_, 1);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setAutoRaise(true);
    close_->setIcon(MaterialIcons::icon(QStringLiteral("close"), 22, palette().color(QPalette::WindowText)));
    close_->setIconSize(QSize(22, 22));
    close_->setCursor(Qt::PointingHandCursor);
    connect(close_, &QToolButton::clicked, dialog, &QDialog::reject);
    row->addWidget(close_);
}

void DialogHeader::fitToWindow(QDialog* dialog, double widthShare, int maxWidth, double heightShare, int maxHeight)
{
    // Used only when there is neither a parent widget nor a screen.
    QSize room(1280, 720);
    if (const QWidget* parent = dialog->parentWidget()) {
        room = parent->window()->size();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        room = screen->availableGeometry().size();
    }
    // With shares 0.9 and 1.0, limits 500 and 600 and a parent window of 400 by 700, this gives
    // 360 by 600. Fractions of a pixel are cut off.
    const int width = std::min(maxWidth, static_cast<int>(room.width() * widthShare));
    const int height = std::min(maxHeight, static_cast<int>(room.height() * heightShare));
    dialog->setMaximumSize(width, height);
    // The width always takes the full limit, while the height follows the content: a hint of 450
    // under a limit of 600 opens at 450, and one of 800 at 600.
    dialog->resize(width, std::min(height, std::max(dialog->sizeHint().height(), dialog->minimumSizeHint().height())));
}
