#include "ui/purchasing/supplier_return_look.h"

#include "core/l10n/app_localizations.h"
#include "core/purchasing/supplier_return.h"
#include "ui/sales/invoice_look.h"

namespace SupplierReturnLook {

QColor stateColor(const QString& state)
{
    if (state == QLatin1String(SupplierReturn::kDraft)) return InvoiceLook::kOrange;
    if (state == QLatin1String(SupplierReturn::kConfirmed)) return InvoiceLook::kBlue;
    return InvoiceLook::kGrey;
}

QString stateText(const QObject* context, const QString& state)
{
    using L = AppLocalizations;
    if (state == QLatin1String(SupplierReturn::kDraft)) return L::in(context).posOrdersFilterDraft().toUpper();
    if (state == QLatin1String(SupplierReturn::kConfirmed)) return L::in(context).confirmed().toUpper();
    return state.toUpper();
}

QColor paymentColor(const QString& paymentState)
{
    if (paymentState == QLatin1String(SupplierReturn::kNotPaid)) return InvoiceLook::kRed;
    if (paymentState == QLatin1String(SupplierReturn::kPartial)) return InvoiceLook::kOrange;
    if (paymentState == QLatin1String(SupplierReturn::kPaid)) return InvoiceLook::kGreen;
    return InvoiceLook::kGrey;
}

QString paymentText(const QObject* context, const QString& paymentState)
{
    using L = AppLocalizations;
    if (paymentState == QLatin1String(SupplierReturn::kNotPaid)) return L::in(context).notPaid().toUpper();
    if (paymentState == QLatin1String(SupplierReturn::kPartial)) return L::in(context).partiallyPaid().toUpper();
    if (paymentState == QLatin1String(SupplierReturn::kPaid)) return L::in(context).posOrdersFilterPaid().toUpper();
    QString text = paymentState.toUpper();
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

}  // namespace SupplierReturnLook
