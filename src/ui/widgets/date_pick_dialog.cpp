/*
 * Lets the user pick one day from a calendar held to a range of dates. Activating a day, clicking
 * one in click mode and pressing OK all end in accept(), which emits picked() with the calendar's
 * selected date and then closes the dialog. pick() opens the dialog without blocking, so the
 * answer comes through the signal and not through the return value.
 */
#include "ui/widgets/date_pick_dialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DatePickDialog::DatePickDialog(QWidget* parent, const Options& options)
    : QDialog(parent),
      calendar_(new QCalendarWidget(this))
{
    if (!options.title.isEmpty()) setWindowTitle(options.title);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setDateRange(options.first, options.last);
    calendar_->setSelectedDate(options.selected);
    auto* column = new QVBoxLayout(this);
    column->addWidget(calendar_);
    // The day the calendar names is the one picked.
    const auto pickDay = [this](const QDate& day) {
        calendar_->setSelectedDate(day);
        accept();
    };
    connect(calendar_, &QCalendarWidget::activated, this, pickDay);
    // Click mode ends the constructor here, so no button row is made and both button pointers stay
    // null.
    if (options.confirm == Confirm::byClick) {
        connect(calendar_, &QCalendarWidget::clicked, this, pickDay);
        return;
    }
    cancel_ = new QPushButton(options.cancelText, this);
    cancel_->setObjectName(QStringLiteral("dateCancelButton"));
    // An auto-default Cancel, first in the row, could be the button Enter presses.
    cancel_->setAutoDefault(false);
    ok_ = new QPushButton(options.okText, this);
    ok_->setObjectName(QStringLiteral("dateOkButton"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, &DatePickDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    column->addLayout(buttons);
}

DatePickDialog* DatePickDialog::pick(QWidget* parent, const QString& objectName, const Options& options)
{
    auto* dialog = new DatePickDialog(parent, options);
    dialog->setObjectName(objectName);
    // The returned pointer is dead once the dialog has closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void DatePickDialog::accept()
{
    // A double-click is a click and an activation: the day is picked once.
    if (picked_) return;
    // Set before the signal, so that a slot calling accept() again cannot emit a second time.
    picked_ = true;
    Q_EMIT picked(calendar_->selectedDate());
    QDialog::accept();
}
