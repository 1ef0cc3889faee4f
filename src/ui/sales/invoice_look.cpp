#include "ui/sales/invoice_look.h"

#include "core/l10n/app_localizations.h"
#include "core/sales/customer_invoice.h"

#include <QLabel>
#include <QWidget>
#include <cmath>

namespace InvoiceLook {

using L = AppLocalizations;

QColor stateColor(const QString& state)
{
    if (state == QLatin1String(CustomerInvoice::kConfirmed)) return kBlue;
    if (state == QLatin1String(CustomerInvoice::kCancel)) return kRed;
    return kGrey;
}

QString paymentStateText(const QObject* context, const QString& paymentState)
{
    if (paymentState == QLatin1String(CustomerInvoice::kNotPaid))
        return L::textOr(context, &L::notPaid, QStringLiteral("Not Paid"));
    if (paymentState == QLatin1String(CustomerInvoice::kPartial))
        return L::textOr(context, &L::partiallyPaid, QStringLiteral("Partially Paid"));
    if (paymentState == QLatin1String(CustomerInvoice::kPaid))
        return L::textOr(context, &L::posOrdersFilterPaid, QStringLiteral("Paid"));
    return paymentState;
}

QColor paymentStateColor(const QString& paymentState)
{
    if (paymentState == QLatin1String(CustomerInvoice::kNotPaid)) return kRed;
    if (paymentState == QLatin1String(CustomerInvoice::kPartial)) return kOrange;
    if (paymentState == QLatin1String(CustomerInvoice::kPaid)) return kGreen;
    return kGrey;
}

QLabel* badge(QWidget* parent, const QString& text, const QColor& color)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("invoiceBadge"));
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 36);"
                                        " border: 1px solid %1; border-radius: 4px; padding: 1px 6px;"
                                        " font-size: 11px; font-weight: 600; }")
                             .arg(color.name())
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue()));
    return label;
}

QLabel* text(QWidget* parent, const QString& text, const char* role)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (role) label->setProperty("role", QString::fromLatin1(role));
    return label;
}

QString plainNumber(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', 15);
}

}  // namespace InvoiceLook
