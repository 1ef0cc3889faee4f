/*
 * Shows a ring beside a line of text and refuses to close until its owner calls finish(). Both
 * ways out are blocked: reject() does nothing, and closeEvent ignores the event unless finishing_
 * is set.
 */
#include "ui/widgets/busy_dialog.h"

#include "ui/widgets/busy_ring.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

BusyDialog::BusyDialog(QWidget* parent, const QString& text) : QDialog(parent), label_(new QLabel(text, this))
{
    setObjectName(QStringLiteral("busyDialog"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setVisible(!text.isEmpty());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(20);
    row->addWidget(new BusyRing(palette().color(QPalette::Highlight), 32, this));
    row->addWidget(label_, 1);
    setMinimumWidth(280);
}

QString BusyDialog::text() const { return label_->text(); }

void BusyDialog::finish()
{
    // Set first, so a close event arriving before the delayed deletion is let through. The owner
    // must not use the dialog after this call.
    finishing_ = true;
    hide();
    deleteLater();
}

void BusyDialog::closeEvent(QCloseEvent* event)
{
    if (finishing_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
