/*
 * Lays the card out as one column: the heading row first, then body_, which starts empty and is
 * filled by callers through addRows() or body(). The title also starts empty and can be set again
 * at any time, while icon and colour are fixed by the constructor.
 */
#include "ui/settings/settings_section.h"

#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsSection::SettingsSection(const QString& icon, const QColor& iconColor, QWidget* parent)
    : QFrame(parent),
      title_(new QLabel(this)),
      body_(new QVBoxLayout)
{
    // A panel: its fields stand out from it in both looks.
    setProperty("surface", QStringLiteral("panel"));
    setObjectName(QStringLiteral("settingsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto* mark = new QLabel(this);
    mark->setPixmap(MaterialIcons::pixmap(icon, 22, iconColor, devicePixelRatioF()));
    mark->setFixedSize(22, 22);
    heading->addWidget(mark);
    // A title containing markup characters is shown as typed.
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("sectionTitle"));
    QFont bold = title_->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    title_->setFont(bold);
    heading->addWidget(title_, 1);
    column->addLayout(heading);
    body_->setSpacing(10);
    // body_ was made without a parent; adding it here hands it to the column, which then owns it.
    column->addLayout(body_);
}

void SettingsSection::setTitle(const QString& title) { title_->setText(title); }

QString SettingsSection::title() const { return title_->text(); }

void SettingsSection::addRows(std::initializer_list<LayoutBuilder::Entry> rows)
{
    for (const LayoutBuilder::Entry& row : rows) row.addTo(body_);
}
