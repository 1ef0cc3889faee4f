/*
 * Lines up the two buttons at the end of the row and switches both between ready and busy; the
 * save text is kept aside so that it can return after the ring.
 */
#include "ui/users/form_buttons.h"

#include "ui/widgets/busy_ring.h"

#include <QHBoxLayout>
#include <QPushButton>

FormButtons::FormButtons(const QString& cancelText, const QString& saveText, UsersLook::Tone saveTone, QWidget* parent)
    : QWidget(parent),
      saveText_(saveText),
      cancel_(new QPushButton(cancelText, this)),
      save_(new QPushButton(saveText, this)),
      ring_(new BusyRing(Qt::white, 18, save_))
{
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setFlat(true);
    save_->setObjectName(QStringLiteral("saveButton"));
    // Without its text the button would ask for less room; this minimum keeps it at least 120 px
    // wide while the ring turns.
    save_->setMinimumWidth(120);
    UsersLook::fill(save_, saveTone);
    auto* ringRow = new QHBoxLayout(save_);
    ringRow->setContentsMargins(0, 0, 0, 0);
    ring_->hide();
    ringRow->addWidget(ring_, 0, Qt::AlignCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(cancel_);
    row->addWidget(save_);
}

void FormButtons::setBusy(bool busy)
{
    busy_ = busy;
    cancel_->setEnabled(!busy);
    save_->setEnabled(!busy);
    ring_->setVisible(busy);
    save_->setText(busy ? QString() : saveText_);
}
