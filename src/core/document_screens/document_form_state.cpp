/*
 * Keeps the header of a document form and decides when a suggested number may replace the current
 * one. open() fills the header silently, while the date setters and suggest() emit
 * headerChanged(). check() combines the header with the subclass's lineCount().
 */
#include "core/document_screens/document_form_state.h"

DocumentFormState::DocumentFormState(QObject* parent) : DocumentScreenState(parent) {}

void DocumentFormState::open(const QString& number, const QDate& date, const std::optional<QDate>& secondDate,
                             const QString& notes)
{
    number_ = number;
    date_ = date;
    secondDate_ = secondDate;
    notes_ = notes;
}

void DocumentFormState::setPartner(std::optional<long long> id, const QString& name)
{
    partnerId_ = id;
    partnerName_ = name;
}

void DocumentFormState::setDate(const QDate& date)
{
    date_ = date;
    Q_EMIT headerChanged();
}

void DocumentFormState::setSecondDate(const std::optional<QDate>& date)
{
    secondDate_ = date;
    Q_EMIT headerChanged();
}

void DocumentFormState::suggest(const QString& number)
{
    if (number.isEmpty()) return;
    // Compared before suggested_ is overwritten: with both at "B-7", a new "B-8" replaces both,
    // while a typed "X1" stays and only suggested_ moves on.
    if (number_.isEmpty() || number_ == suggested_) number_ = number;
    suggested_ = number;
    Q_EMIT headerChanged();
}

void DocumentFormState::setSaving(bool saving)
{
    if (saving_ == saving) return;
    saving_ = saving;
    Q_EMIT busyChanged();
}

DocumentFormState::Check DocumentFormState::check() const
{
    Check check;
    check.numberMissing = number_.trimmed().isEmpty();
    check.partnerMissing = !partnerId_.has_value();
    check.noLines = lineCount() == 0;
    return check;
}
