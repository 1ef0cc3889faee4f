/*
 * Turns the stored state and payment state strings of a supplier return into badge colours and
 * translated labels in capitals. Each colour function pairs with a text function that tests the
 * same SupplierReturn constants, so a new state needs a branch in both. An unmatched string does
 * not fail: it gets grey and its own text.
 */
#include "ui/purchasing/supplier_return_look.h"

#include "core/l10n/app_localizations.h"
#include "core/purchasing/supplier_return.h"
#include "ui/documents/document_look.h"

namespace SupplierReturnLook {

QColor stateColor(const QString& state)
{
    if (state == QLatin1String(SupplierReturn::kDraft)) return DocumentLook::kOrange;
    if (state == QLatin1String(SupplierReturn::kConfirmed)) return DocumentLook::kBlue;
    return DocumentLook::kGrey;
}

QString stateText(const QObject* context, const QString& state)
{
    using L = AppLocalizations;
    // The same translation as the list's draft chip, so badge and chip agree.
    if (state == QLatin1String(SupplierReturn::kDraft)) return L::in(context).posOrdersFilterDraft().toUpper();
    if (state == QLatin1String(SupplierReturn::kConfirmed)) return L::in(context).confirmed().toUpper();
    // Underscores stay here, unlike in paymentText: "in_review" would show as "IN_REVIEW".
    return state.toUpper();
}

QColor paymentColor(const QString& paymentState)
{
    if (paymentState == QLatin1String(SupplierReturn::kNotPaid)) return DocumentLook::kRed;
    if (paymentState == QLatin1String(SupplierReturn::kPartial)) return DocumentLook::kOrange;
    if (paymentState == QLatin1String(SupplierReturn::kPaid)) return DocumentLook::kGreen;
    return DocumentLook::kGrey;
}

QString paymentText(const QObject* context, const QString& paymentState)
{
    using L = AppLocalizations;
    if (paymentState == QLatin1String(SupplierReturn::kNotPaid)) return L::in(context).notPaid().toUpper();
    if (paymentState == QLatin1String(SupplierReturn::kPartial)) return L::in(context).partiallyPaid().toUpper();
    if (paymentState == QLatin1String(SupplierReturn::kPaid)) return L::in(context).posOrdersFilterPaid().toUpper();
    // For example "on_hold" becomes "ON HOLD".
    QString text = paymentState.toUpper();
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

}  // namespace SupplierReturnLook
