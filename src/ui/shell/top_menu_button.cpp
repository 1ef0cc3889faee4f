/*
 * Labels itself from its menu entry, again on each language change, and on a click hands the
 * entry's title and screen builders to a new frame.
 */
#include "ui/shell/top_menu_button.h"

#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/literal_text.h"

#include <QEvent>

TopMenuButton::TopMenuButton(MenuItem entry, const QString& applicationId, UserService& users, QWidget* parent)
    : QPushButton(parent),
      entry_(std::move(entry)),
      applicationId_(applicationId),
      users_(users)
{
    setObjectName(QStringLiteral("topMenuButton"));
    setProperty("topMenu", true);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // Goes through LiteralText, as in changeEvent; keep both calls alike.
    setText(LiteralText::of(entry_.title(this)));
    connect(this, &QPushButton::clicked, this, &TopMenuButton::choose);
}

void TopMenuButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) setText(LiteralText::of(entry_.title(this)));
    QPushButton::changeEvent(event);
}

void TopMenuButton::choose()
{
    // An entry without a screen builder stays clickable but does nothing.
    if (!entry_.screenBuilder) return;
    OdooScaffold::open(this, entry_.titleBuilder, applicationId_, entry_.screenBuilder, users_);
}
