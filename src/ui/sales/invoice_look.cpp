#include "ui/sales/invoice_look.h"

#include "core/l10n/app_localizations.h"
#include "core/sales/customer_invoice.h"
#include "core/sales/sale_order.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/material_icons.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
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

QString stateText(const QObject* context, const QString& state)
{
    if (state == QLatin1String(CustomerInvoice::kDraft)) return L::in(context).posOrdersFilterDraft().toUpper();
    if (state == QLatin1String(CustomerInvoice::kConfirmed)) return L::in(context).confirmed().toUpper();
    if (state == QLatin1String(CustomerInvoice::kCancel)) return L::in(context).cancelled().toUpper();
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
    return kGrey;
}

QString paymentRecordStateText(const QObject* context, const QString& state)
{
    if (state == QLatin1String(Payment::kDraft)) return L::in(context).posOrdersFilterDraft();
    if (state == QLatin1String(Payment::kPosted)) return L::in(context).posted();
    if (state == QLatin1String(Payment::kReconciled)) return L::in(context).reconciled();
    if (state == QLatin1String(Payment::kCancel)) return L::in(context).cancelled();
    return state;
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

QString unreconcileQuestion(const QObject* context, const QString& amount, const QString& document)
{
    return L::in(context).unreconcileQuestion(amount, document);
}

QString itemsText(const QObject* context, std::size_t count)
{
    const auto n = static_cast<qint64>(count);
    return AppLocalizations::in(context).itemsCount(n);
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

QVBoxLayout* scrolledBody(QWidget* page, QVBoxLayout* outer, int spacing)
{
    auto* scroll = new QScrollArea(page);
    scroll->setProperty("plain", true);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 8, 24, 24);
    layout->setSpacing(spacing);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    return layout;
}

FormBar formBar(QWidget* form, const char* saveName, const char* discardName)
{
    FormBar bar{new QHBoxLayout, new QPushButton(form), new BusyRing(kPurple, 22, form), new QPushButton(form)};
    bar.row->setContentsMargins(16, 10, 16, 6);
    bar.save->setObjectName(QString::fromLatin1(saveName));
    bar.save->setStyleSheet(
        QStringLiteral("QPushButton { background: #714B67; color: white; border: none;"
                       " border-radius: 4px; padding: 6px 16px; font-weight: 600; }"
                       "QPushButton:disabled { background: #B9A5B4; }"));
    bar.saving->hide();
    bar.discard->setObjectName(QString::fromLatin1(discardName));
    bar.row->addWidget(bar.save);
    bar.row->addWidget(bar.saving);
    bar.row->addWidget(bar.discard);
    bar.row->addStretch(1);
    return bar;
}

void addProductsHeading(QVBoxLayout* body, QLabel*& title, QPushButton*& add)
{
    QWidget* host = body->parentWidget();
    auto* row = new QHBoxLayout;
    title = text(host, {});
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    row->addWidget(title);
    row->addStretch(1);
    add = new QPushButton(host);
    add->setObjectName(QStringLiteral("addProducts"));
    add->setIcon(MaterialIcons::icon(QStringLiteral("add_shopping_cart"), 18, kPurple));
    row->addWidget(add);
    body->addSpacing(8);
    body->addLayout(row);
}

void addLineRows(QVBoxLayout* body, QLabel*& none, QWidget*& host, QVBoxLayout*& rows)
{
    none = text(body->parentWidget(), {}, "secondary");
    none->setObjectName(QStringLiteral("noProductsAdded"));
    body->addWidget(none);
    host = new QWidget(body->parentWidget());
    rows = new QVBoxLayout(host);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    body->addWidget(host);
}

void addTotalCard(QVBoxLayout* body, QLabel*& caption, QLabel*& amount, const char* amountName)
{
    auto* card = new QFrame(body->parentWidget());
    card->setProperty("surface", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 10, 16, 10);
    caption = text(card, {});
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    amount = text(card, {});
    amount->setObjectName(QString::fromLatin1(amountName));
    amount->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    row->addWidget(caption);
    row->addStretch(1);
    row->addWidget(amount);
    body->addWidget(card);
}

void clearRows(QLayout* rows)
{
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

SettledBy settledBy(const PaymentReconciliation& row, const std::vector<Payment>& payments)
{
    SettledBy by{QStringLiteral("Payment #") + QString::number(row.paymentId), QStringLiteral("Reconciliation")};
    for (const Payment& p : payments) {
        if (p.id != row.paymentId) continue;
        by.name = p.name;
        by.method = p.paymentMethodName;
    }
    return by;
}

QVBoxLayout* dialogColumn(QDialog* dialog)
{
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(8);
    auto* title = text(dialog, dialog->windowTitle());
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(17);
    title->setFont(bold);
    column->addWidget(title);
    return column;
}

QWidget* emptyState(QStackedWidget* pages, const char* objectName, QLabel*& emptyText)
{
    auto* empty = new QWidget(pages);
    empty->setObjectName(QString::fromLatin1(objectName));
    auto* column = new QVBoxLayout(empty);
    column->addStretch(1);
    column->addWidget(MaterialIcons::label(empty, QStringLiteral("receipt_long"), 72, kGrey), 0, Qt::AlignHCenter);
    emptyText = text(empty, {}, "secondary");
    emptyText->setAlignment(Qt::AlignCenter);
    column->addWidget(emptyText);
    column->addStretch(2);
    return empty;
}

QString plainNumber(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', 15);
}

}  // namespace InvoiceLook
