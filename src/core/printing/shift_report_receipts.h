#pragma once

#include "core/common/json.h"
#include "core/common/money.h"
#include "core/printing/receipt_block.h"
#include "core/printing/receipt_rows.h"

#include <QString>
#include <optional>
#include <vector>

// The two roll reports of one shift: the sales report (who ran it and when,
// its order figures, its cash analysis and what each product sold) and the
// liquidity report (what each payment method took, the cash moved in and
// out, and what the shift holds as money). Their fixed texts are English or
// Arabic; names and the footer print as stored, dates as local date and
// time. Money is the currency symbol, a blank and the currency's decimals,
// without grouping. Stateless; any thread.
class ShiftReportReceipts {
public:
    ShiftReportReceipts() = delete;

    // What both reports print around their figures.
    struct Head {
        QString businessName;
        // A picture file; none, or a path without a file, prints no logo.
        std::optional<QString> companyLogo;
        QString currencySymbol;
        QString footer;
        bool arabic = false;  // the Arabic texts
        int currencyDecimals = 2;
    };

    // The sales report. productSales: maps of "product_name", "quantity" and
    // "total", printed in list order; shift: PosSession::toJson; statistics:
    // ShiftFigures::getSessionOrderStatistics; the cash figures as
    // ShiftCashAnalysis holds them. Throws when a logo file exists but
    // cannot be read.
    static ReceiptBlocks layOutSales(const Head& head, const std::vector<Json>& productSales, Money closingCash,
                                     Money difference, Money openingCash, const Json& shift, const Json& statistics,
                                     const ReceiptRows& rows);
    // The liquidity report (ShiftFigures::getSessionLiquidity): one row per
    // payment method, in its order, the cash in and out, the total, and what
    // stayed on customers' accounts.
    static ReceiptBlocks layOutLiquidity(const Head& head, const Json& liquidity, const Json& shift,
                                         const ReceiptRows& rows);

    // "Sales-" or "Liquidity-" and the shift's name.
    static QString salesJobName(const Json& shift);
    static QString liquidityJobName(const Json& shift);
    // "SAR 12.50"
    static QString money(const QString& currencySymbol, double amount, int decimals = 2);
    // A stored time (local, or UTC with its "Z") as the local date and time:
    // "2025-03-07 09:05"; a text that is no time as it stands.
    static QString dateText(const QString& stored);
};
