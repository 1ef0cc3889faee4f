#include "core/csv/csv_row_errors.h"

#include "core/common/log.h"

#include <algorithm>

void CsvRowErrors::reject(int rowNumber, const QString& reason)
{
    QString text = QStringLiteral("Row %1: ").arg(rowNumber) + reason;
    if (trace_) Log::fail(QStringLiteral("CSV import: ") + text);
    rejected_.emplace_back(rowNumber, std::move(text));
}

QStringList CsvRowErrors::texts() const
{
    std::vector<std::pair<int, QString>> ordered = rejected_;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    out.reserve(static_cast<qsizetype>(ordered.size()));
    for (auto& [row, text] : ordered) out.push_back(std::move(text));
    return out;
}
