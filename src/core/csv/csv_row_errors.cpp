/*
 * Turns a row number and a reason into the text the user sees and, when asked, an English console
 * line. reject() and warn() format at once through rowText() and store the text beside its row
 * number, in the order of the calls. texts() and warnings() sort a copy on demand, so the stored
 * lists keep that order.
 */
#include "core/csv/csv_row_errors.h"

#include "core/common/log.h"
#include "core/l10n/app_localizations.h"

#include <algorithm>

namespace {

QStringList inRowOrder(std::vector<std::pair<int, QString>> lines)
{
    // Stable, so several texts of one row keep the order they were added in: rows 5, 2, 5 come out
    // as 2, first 5, second 5.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (auto& [row, text] : lines) out.push_back(std::move(text));
    return out;
}

}  // namespace

// The lambda owns its copy of the text and ignores the table it is given.
CsvRowReason::CsvRowReason(QString text) : text_([text = std::move(text)](const AppLocalizations&) { return text; }) {}

CsvRowReason::CsvRowReason(QString (AppLocalizations::*text)() const)
    : text_([text](const AppLocalizations& texts) { return (texts.*text)(); })
{}

CsvRowErrors::CsvRowErrors(std::shared_ptr<const AppLocalizations> texts, bool trace)
    : trace_(trace),
      texts_(std::move(texts))
{}

CsvRowErrors::CsvRowErrors() : CsvRowErrors(AppLocalizations::of()) {}

QString CsvRowErrors::rowText(int rowNumber, const CsvRowReason& reason, bool log, bool failure) const
{
    const AppLocalizations& english = AppLocalizations::english();
    if (log) {
        const QString line = QStringLiteral("CSV import: ") + english.csvRowText(rowNumber, reason.in(english));
        if (failure)
            Log::fail(line);
        else
            Log::warn(line);
    }
    const AppLocalizations& texts = texts_ ? *texts_ : english;
    // The reason is asked again here because the console line above needed it in English.
    const QString shown = reason.in(texts);
    // Within right-to-left text the reason (an error's English text, cells of
    // the file) keeps its own direction.
    const bool rightToLeft = texts.locale().textDirection() == Qt::RightToLeft;
    // U+2068 and U+2069 open and close a directional isolate around the reason alone.
    return texts.csvRowText(rowNumber, rightToLeft ? QChar(0x2068) + shown + QChar(0x2069) : shown);
}

void CsvRowErrors::reject(int rowNumber, const CsvRowReason& reason)
{
    rejected_.emplace_back(rowNumber, rowText(rowNumber, reason, trace_, true));
}

QStringList CsvRowErrors::texts() const { return inRowOrder(rejected_); }

void CsvRowErrors::warn(int rowNumber, const CsvRowReason& warning)
{
    // Unlike a rejection, a warning is logged whatever trace_ says.
    warned_.emplace_back(rowNumber, rowText(rowNumber, warning, true, false));
}

QStringList CsvRowErrors::warnings() const { return inRowOrder(warned_); }
