#pragma once

#include "ui/catalog/product_picker_dialog.h"
#include "ui/shell/frame_services.h"

#include <QString>
#include <functional>

class AccountingService;
class CloudOperations;
class CurrencyFormat;
class CustomerInvoiceService;
class PartnerStore;
class QWidget;
class SaleOrderService;
class SimpleDatabaseService;
struct SaleOrder;

// What the sale order screens (list, form, details) use; the list hands it
// on to the pages it opens.
struct SaleOrderScreenServices {
    // Makes the quotation's or order's PDF (in Arabic when the receipts are
    // set right to left, else in English) and gives the file's path; runs
    // off the UI thread. Empty while the program has no quotation PDF: the
    // details then offer no print.
    using MakePdf = std::function<QString(const SaleOrder&)>;

    SaleOrderService& orders;
    CustomerInvoiceService& invoices;  // the invoice an order names
    SimpleDatabaseService& store;      // the unit and tax tables
    AccountingService& accounting;     // the cash and bank journals
    PartnerStore& partners;
    CloudOperations& cloud;  // the customer form's upsert
    const CurrencyFormat& currency;
    ProductPickerDialog::Services picker;
    FrameServices frame;
    MakePdf makePdf;
    // Offers a made PDF to keep (the share dialog), not waited for; empty:
    // the details say where the file is.
    using Share = std::function<void(QWidget* over, const QString& file, const QString& title)>;
    Share share;
};
