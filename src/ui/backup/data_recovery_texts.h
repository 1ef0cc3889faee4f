#pragma once

#include "core/cloud_seams/pos_reset_report.h"

#include <QString>
#include <optional>

// The fixed English texts of the data recovery screen that depend on data:
// how a snapshot file is shown, and the questions and answers of the sync
// reset.
namespace DataRecoveryTexts {

// A snapshot's time from its file name: the part between "<table>." and
// ".json" (each cut only when present), shown as "2025-01-31 14:05:09" when
// it is a stamp "20250131_140509", else as it is.
QString stampOf(const QString& table, const QString& fileName);
// A file length: "1023 B", "1.0 KB", "1.0 MB"; empty when unknown.
QString sizeOf(std::optional<qint64> bytes);

// The confirmation of a snapshot restore.
QString restoreQuestion(const QString& table, const QString& stamp);
// The first paragraph of the reset's question, from the inspection.
QString unresolvedLine(const PosResetReport& inspection);
// The reset's question: the unresolved line and what the reset does.
QString resetQuestion(const PosResetReport& inspection);
// The text of "Reconciled with the server".
QString reconciledText(const PosResetReport& report);
// The text of "Reset could not be completed": the reason and that nothing
// was deleted.
QString notCompletedText(std::optional<PosResetAbort> abort);

}  // namespace DataRecoveryTexts
