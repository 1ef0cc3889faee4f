#pragma once

#include "ui/catalog/product_picker_dialog.h"
#include "ui/shell/frame_services.h"

#include <QString>
#include <functional>

class CashierSession;
class CloudOperations;
class CurrencyFormat;
class CustomerInvoiceActions;
class CustomerInvoiceService;
class PartnerStore;
class QWidget;
struct InvoicePdfInput;

// What the customer invoice screens (list, form, details) use; the list
// hands it on to the pages it opens.
struct InvoiceScreenServices {
    // Makes the invoice's PDF from what it is given and gives the file's
    // path; runs off the UI thread. Empty while the program has no invoice
    // PDF: the details then offer no print.
    using MakePdf = std::function<QString(const InvoicePdfInput&)>;

    CustomerInvoiceService& invoices;
    CustomerInvoiceActions& actions;
    PartnerStore& partners;
    CloudOperations& cloud;  // the customer form's upsert
    CashierSession& cashier;
    const CurrencyFormat& currency;
    ProductPickerDialog::Services picker;
    FrameServices frame;
    MakePdf makePdf;
    // Offers a made PDF to keep (the share dialog), not waited for; empty:
    // the details say where the file is.
    using Share = std::function<void(QWidget* over, const QString& file, const QString& title)>;
    Share share;
};
