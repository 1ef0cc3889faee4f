/*
 * Builds one centred tile of icon, value and caption, using the theme colours in force when it is
 * made. The two labels are kept as members, and the getters read their text back from them, so no
 * second copy of the strings exists.
 */
#include "ui/dashboard/kpi_tile.h"

#include "ui/dashboard/analytics_look.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QLabel>
#include <QVBoxLayout>

KpiTile::KpiTile(const QString& caption, const QString& value, const QString& icon, const QColor& color,
                 QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("kpiTile"));
    setAttribute(Qt::WA_StyledBackground);
    const OdooTheme::Colors& colors = OdooTheme::of(ThemeNotifier::instance().mode());
    // The rules name the tile by its object name, so the border and card colour stay off the
    // labels inside it, which are made transparent to let the card show through.
    setStyleSheet(QStringLiteral("QFrame#kpiTile { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                 "QFrame#kpiTile QLabel { background: transparent; }")
                      .arg(colors.card.name(), colors.divider.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    // Together with the stretch at the end, this keeps the three parts in the middle when the tile
    // is given extra height.
    column->addStretch(1);
    column->addWidget(MaterialIcons::label(this, icon, 30, color), 0, Qt::AlignCenter);
    value_ = AnalyticsLook::figure(value, this, 22, true);
    value_->setAlignment(Qt::AlignCenter);
    column->addWidget(value_);
    caption_ = AnalyticsLook::text(caption, this, 13);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.secondaryText.name()));
    column->addWidget(caption_);
    column->addStretch(1);
    // Takes any width offered, but grows no taller than its content needs.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

QString KpiTile::caption() const { return caption_->text(); }
// The label's text may carry direction marks for display; they are removed so that callers get the
// plain value.
QString KpiTile::value() const { return BidiText::withoutMarks(value_->text()); }
