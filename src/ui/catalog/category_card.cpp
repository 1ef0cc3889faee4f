/*
 * Lays out one category row as a card: icon, a column of texts, then the edit and delete buttons.
 * The card keeps its own copy of the row and sends that copy with its signals; it changes no data
 * itself and leaves both actions to the screen that listens. Its frame and label styles come from
 * the page's sheet through the card and role properties.
 */
#include "ui/catalog/category_card.h"

#include "core/common/json_fields.h"
#include "ui/catalog/catalog_list_parts.h"
#include "ui/catalog/catalog_look.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// Only a null name becomes "Unnamed"; an empty string is shown as it is. The delete confirmation
// uses this too, so it names the category just as the card does.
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
    // Set on the frame so that the page's rule for cards gives it background, border and rounded
    // corners.
    setProperty("card", true);
    setObjectName(QStringLiteral("categoryCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);

    row->addWidget(CatalogListParts::cardIcon(QStringLiteral("category"), this));

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = new QLabel(shownName(category_), this);
    // Names are typed by users, so they are shown literally and never read as markup.
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("categoryName"));
    title_->setProperty("role", QStringLiteral("title"));
    column->addWidget(title_);
    auto* id = new QLabel(QStringLiteral("ID: ") + JsonText::toText(JsonFields::valueOf(category_, "id")), this);
    id->setTextFormat(Qt::PlainText);
    id->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(id);
    // Without a printer text the line is not built at all and printer_ stays null, so callers of
    // printerLabel() must check it.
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
    // The stretch of 1 gives the spare width to the texts.
    row->addLayout(column, 1);

    const CatalogListParts::CardActions actions = CatalogListParts::cardActions(this, row);
    edit_ = actions.edit;
    edit_->setObjectName(QStringLiteral("editCategoryButton"));
    delete_ = actions.remove;
    delete_->setObjectName(QStringLiteral("deleteCategoryButton"));
    // The row goes out as it was when the card was made; a later change in the database shows only
    // after the list is built again.
    connect(edit_, &QToolButton::clicked, this, [this] { Q_EMIT editRequested(category_); });
    connect(delete_, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(category_); });
}
