#include "ui/purchasing/supplier_return_look.h"

#include "core/purchasing/supplier_return.h"
#include "ui/sales/invoice_look.h"

namespace SupplierReturnLook {

QColor stateColor(const QString& state)
{
    if (state == QLatin1String(SupplierReturn::kDraft)) return InvoiceLook::kOrange;
    if (state == QLatin1String(SupplierReturn::kConfirmed)) return InvoiceLook::kBlue;
    return InvoiceLook::kGrey;
}

QString stateText(const QString& state) { return state.toUpper(); }

QColor paymentColor(const QString& paymentState)
{
    if (paymentState == QLatin1String(SupplierReturn::kNotPaid)) return InvoiceLook::kRed;
    if (paymentState == QLatin1String(SupplierReturn::kPartial)) return InvoiceLook::kOrange;
    if (paymentState == QLatin1String(SupplierReturn::kPaid)) return InvoiceLook::kGreen;
    return InvoiceLook::kGrey;
}

QString paymentText(const QString& paymentState)
{
    QString text = paymentState.toUpper();
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

}  // namespace SupplierReturnLook
