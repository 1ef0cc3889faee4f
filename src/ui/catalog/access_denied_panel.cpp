/*
 * Stacks an icon, a heading and a sentence between two equal stretches, which keep the group in
 * the vertical middle at any height. Both labels start empty, and setTexts() fills them. The panel
 * translates nothing itself, so its owner has to call setTexts() again after a language change.
 */
#include "ui/catalog/access_denied_panel.h"

#include "ui/catalog/catalog_look.h"
#include "ui/widgets/material_icons.h"

#include <QLabel>
#include <QVBoxLayout>

AccessDeniedPanel::AccessDeniedPanel(QWidget* parent)
    : QWidget(parent),
      heading_(new QLabel(this)),
      text_(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* icon = new QLabel(this);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("block"), 64, CatalogLook::kRed));
    icon->setAlignment(Qt::AlignCenter);
    heading_->setTextFormat(Qt::PlainText);
    heading_->setAlignment(Qt::AlignCenter);
    // name() yields the colour as "#rrggbb", a form style sheets accept.
    heading_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 24px; font-weight: bold; }").arg(CatalogLook::kRed.name()));
    text_->setObjectName(QStringLiteral("accessDeniedText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    text_->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(icon);
    column->addWidget(heading_);
    column->addWidget(text_);
    column->addStretch(1);
}

void AccessDeniedPanel::setTexts(const QString& heading, const QString& text)
{
    heading_->setText(heading);
    text_->setText(text);
}
