/*
 * Presents one product attribute as a card with a header that stays visible and a body that folds.
 * The body holds the values as badges and the edit and delete buttons. The card changes no data:
 * those buttons emit attribute_ in a signal, and the receiver acts on it. The arrow button and
 * setExpanded() drive each other, so folding by click and by code ends in the same state.
 */
#include "ui/catalog/attribute_card.h"

#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/attribute_dialog.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/flow_layout.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

AttributeCard::AttributeCard(const Json& attribute, QWidget* parent) : QFrame(parent), attribute_(attribute)
{
    setProperty("card", true);
    setObjectName(QStringLiteral("attributeCard"));
    // The comparison is strict: a JSON true makes the attribute required, while the number 1 or
    // the text "true" does not.
    const bool required = JsonFields::valueOf(attribute_, "required") == Json(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 12, 10);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    type_ = CatalogLook::badge(
        AttributeDialog::typeLabel(this, JsonFields::textOr(attribute_, "type", QString())).toUpper(),
        required ? CatalogLook::kRed : CatalogLook::kBlue, this);
    auto* name = new QLabel(JsonFields::textOr(attribute_, "name", QString()), this);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("attributeName"));
    name->setProperty("role", QStringLiteral("title"));
    header->addWidget(type_);
    header->addWidget(name);
    // required_ is assigned in this branch alone; for an optional attribute the type badge's blue
    // is the remaining sign.
    if (required) {
        required_ = CatalogLook::badge(L::in(this).requiredTag().toUpper(), CatalogLook::kRed, this);
        header->addWidget(required_);
    }
    header->addStretch(1);
    expand_ = new QToolButton(this);
    expand_->setObjectName(QStringLiteral("expandButton"));
    expand_->setProperty("plain", true);
    expand_->setCheckable(true);
    header->addWidget(expand_);
    column->addLayout(header);

    // The values and both buttons live in this one widget, so hiding it folds them together and
    // the card shrinks to its header.
    content_ = new QWidget(this);
    auto* contentColumn = new QVBoxLayout(content_);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(8);
    auto* valuesLabel = new QLabel(L::in(this).values(), content_);
    valuesLabel->setProperty("role", QStringLiteral("fieldLabel"));
    contentColumn->addWidget(valuesLabel);
    auto* chipsHost = new QWidget(content_);
    auto* chips = new FlowLayout(chipsHost, 4);
    // A missing "values" or one that is not an array leaves the row empty instead of failing.
    // ["S", "M"] gives two badges in that order.
    if (const auto it = attribute_.find("values"); it != attribute_.end() && it->is_array())
        for (const Json& v : *it)
            chips->addWidget(CatalogLook::badge(JsonText::toText(v), CatalogLook::kGrey, chipsHost));
    contentColumn->addWidget(chipsHost);
    auto* buttons = new QHBoxLayout;
    edit_ = new QPushButton(MaterialIcons::icon(QStringLiteral("edit"), 16, CatalogLook::kBlue),
                            L::in(this).paymentMethodsEdit(), content_);
    edit_->setObjectName(QStringLiteral("editAttributeButton"));
    CatalogLook::tintTextButton(edit_, CatalogLook::kBlue);
    delete_ = new QPushButton(MaterialIcons::icon(QStringLiteral("delete"), 16, CatalogLook::kRed),
                              L::in(this).productTemplatesDelete(), content_);
    delete_->setObjectName(QStringLiteral("deleteAttributeButton"));
    CatalogLook::tintTextButton(delete_, CatalogLook::kRed);
    buttons->addStretch(1);
    buttons->addWidget(edit_);
    buttons->addWidget(delete_);
    contentColumn->addLayout(buttons);
    column->addWidget(content_);

    // toggled, unlike clicked, also fires when code changes the checked state.
    connect(expand_, &QToolButton::toggled, this, &AttributeCard::setExpanded);
    connect(edit_, &QPushButton::clicked, this, [this] { Q_EMIT editRequested(attribute_); });
    connect(delete_, &QPushButton::clicked, this, [this] { Q_EMIT deleteRequested(attribute_); });
    // The button starts unchecked, so no signal would come to set the first state; this call hides
    // the body and gives the arrow its icon.
    setExpanded(false);
}

// isVisibleTo() tells whether the body would show if the card did. isVisible() would report an
// expanded card as folded while the card itself is hidden.
bool AttributeCard::expanded() const { return content_->isVisibleTo(this); }

void AttributeCard::setExpanded(bool expanded)
{
    content_->setVisible(expanded);
    // On a real change this emits toggled and enters setExpanded() once more with the same value.
    // There setChecked() finds nothing to change and emits nothing, so the recursion ends after
    // one round.
    expand_->setChecked(expanded);
    expand_->setIcon(MaterialIcons::icon(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 20,
                                         CatalogLook::kGrey));
}
