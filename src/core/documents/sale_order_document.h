#pragma once

#include "core/common/json.h"
#include "core/documents/company_info.h"
#include "core/documents/document_frame.h"
#include "core/printing/receipt_document.h"

#include <QString>

// The quotation or sale order on A4, in English or Arabic (every block
// mirrored): the order box, the lines with their tax, the totals, the notes
// and, on a sale order the shop prints it on, the tax QR. A quantity shows
// its decimals (up to three, trailing zeros dropped).
class SaleOrderDocument {
public:
    SaleOrderDocument() = delete;

    // Arabic for "ar", English for any other code. Throws on a value of the
    // wrong kind and on an order or delivery date that is no date.
    static ReceiptDocument build(const DocumentFrame& frame, const CompanyInfo& company, const QString& language,
                                 const Json& lines, const Json& order);
};
