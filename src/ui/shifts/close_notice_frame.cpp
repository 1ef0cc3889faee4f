/*
 * Gives a dialog passed in the look of a notice: build() themes it, installs its layout with the
 * title row and returns that layout, and line() makes text labels the notice then adds to it.
 */
#include "ui/shifts/close_notice_frame.h"

#include "ui/users/users_look.h"
#include "ui/widgets/material_icons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QVBoxLayout* CloseNoticeFrame::build(QDialog& dialog, const QString& name, const QString& icon, const QColor& iconColor,
                                     const QString& title)
{
    dialog.setObjectName(name);
    UsersLook::followTheme(&dialog, name, UsersLook::Surface::dialog);
    dialog.setModal(true);
    auto* iconLabel = new QLabel(&dialog);
    iconLabel->setPixmap(MaterialIcons::pixmap(icon, 24, iconColor, dialog.devicePixelRatioF()));
    auto* titleLabel = new QLabel(title, &dialog);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(iconLabel);
    titleRow->addWidget(titleLabel, 1);
    // Constructed on the dialog, the layout becomes the dialog's own, so build() expects a dialog
    // without a layout.
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->addLayout(titleRow);
    return column;
}

QLabel* CloseNoticeFrame::line(QDialog& dialog, const QString& text)
{
    // Parented to the dialog but placed in no layout; the notice adds it to the column.
    auto* label = new QLabel(text, &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
