#pragma once

#include <QString>
#include <optional>
#include <vector>

// Where one operation of the cloud log stands after a sync reset has
// classified it.
enum class PosResetDisposition {
    completed,    // posted on the server
    terminal,     // failed for good on the server
    quarantined,  // flagged for a person's review
    preserved,    // still pending, kept
};

// Why a reconcile did not run.
enum class PosResetAbort { notEnrolled, notAuthorized, serverUnreachable };

// One operation of the cloud log as a reset classified it.
struct PosResetOperation {
    PosResetDisposition disposition = PosResetDisposition::preserved;
    // Whether the operation moves money (a sale, a payment, cash).
    bool affectsMoney = false;
    QString clientOpId = QString();
    QString opType = QString();
    QString status = QStringLiteral("queued");
};

// What an inspection or a reconcile of the cloud log found.
struct PosResetReport {
    // True when a reconcile ran to its end.
    bool ran = false;
    std::optional<PosResetAbort> abort;
    std::vector<PosResetOperation> operations;
    bool receivablesRefreshed = false;

    int countOf(PosResetDisposition disposition) const;
    int completed() const { return countOf(PosResetDisposition::completed); }
    int terminal() const { return countOf(PosResetDisposition::terminal); }
    int preserved() const { return countOf(PosResetDisposition::preserved); }
    int quarantined() const { return countOf(PosResetDisposition::quarantined); }
    // Preserved plus quarantined.
    int unresolved() const { return preserved() + quarantined(); }
    // The unresolved operations that move money.
    int unresolvedFinancial() const;
};
