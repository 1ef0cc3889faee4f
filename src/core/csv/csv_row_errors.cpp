#include "core/csv/csv_row_errors.h"

#include "core/common/log.h"

#include <algorithm>

namespace {

QStringList inRowOrder(std::vector<std::pair<int, QString>> lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (auto& [row, text] : lines) out.push_back(std::move(text));
    return out;
}

}  // namespace

void CsvRowErrors::reject(int rowNumber, const QString& reason)
{
    QString text = QStringLiteral("Row %1: ").arg(rowNumber) + reason;
    if (trace_) Log::fail(QStringLiteral("CSV import: ") + text);
    rejected_.emplace_back(rowNumber, std::move(text));
}

QStringList CsvRowErrors::texts() const { return inRowOrder(rejected_); }

void CsvRowErrors::warn(int rowNumber, const QString& warning)
{
    QString text = QStringLiteral("Row %1: ").arg(rowNumber) + warning;
    Log::warn(QStringLiteral("CSV import: ") + text);
    warned_.emplace_back(rowNumber, std::move(text));
}

QStringList CsvRowErrors::warnings() const { return inRowOrder(warned_); }
