#include "ui/catalog/category_card.h"

#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

QToolButton* categoryCardButton(const QString& icon, const QColor& color, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setProperty("plain", true);
    button->setIcon(MaterialIcons::icon(icon, 20, color));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tip);
    return button;
}

}  // namespace

QString CategoryCard::shownName(const Json& category)
{
    const Json& name = JsonFields::valueOf(category, "name");
    if (name.is_null()) return QStringLiteral("Unnamed");
    return JsonText::toText(name);
}

CategoryCard::CategoryCard(const Json& category, const QString& printerText, QWidget* parent)
    : QFrame(parent),
      category_(category)
{
    setProperty("card", true);
    setObjectName(QStringLiteral("categoryCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);

    auto* icon = new QLabel(this);
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("category"), 24, CatalogLook::kBlue));
    icon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(CatalogLook::css(CatalogLook::kBlue, 0.12)));
    row->addWidget(icon);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = new QLabel(shownName(category_), this);
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("categoryName"));
    title_->setProperty("role", QStringLiteral("title"));
    column->addWidget(title_);
    auto* id = new QLabel(QStringLiteral("ID: ") + JsonText::toText(JsonFields::valueOf(category_, "id")), this);
    id->setTextFormat(Qt::PlainText);
    id->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(id);
    if (!printerText.isEmpty()) {
        auto* printerRow = new QHBoxLayout;
        printerRow->setSpacing(4);
        auto* printIcon = new QLabel(this);
        printIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("print"), 14, CatalogLook::kGrey));
        printer_ = new QLabel(printerText, this);
        printer_->setTextFormat(Qt::PlainText);
        printer_->setObjectName(QStringLiteral("categoryPrinter"));
        printer_->setProperty("role", QStringLiteral("secondary"));
        printerRow->addWidget(printIcon);
        printerRow->addWidget(printer_);
        printerRow->addStretch(1);
        column->addLayout(printerRow);
    }
    row->addLayout(column, 1);

    edit_ = categoryCardButton(QStringLiteral("edit"), CatalogLook::kBlue, L::in(this).paymentMethodsEdit(), this);
    edit_->setObjectName(QStringLiteral("editCategoryButton"));
    delete_ =
        categoryCardButton(QStringLiteral("delete"), CatalogLook::kRed, L::in(this).productTemplatesDelete(), this);
    delete_->setObjectName(QStringLiteral("deleteCategoryButton"));
    row->addWidget(edit_);
    row->addWidget(delete_);
    LeadingAlignment::apply(this);
    connect(edit_, &QToolButton::clicked, this, [this] { Q_EMIT editRequested(category_); });
    connect(delete_, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(category_); });
}
