#include "ui/inventory/uom_list_card.h"

#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* uomCardButton(const QString& icon, const QColor& color, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setProperty("plain", true);
    button->setIcon(MaterialIcons::icon(icon, 20, color));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tip);
    return button;
}

}  // namespace

UomListCard::UomListCard(const Json& record, const QString& icon, const QString& title, const QString& line,
                         QWidget* parent)
    : QFrame(parent),
      record_(record)
{
    using L = AppLocalizations;
    setProperty("card", true);
    setObjectName(QStringLiteral("uomListCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);

    auto* iconLabel = new QLabel(this);
    iconLabel->setFixedSize(44, 44);
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLabel->setPixmap(MaterialIcons::pixmap(icon, 24, CatalogLook::kBlue));
    iconLabel->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(CatalogLook::css(CatalogLook::kBlue, 0.12)));
    row->addWidget(iconLabel);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = new QLabel(title, this);
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("uomCardTitle"));
    title_->setProperty("role", QStringLiteral("title"));
    column->addWidget(title_);
    line_ = new QLabel(line, this);
    line_->setTextFormat(Qt::PlainText);
    line_->setObjectName(QStringLiteral("uomCardLine"));
    line_->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(line_);
    row->addLayout(column, 1);

    edit_ = uomCardButton(QStringLiteral("edit"), CatalogLook::kBlue, L::in(this).paymentMethodsEdit(), this);
    edit_->setObjectName(QStringLiteral("editButton"));
    delete_ = uomCardButton(QStringLiteral("delete"), CatalogLook::kRed, L::in(this).productTemplatesDelete(), this);
    delete_->setObjectName(QStringLiteral("deleteButton"));
    row->addWidget(edit_);
    row->addWidget(delete_);
    LeadingAlignment::apply(this);
    connect(edit_, &QToolButton::clicked, this, [this] { Q_EMIT editRequested(record_); });
    connect(delete_, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(record_); });
}
