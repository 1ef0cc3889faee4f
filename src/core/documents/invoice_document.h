#pragma once

#include "core/common/json.h"
#include "core/documents/company_info.h"
#include "core/documents/document_frame.h"
#include "core/printing/receipt_document.h"

#include <QString>

// The customer invoice on A4, in English whatever the interface: the
// customer box, the lines on a blue header, the totals, the payments and,
// when the shop prints it, the tax QR.
class InvoiceDocument {
public:
    InvoiceDocument() = delete;

    // The number the invoice is known by: pos_reference, else name (empty
    // when neither is given).
    static QString numberOf(const Json& order);
    // The customer: partner_name, else partner_id's name, else
    // customer_name, else "Walk-in Customer".
    static QString customerOf(const Json& order);

    // Throws on a value of the wrong kind, and for a date_order that is no
    // date when the QR is drawn.
    static ReceiptDocument build(const DocumentFrame& frame, const CompanyInfo& company, const Json& order,
                                 const Json& lines, const Json& payments);
};
