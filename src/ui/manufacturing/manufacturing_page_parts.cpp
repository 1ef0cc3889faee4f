#include "ui/manufacturing/manufacturing_page_parts.h"

#include "core/l10n/app_localizations.h"
#include "ui/catalog/access_denied_panel.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/catalog_text.h"
#include "ui/widgets/material_icons.h"

#include <QStackedWidget>
#include <QToolButton>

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

QWidget* ManufacturingPageParts::addDeniedPanel(QStackedWidget* pages, const QString& objectName, const QString& text)
{
    auto* denied = new AccessDeniedPanel(pages);
    denied->setObjectName(objectName);
    denied->setTexts(catalogText(pages, &AppLocalizations::productTemplatesAccessDenied, "Access Denied"), text);
    pages->addWidget(denied);
    return denied;
}
