/*
 * Static helpers that assemble widgets for a screen and hand them back for the caller to fill,
 * place and connect. Every widget gets the Qt parent passed in, which then owns it, so callers do
 * not delete it. contentColumn has to run first where a screen also wants a denied panel, since it
 * creates the stack that addDeniedPanel appends to. Styling hooks are left as dynamic properties
 * such as box, plain, card and role.
 */
#include "ui/manufacturing/manufacturing_page_parts.h"

#include "core/l10n/app_localizations.h"
#include "ui/catalog/access_denied_panel.h"
#include "ui/catalog/catalog_look.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Overwrites pages with the new stack. The screen must not have a layout yet, because a QWidget
// holds only one.
QVBoxLayout* ManufacturingPageParts::contentColumn(QWidget* screen, QStackedWidget*& pages)
{
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    pages = new QStackedWidget(screen);
    outer->addWidget(pages);
    auto* content = new QWidget(pages);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The first page added to a QStackedWidget becomes the current one, so the content shows until
    // the caller switches.
    pages->addWidget(content);
    return column;
}

QFrame* ManufacturingPageParts::actionBar(QWidget* screen, QHBoxLayout*& row)
{
    auto* bar = new QFrame(screen);
    bar->setProperty("box", true);
    row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    return bar;
}

QToolButton* ManufacturingPageParts::refreshButton(QWidget* bar, const QString& tooltip)
{
    auto* refresh = new QToolButton(bar);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setProperty("plain", true);
    refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, CatalogLook::kBlue));
    refresh->setIconSize(QSize(20, 20));
    refresh->setToolTip(tooltip);
    return refresh;
}

// Adding the panel does not show it; the caller has to make it the current page.
QWidget* ManufacturingPageParts::addDeniedPanel(QStackedWidget* pages, const QString& objectName, const QString& text)
{
    auto* denied = new AccessDeniedPanel(pages);
    denied->setObjectName(objectName);
    denied->setTexts(AppLocalizations::in(pages).productTemplatesAccessDenied(), text);
    pages->addWidget(denied);
    return denied;
}

QFrame* ManufacturingPageParts::card(QWidget* parent, const QString& objectName)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    return card;
}

QLabel* ManufacturingPageParts::caption(const QString& text, QWidget* parent, const char* role)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", QString::fromLatin1(role));
    return label;
}

QLabel* ManufacturingPageParts::plainText(const QString& text, QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(text, parent);
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    // Without this, QLabel guesses the format, and a name containing tags such as <b> would be
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* ManufacturingPageParts::secondaryText(const QString& text, QWidget* parent)
{
    QLabel* label = plainText(text, parent);
    label->setProperty("role", QStringLiteral("secondary"));
    return label;
}

void ManufacturingPageParts::closePage(QWidget* screen)
{
    // Does nothing when the screen has no navigator above it.
    if (Navigator* navigator = Navigator::of(screen)) navigator->pop();
}
