/*
 * Lets the user pick one day or a range of days from calendars, and reports either through the
 * same picked() signal. The static functions day() and range() build the dialog and return it
 * unopened, so the caller connects to the signal and then opens it. Both take their calendars from
 * calendar(), which sets the same limits on each.
 */
#include "ui/accounting/report_date_dialog.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/widgets/leading_alignment.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

QLabel* reportDateCaption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps a caption from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", QStringLiteral("secondary"));
    return label;
}

}  // namespace

QDate ReportDateDialog::firstDay() { return QDate(2020, 1, 1); }

// Counts 365 days from now and not a calendar year, so across a 29 February it ends a day short:
// from 10 March 2023 it gives 9 March 2024.
QDate ReportDateDialog::lastDay() { return Clock::now().addSecs(365LL * 24 * 3600).date(); }

ReportDateDialog::ReportDateDialog(QWidget* parent, bool isRange) : QDialog(parent)
{
    setObjectName(isRange ? QStringLiteral("reportRangeDialog") : QStringLiteral("reportDayDialog"));
    // The dialog deletes itself once closed, so whoever keeps a pointer to it needs one that
    // notices, such as a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(isRange ? L::in(parent).selectDateRange() : L::in(parent).date());
}

QCalendarWidget* ReportDateDialog::calendar(const QDate& selected, const char* objectName)
{
    auto* calendar = new QCalendarWidget(this);
    calendar->setObjectName(QString::fromLatin1(objectName));
    // The limits come before the selection, because a calendar keeps its selected date within
    // them.
    calendar->setDateRange(firstDay(), lastDay());
    calendar->setSelectedDate(selected);
    calendar->setGridVisible(false);
    return calendar;
}

ReportDateDialog* ReportDateDialog::day(QWidget* parent, const QDate& initial)
{
    auto* dialog = new ReportDateDialog(parent, false);
    dialog->from_ = dialog->calendar(initial, "dayCalendar");
    // One day is sent as both first and last, so a receiver can treat it as a range of a single
    // day. There is no OK button: the choice itself closes the dialog.
    const auto pick = [dialog](const QDate& day) {
        Q_EMIT dialog->picked(day, day);
        dialog->accept();
    };
    // A mouse click arrives as clicked, the Enter key as activated, so both ways of choosing work.
    connect(dialog->from_, &QCalendarWidget::clicked, dialog, pick);
    connect(dialog->from_, &QCalendarWidget::activated, dialog, pick);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(dialog->from_);
    return dialog;
}

ReportDateDialog* ReportDateDialog::range(QWidget* parent, const std::optional<Range>& initial)
{
    auto* dialog = new ReportDateDialog(parent, true);
    const QDate today = Clock::now().date();
    // Without an initial range both calendars start on today, so confirming at once gives today
    // alone.
    dialog->from_ = dialog->calendar(initial ? initial->first : today, "fromCalendar");
    dialog->to_ = dialog->calendar(initial ? initial->second : today, "toCalendar");
    auto* calendars = new QHBoxLayout;
    calendars->setSpacing(16);
    const std::pair<QCalendarWidget*, QString> sides[] = {{dialog->from_, L::in(parent).startDate()},
                                                          {dialog->to_, L::in(parent).endDate()}};
    for (const auto& [calendar, caption] : sides) {
        auto* side = new QVBoxLayout;
        side->addWidget(reportDateCaption(dialog, caption));
        side->addWidget(calendar);
        calendars->addLayout(side);
    }
    auto* buttons = new QDialogButtonBox(dialog);
    dialog->ok_ = buttons->addButton(L::in(parent).ok(), QDialogButtonBox::AcceptRole);
    dialog->ok_->setObjectName(QStringLiteral("okButton"));
    QPushButton* cancel = buttons->addButton(L::in(parent).cancel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // OK goes through confirm(), which sends the dates before closing. Cancel closes without a
    // signal, leaving the caller's range as it was.
    connect(dialog->ok_, &QPushButton::clicked, dialog, &ReportDateDialog::confirm);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* column = new QVBoxLayout(dialog);
    column->addLayout(calendars);
    column->addWidget(buttons);
    LeadingAlignment::apply(dialog);
    return dialog;
}

void ReportDateDialog::confirm()
{
    QDate first = from_->selectedDate();
    QDate last = to_->selectedDate();
    // The calendars do not limit each other, so the end may lie before the start. A start of 20
    // March with an end of 5 March is sent as 5 to 20 March, and receivers can count on first not
    // being after last.
    if (last < first) std::swap(first, last);
    Q_EMIT picked(first, last);
    accept();
}
