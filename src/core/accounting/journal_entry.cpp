/*
 * Converts an entry between its stored record and the struct, and answers whether its two sides
 * agree. fromMap checks the kinds of the values but not the balance, so callers that store or post
 * ask isBalanced separately. Both totals are sums in Money at one scale, and the comparison is
 * made on those exact sums; the real-number totals serve the message text.
 */
#include "core/accounting/journal_entry.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"
#include "core/common/time.h"

#include <charconv>
#include <cmath>

namespace {

// An invalid date becomes JSON null, so "no date" stays distinct from a real moment.
Json stampOrNull(const QDateTime& t) { return t.isValid() ? Json(Time::toLocalIso(t)) : Json(nullptr); }

}  // namespace

JournalEntry JournalEntry::fromMap(const Json& map)
{
    JsonFields::requireObject(map);
    JournalEntry e;
    e.id = JsonFields::lenientId(map, "id");
    e.name = JsonFields::requireText(map, "name");
    e.date = JsonFields::requireDate(map, "date");
    e.journalId = JsonFields::lenientId(map, "journal_id").value_or(0);
    e.journalName = JsonFields::optionalText(map, "journal_name");
    e.state = JsonFields::optionalText(map, "state").value_or(QString::fromLatin1(kDraft));
    e.referenceType = JsonFields::optionalText(map, "reference_type");
    e.referenceId = JsonFields::lenientId(map, "reference_id");
    e.referenceName = JsonFields::optionalText(map, "reference_name");
    const auto lines = map.find("lines");
    // A missing key and a value that is no array are refused alike. An empty array passes: its
    // entry has two zero totals and therefore counts as balanced.
    if (lines == map.end() || !lines->is_array()) {
        throw FormatError(QStringLiteral("Invalid field 'lines': expected a list of lines"));
    }
    e.lines.reserve(lines->size());
    // A line that cannot be read throws out of the whole call, so no entry comes back with part of
    // its lines.
    for (const Json& line : *lines) e.lines.push_back(JournalLine::fromMap(line));
    e.memo = JsonFields::optionalText(map, "memo");
    e.postedDate = JsonFields::dateOr(map, "posted_date", QDateTime());
    e.createdAt = JsonFields::dateOr(map, "created_at", QDateTime());
    e.updatedAt = JsonFields::dateOr(map, "updated_at", QDateTime());
    return e;
}

Json JournalEntry::toMap() const
{
    Json lineMaps = Json::array();
    for (const auto& line : lines) lineMaps.push_back(line.toMap());
    return Json{{"id", JsonFields::optionalWholeNumberJson(id)},
                {"name", name},
                {"date", stampOrNull(date)},
                {"journal_id", journalId},
                {"journal_name", JsonFields::optionalTextJson(journalName)},
                {"state", state},
                {"reference_type", JsonFields::optionalTextJson(referenceType)},
                {"reference_id", JsonFields::optionalWholeNumberJson(referenceId)},
                {"reference_name", JsonFields::optionalTextJson(referenceName)},
                {"lines", std::move(lineMaps)},
                {"memo", JsonFields::optionalTextJson(memo)},
                {"posted_date", stampOrNull(postedDate)},
                {"created_at", JsonFields::localStampOrNow(createdAt)},
                {"updated_at", JsonFields::localStampOrNow(updatedAt)}};
}

Money JournalEntry::debitTotal(MoneyScale scale) const
{
    Money sum = Money::zero(scale);
    for (const auto& line : lines) sum += line.debitAt(scale);
    return sum;
}

Money JournalEntry::creditTotal(MoneyScale scale) const
{
    Money sum = Money::zero(scale);
    for (const auto& line : lines) sum += line.creditAt(scale);
    return sum;
}

double JournalEntry::totalDebit() const { return debitTotal().toReal(); }

double JournalEntry::totalCredit() const { return creditTotal().toReal(); }

// Exact equality is enough because both sides are already whole units. As reals 0.1 + 0.2 differs
// from 0.3; at two decimals it is 10 + 20 = 30 units on one side and 30 on the other.
bool JournalEntry::balances(Money debit, Money credit) { return debit == credit; }

bool JournalEntry::balances(double debit, double credit, MoneyScale scale)
{
    if (!std::isfinite(debit) || !std::isfinite(credit)) return false;
    return balances(Money::fromReal(debit, scale), Money::fromReal(credit, scale));
}

bool JournalEntry::isBalanced() const
{
    // The scale is fetched once and used for both sides, so they cannot be read at different
    // precisions.
    const MoneyScale scale = MoneyScale::branch();
    // The lines are looked at first because debitTotal() and creditTotal() throw for such an
    // amount, while this question is to be answered with false.
    for (const auto& line : lines) {
        if (!std::isfinite(line.debit) || !std::isfinite(line.credit)) return false;
    }
    return balances(debitTotal(scale), creditTotal(scale));
}

QString JournalEntry::unbalancedMessage() const
{
    return QStringLiteral("Journal entry is not balanced! Debit: ") + amountText(totalDebit()) +
           QStringLiteral(", Credit: ") + amountText(totalCredit());
}

QString JournalEntry::amountText(double amount)
{
    // Infinity and not-a-number have no decimal form, so they keep Qt's own text and get no ".0".
    if (!std::isfinite(amount)) return QString::number(amount);
    // The longest text is that of a tiny number with its leading zeros, under 330 characters, so
    // the conversion fits and its error code need not be looked at.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}
