/*
 * Shows a menu group as a button whose popup is filled anew at each opening. Hover and click both
 * end in openPopup, which asks MenuConfig for the entries to offer and gives each an action that
 * opens its screen. The label alone is renewed on a language change.
 */
#include "ui/shell/top_menu_dropdown.h"

#include "ui/shell/menu_config.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/literal_text.h"

#include <QEnterEvent>
#include <QMenu>

TopMenuDropdown::TopMenuDropdown(MenuItem entry, const QString& applicationId, UserService& users, QWidget* parent)
    : QPushButton(parent),
      entry_(std::move(entry)),
      applicationId_(applicationId),
      users_(users),
      popup_(new QMenu(this))
{
    setObjectName(QStringLiteral("topMenuDropdown"));
    setProperty("topMenu", true);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    popup_->setObjectName(QStringLiteral("topMenuPopup"));
    retranslate();
    connect(this, &QPushButton::clicked, this, &TopMenuDropdown::openPopup);
}

void TopMenuDropdown::retranslate()
{
    // The arrow follows the label at its end, in either direction.
    setText(LiteralText::of(entry_.title(this)) + QStringLiteral("  ▾"));
}

void TopMenuDropdown::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QPushButton::changeEvent(event);
}

void TopMenuDropdown::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    openPopup();
}

void TopMenuDropdown::openPopup()
{
    if (popup_->isVisible()) return;
    // Removes the actions of the last opening, which would otherwise appear twice.
    popup_->clear();
    popup_->setLayoutDirection(layoutDirection());
    for (const MenuItem* child : MenuConfig::offeredChildren(entry_, users_)) {
        QAction* action = popup_->addAction(LiteralText::of(child->title(this)));
        action->setData(child->id);
        // A copy, so the action does not depend on the child pointer when it is triggered later.
        const MenuItem chosen = *child;
        connect(action, &QAction::triggered, this, [this, chosen] {
            // A group nested deeper opens nothing.
            if (!chosen.screenBuilder) return;
            OdooScaffold::open(this, chosen.titleBuilder, applicationId_, chosen.screenBuilder, users_);
        });
    }
    // Just under the bar, aligned with the label's start edge.
    const QPoint top = mapToGlobal(QPoint(0, 0));
    int x = top.x();
    // Lines up the right edges, so the width is asked for only once the entries are in. A button
    // at 500, 120 wide, with a popup of 200 gives 420: both end at 620.
    if (layoutDirection() == Qt::RightToLeft) x = top.x() + width() - popup_->sizeHint().width();
    popup_->popup(QPoint(x, top.y() + OdooScaffold::kBarHeight));
}
