/*
 * Rebuilds a sale's receipt from its stored order and turns it into PDF bytes. The order supplies
 * names, amounts, payments and lines, while the business details, the cashier and the customer's
 * contact data are read afresh from the settings, the session and the partner record. Those can
 * therefore differ from what held at the sale, but the amounts cannot. Producing the PDF goes
 * through the same receipt inputs that callers can ask for on their own.
 */
#include "core/printing/order_receipt_reprint.h"

#include "core/checkout/checkout_sale.h"
#include "core/checkout/refund_lines.h"
#include "core/common/money.h"
#include "core/data/simple_database_service.h"
#include "core/partners/partner.h"
#include "core/partners/partner_store.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/receipt_document.h"
#include "core/settings/settings_service.h"
#include "core/shifts/pos_session_service.h"

namespace {

// What the partner record adds to the receipt; a field without a value was not found.
struct ReprintCustomer {
    std::optional<QString> phone;
    std::optional<QString> address;
};

// Without a partner id, or when its record is gone, both fields stay empty and the reprint still
// goes ahead.
ReprintCustomer reprintCustomerOf(SimpleDatabaseService& store, const std::optional<long long>& partnerId)
{
    ReprintCustomer customer;
    if (!partnerId) return customer;
    const std::optional<Json> row = store.findRecord(PartnerStore::kTable, *partnerId);
    if (!row) return customer;
    const Partner partner = Partner::fromMap(*row);
    if (partner.phone) customer.phone = partner.phone->trimmed();
    // The default address comes first, then the partner's single address field, then the first of
    // the address list. A blank value in either of the first two falls through to the next choice.
    if (const auto address = partner.defaultAddress(); address && !address->fullAddress().trimmed().isEmpty()) {
        customer.address = address->fullAddress();
    } else if (partner.address && !partner.address->trimmed().isEmpty()) {
        customer.address = partner.address->trimmed();
    } else if (!partner.addresses.empty()) {
        customer.address = partner.addresses.front().fullAddress();
    }
    return customer;
}

}  // namespace

OrderReceiptReprint::OrderReceiptReprint(SimpleDatabaseService& store, SettingsService& settings,
                                         PosSessionService& sessions, LocalPrinterService& printer)
    : store_(store),
      settings_(settings),
      sessions_(sessions),
      printer_(printer)
{}

ReceiptPageFormat OrderReceiptReprint::pageFormat() { return ReceiptPageFormat::roll(80, 2); }

QString OrderReceiptReprint::jobNameOf(const PosOrder& order) { return QString::fromLatin1(kJobPrefix) + order.name; }

SaleReceipt OrderReceiptReprint::receiptOf(const PosOrder& order, const QString& currencySymbol,
                                           const QString& language)
{
    const SettingsService::AllSettings settings = settings_.getAllSettings();
    SaleReceipt receipt;
    receipt.businessName = settings.businessName;
    receipt.businessAddress = settings.businessAddress;
    receipt.businessPhone = settings.businessPhone;
    receipt.receiptFooter = settings.receiptFooter;
    receipt.companyLogo = settings.companyLogo;
    receipt.currencySymbol = currencySymbol;

    const ReprintCustomer customer = reprintCustomerOf(store_, order.partnerId);
    receipt.customerPhone = customer.phone;
    receipt.customerAddress = customer.address;
    // For a delivery, the address stored with the order wins over the partner's, which may have
    // changed since. A blank one leaves the partner's address in place.
    if (order.forDelivery && order.deliveryAddress && !order.deliveryAddress->trimmed().isEmpty())
        receipt.customerAddress = order.deliveryAddress;
    // When the session is not found the cashier's name stays unset rather than failing the
    // reprint.
    if (const auto session = sessions_.getSessionById(order.sessionId)) receipt.cashierName = session->userName;
    // The name comes from the order itself, so it survives the loss of the partner record.
    receipt.customerName = order.partnerName;
    receipt.orderNumber = order.name;
    // The label names the first payment only. The tenders are listed when there are two or more,
    // since a single one would just repeat the label and the amount paid.
    if (!order.payments.empty()) receipt.paymentLabel = order.payments.front().paymentMethod;
    if (order.payments.size() >= 2) {
        for (const auto& tender : order.payments) receipt.tenders.push_back({tender.paymentMethod, tender.amount});
    }
    receipt.refundedOrders = RefundLines::refundedOrderNames(order.lines);
    receipt.items = CheckoutSale::cartItemsOf(order.lines);
    // The stored amounts, as the sale printed them.
    const MoneyScale scale = MoneyScale::branch();
    // The delivery fee is not part of amountTotal. With a stored total of 115, a tax of 15 and a
    // fee of 10, the subtotal is 100 and the printed total 125.
    receipt.subtotal = Money::round(order.amountTotal - order.amountTax, scale);
    receipt.taxAmount = order.amountTax;
    // Both amounts are brought to the branch's money scale before they are added, so the sum is
    // one of rounded amounts.
    receipt.total = (Money::fromReal(order.amountTotal, scale) + Money::fromReal(order.deliveryFee, scale)).toReal();
    receipt.amountPaid = order.amountPaid;
    receipt.change = order.amountReturn;
    receipt.deliveryFee = order.deliveryFee;
    receipt.language = language;
    receipt.orderDate = order.dateOrder;
    receipt.isDeliveryReceipt = order.forDelivery;
    receipt.deliveryAgentName = order.deliveryManName;
    return receipt;
}

QByteArray OrderReceiptReprint::pdfOf(const PosOrder& order, const QString& currencySymbol, const QString& language)
{
    return printer_.generatePdfReceipt(receiptOf(order, currencySymbol, language), pageFormat())
        .toPdf(jobNameOf(order));
}
