#pragma once

#include "core/common/json.h"
#include "core/common/money.h"
#include "core/documents/company_info.h"
#include "core/documents/document_frame.h"
#include "core/printing/receipt_document.h"

#include <QString>
#include <vector>

// A shift's two A4 reports, in English or Arabic (every block mirrored):
// the sales report (the shift box, its order statistics, its product sales
// a row at a time, its cash) and the liquidity report (the shift box, its
// takings per tender, the cash moved in and out and what the shift holds as
// money, kept together on one page).
class ShiftReportDocuments {
public:
    ShiftReportDocuments() = delete;

    // The shift's name; throws PosError when the shift has none.
    static QString nameOf(const Json& shift);

    // Throws for a shift without a name or start_at and on a value of the
    // wrong kind. The cash figures as ShiftCashAnalysis holds them; the
    // difference shows green when it is zero, else red.
    static ReceiptDocument sales(const DocumentFrame& frame, const CompanyInfo& company, const QString& language,
                                 const std::vector<Json>& products, const Json& shift, const Json& statistics,
                                 Money closingBalance, Money difference, Money openingBalance);
    // liquidity: as ShiftFigures::getSessionLiquidity gives it.
    static ReceiptDocument liquidity(const DocumentFrame& frame, const CompanyInfo& company, const QString& language,
                                     const Json& liquidity, const Json& shift);
};
