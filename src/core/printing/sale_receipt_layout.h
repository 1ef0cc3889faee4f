#pragma once

#include "core/common/money.h"
#include "core/printing/receipt_block.h"
#include "core/printing/receipt_rows.h"
#include "core/printing/sale_receipt.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The sale receipt laid out as blocks for a roll (or A4) page: the business
// header, the order details, the items table, the totals, the tax
// authority's QR code where it applies and the footer, in English or in
// Arabic (right to left). Stateless; any thread.
class SaleReceiptLayout {
public:
    SaleReceiptLayout() = delete;

    // The settings the receipt reads itself.
    struct Settings {
        bool enableZatca = false;
        QString vatNumber;
        double taxRate = 0;  // percent
        bool taxIncluded = true;
        bool receiptRtl = false;
        int currencyDecimals = 2;  // of every amount, the items' prices included
    };

    // The tax rows' figures.
    struct TaxFigures {
        double untaxed = 0;
        double tax = 0;
        double total = 0;
        double percent = 0;  // shown without decimals
        bool shown = false;  // the two tax rows are printed
    };

    struct Laid {
        ReceiptBlocks blocks;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };

    // The blocks of the receipt. now stands for a receipt without an order
    // date. Throws when a logo file exists but cannot be read, or when an
    // item holds a value of the wrong kind. A QR code that cannot be made (a
    // value too long for its record) is left off, with a log line.
    static Laid layOut(const SaleReceipt& receipt, const Settings& settings, const ReceiptRows& rows,
                       const QDateTime& now);

    // Arabic when the receipt is forced right to left or the language is
    // exactly "ar".
    static bool isArabic(const SaleReceipt& receipt, const Settings& settings);
    // The tax figures: the sale's own when it gives its tax, else worked out
    // from the rate (a total that includes the tax is split, otherwise the
    // rate applies to the subtotal), rounded to the scale's unit. The total
    // printed is always the sale's.
    static TaxFigures taxFigures(double subtotal, std::optional<double> taxAmount, double total, double taxRate,
                                 bool taxIncluded, MoneyScale scale = MoneyScale::branch());
    // The receipt's label for a key in the language ("vat" takes the
    // percentage, which keeps its sign after its figures in either
    // direction); an unknown key gives itself.
    static QString label(const QString& key, bool arabic, double percent = 0);

    // The note under the QR code.
    static QString qrNote();
};
