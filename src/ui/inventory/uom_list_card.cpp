/*
 * Lays out one record as an icon, two stacked labels and the card's action buttons, and keeps its
 * own copy of the record. The two signals carry that copy, so a screen learns which record was
 * meant without looking it up by position.
 */
#include "ui/inventory/uom_list_card.h"

#include "ui/catalog/catalog_list_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

UomListCard::UomListCard(const Json& record, const QString& icon, const QString& title, const QString& line,
                         QWidget* parent)
    : QFrame(parent),
      record_(record)
{
    setProperty("card", true);
    setObjectName(QStringLiteral("uomListCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);

    row->addWidget(CatalogListParts::cardIcon(icon, this));

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = new QLabel(title, this);
    // The title can come from stored data; as plain text, a name containing markup is shown as
    // typed.
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("uomCardTitle"));
    title_->setProperty("role", QStringLiteral("title"));
    column->addWidget(title_);
    line_ = new QLabel(line, this);
    line_->setTextFormat(Qt::PlainText);
    line_->setObjectName(QStringLiteral("uomCardLine"));
    line_->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(line_);
    // The stretch gives the text column the spare width, which pushes the buttons to the end of
    // the row.
    row->addLayout(column, 1);

    const CatalogListParts::CardActions actions = CatalogListParts::cardActions(this, row);
    edit_ = actions.edit;
    edit_->setObjectName(QStringLiteral("editButton"));
    delete_ = actions.remove;
    delete_->setObjectName(QStringLiteral("deleteButton"));
    connect(edit_, &QToolButton::clicked, this, [this] { Q_EMIT editRequested(record_); });
    connect(delete_, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(record_); });
}
