/*
 * Lays out a title and paints the paper and border behind it, while the navigate action and the
 * action widgets are merely stored for callers to read. A scope change, a language change or a
 * direction change raises the rebuild counter and schedules a repaint; the title's text stays as
 * constructed.
 */
#include "ui/pos_kit/pos_nav_bar.h"

#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_scope.h"
#include "ui/pos_kit/pos_text.h"
#include "ui/pos_kit/pos_type.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int kNavBarBorder = 2;

}  // namespace

PosNavBar::PosNavBar(const QString& title, PosDestination current, Navigate navigate, QList<QWidget*> actions,
                     QWidget* parent)
    : QWidget(parent),
      current_(current),
      navigate_(std::move(navigate)),
      actions_(std::move(actions))
{
    setObjectName(QStringLiteral("posNavBar"));
    title_ = new PosText(
        title, [](const PosType& type) { return type.heading(18); }, this);
    title_->setObjectName(QStringLiteral("navTitle"));
    auto* row = new QHBoxLayout(this);
    // The border's height is added to the bottom margin so the title keeps 12 clear units above
    // the line as well as below the top edge.
    row->setContentsMargins(16, 12, 16, 12 + kNavBarBorder);
    row->addWidget(title_, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The actions are carried, not drawn.
    for (QWidget* action : actions_) {
        if (action) action->hide();
    }
    // If a scope is already above, this callback runs at once, inside the constructor, so title_
    // must exist by now.
    PosScope::follow(this, [this](const PosScope&) {
        ++rebuilds_;
        title_->update();
        update();
    });
}

void PosNavBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), PosColors::color(PosColors::kPaper));
    // Drawn after the paper so it stays on top; at a height of 50 it covers rows 48 and 49.
    painter.fillRect(QRect(0, height() - kNavBarBorder, width(), kNavBarBorder), PosColors::color(PosColors::kRule));
}

void PosNavBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        ++rebuilds_;
        update();
    }
}
