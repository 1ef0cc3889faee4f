/*
 * Stacks the strip, the navigation bar and the body in one column without gaps. The strip and the
 * bar look for their scope themselves, so the shell can be built before it is placed under one;
 * new times are passed straight to the strip.
 */
#include "ui/pos_kit/pos_shell.h"

#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_system_strip.h"

#include <QPainter>
#include <QVBoxLayout>

PosShell::PosShell(const QString& title, PosDestination current, PosNavBar::Navigate navigate, QWidget* body,
                   const QDateTime& now, QList<QWidget*> actions, QWidget* parent)
    : QWidget(parent),
      body_(body)
{
    setObjectName(QStringLiteral("posShell"));
    strip_ = new PosSystemStrip(now, this);
    navBar_ = new PosNavBar(title, current, std::move(navigate), std::move(actions), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strip_);
    column->addWidget(navBar_);
    if (body) {
        body->setParent(this);
        column->addWidget(body, 1);
    } else {
        // Without a body the stretch takes the remaining height and keeps the two bars at the top.
        column->addStretch(1);
    }
}

void PosShell::setNow(const QDateTime& now) { strip_->setNow(now); }

void PosShell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), PosColors::color(PosColors::kPaper));
}
