/*
 * Turns stored state, stage and payment state strings into translated names and colours. Each
 * function compares its argument with the model's constants by exact, case-sensitive match and
 * falls through to grey or to the stored text, so a value it does not know still shows. Texts are
 * looked up at the call, and nothing is kept between calls.
 */
#include "ui/sales/invoice_look.h"

#include "core/l10n/app_localizations.h"
#include "core/sales/customer_invoice.h"
#include "core/sales/sale_order.h"
#include "ui/documents/document_look.h"

namespace InvoiceLook {

using L = AppLocalizations;
using namespace DocumentLook;

QColor stateColor(const QString& state)
{
    if (state == QLatin1String(CustomerInvoice::kConfirmed)) return kBlue;
    if (state == QLatin1String(CustomerInvoice::kCancel)) return kRed;
    // Draft has no branch of its own: it shares this grey with unknown states.
    return kGrey;
}

QString stateText(const QObject* context, const QString& state)
{
    if (state == QLatin1String(CustomerInvoice::kDraft)) return L::in(context).posOrdersFilterDraft().toUpper();
    if (state == QLatin1String(CustomerInvoice::kConfirmed)) return L::in(context).confirmed().toUpper();
    if (state == QLatin1String(CustomerInvoice::kCancel)) return L::in(context).cancelled().toUpper();
    // The stored text is put in capitals too, so an unknown "posted" shows as "POSTED".
    return state.toUpper();
}

QString stageText(const QObject* context, const QString& stage)
{
    if (stage == QLatin1String(SaleOrder::kQuotation)) return L::in(context).quotation();
    if (stage == QLatin1String(SaleOrder::kOrder)) return L::in(context).order();
    if (stage == QLatin1String(SaleOrder::kInvoiceCreated)) return L::in(context).invoiceCreated();
    return stage;
}

QColor stageColor(const QString& stage)
{
    if (stage == QLatin1String(SaleOrder::kQuotation)) return kOrange;
    if (stage == QLatin1String(SaleOrder::kOrder)) return kBlue;
    if (stage == QLatin1String(SaleOrder::kInvoiceCreated)) return kGreen;
    // A stage needs a branch both here and in stageText(); with one alone it gets its name in grey
    // or its stored text in colour.
    return kGrey;
}

QString paymentStateText(const QObject* context, const QString& paymentState)
{
    if (paymentState == QLatin1String(CustomerInvoice::kNotPaid)) return L::in(context).notPaid();
    if (paymentState == QLatin1String(CustomerInvoice::kPartial)) return L::in(context).partiallyPaid();
    if (paymentState == QLatin1String(CustomerInvoice::kPaid)) return L::in(context).posOrdersFilterPaid();
    return paymentState;
}

QColor paymentStateColor(const QString& paymentState)
{
    if (paymentState == QLatin1String(CustomerInvoice::kNotPaid)) return kRed;
    if (paymentState == QLatin1String(CustomerInvoice::kPartial)) return kOrange;
    if (paymentState == QLatin1String(CustomerInvoice::kPaid)) return kGreen;
    return kGrey;
}

}  // namespace InvoiceLook
