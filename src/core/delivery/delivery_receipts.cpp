/*
 * Builds the receipt that goes out with a delivery order as a PDF and, where the settings allow
 * it, sends that PDF to the system printer. print() calls pdfOf(), which looks up the customer and
 * the cashier, has the static saleReceiptOf() fill in the order's part, then adds the business
 * fields before the layout. A failed customer or cashier lookup does not stop the receipt, while
 * an exception from the settings or the layout reaches the caller. The class holds only references
 * to its services, so nothing is remembered between calls.
 */
#include "core/delivery/delivery_receipts.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/delivery/delivery_collection.h"
#include "core/partners/partner_store.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/receipt_document.h"
#include "core/settings/settings_service.h"
#include "core/shifts/pos_session_service.h"

namespace {

// Text of spaces only counts as missing, so addressOf() can move on to its next candidate; text
// that passes is returned as stored, not trimmed.
std::optional<QString> notBlank(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return text;
}

// A missing key or a value that is not a boolean, such as 1 or "true", counts as disabled. The
// type is tested first because get<bool>() throws on any other type.
bool receiptPrinterEnabled(const Json& settings)
{
    const auto enabled = settings.find("enabled");
    return enabled != settings.end() && enabled->is_boolean() && enabled->get<bool>();
}

}  // namespace

DeliveryReceipts::DeliveryReceipts(SimpleDatabaseService& store, SettingsService& settings, PosSessionService& sessions,
                                   LocalPrinterService& printer)
    : store_(store),
      settings_(settings),
      sessions_(sessions),
      printer_(printer)
{}

ReceiptPageFormat DeliveryReceipts::pageFormat() { return ReceiptPageFormat::roll(kRollWidthMm, kRollMarginMm); }

QString DeliveryReceipts::jobNameOf(const PosOrder& order) { return QStringLiteral("Delivery-Receipt-") + order.name; }

std::optional<QString> DeliveryReceipts::addressOf(const PosOrder& order, const std::optional<Partner>& partner)
{
    if (auto address = notBlank(order.deliveryAddress)) return address;
    if (!partner) return std::nullopt;
    // A default address with a blank full text does not end the search: the partner's own address
    // line is still tried.
    if (const auto chosen = partner->defaultAddress()) {
        if (auto full = notBlank(chosen->fullAddress())) return full;
    }
    return notBlank(partner->address);
}

SaleReceipt DeliveryReceipts::saleReceiptOf(const Assignment& assignment, const Customer& customer,
                                            const std::optional<QString>& cashier, const QString& language,
                                            const QString& currencySymbol)
{
    const PosOrder& order = assignment.order;
    SaleReceipt receipt;
    receipt.currencySymbol = currencySymbol;
    receipt.cashierName = cashier;
    // The name comes from the order itself, so it is printed even when the partner's row is gone;
    // phone and address depend on the lookup.
    receipt.customerName = order.partnerName;
    receipt.customerPhone = customer.phone;
    receipt.customerAddress = customer.address;
    receipt.orderNumber = order.name;
    // Nothing is paid yet: the receipt says what the delivery man is to collect.
    receipt.amountToCollect = DeliveryCollection::expectedAmount(order);
    for (const PosOrderLine& line : order.lines) {
        receipt.items.push_back(Json{{"name", line.productName.toStdString()},
                                     {"quantity", line.qty},
                                     {"price", line.priceUnit},
                                     {"discount", line.discount},
                                     {"discount_type", line.discountType.toStdString()},
                                     {"subtotal", line.priceSubtotalIncl}});
    }
    // The lines carry their tax; the order says how much of it there is.
    const MoneyScale scale = MoneyScale::branch();
    // The sums are done as Money at the branch's scale rather than on raw doubles. With lines of
    // 115.00, tax of 15.00 and a fee of 10.00, the subtotal is 115 - 15 = 100 and the total 115 +
    // 10 = 125: the fee enters the total only.
    const Money lines = order.subtotalAt(scale);
    receipt.taxAmount = order.amountTax;
    receipt.subtotal = (lines - Money::fromReal(order.amountTax, scale)).toReal();
    receipt.total = (lines + Money::fromReal(assignment.deliveryFee, scale)).toReal();
    receipt.amountPaid = order.amountTotal;
    receipt.change = 0;
    receipt.deliveryFee = assignment.deliveryFee;
    receipt.language = language;
    // An invalid date is passed on as no date, so the receipt never holds an invalid QDateTime.
    receipt.orderDate = order.dateOrder.isValid() ? std::optional<QDateTime>(order.dateOrder) : std::nullopt;
    receipt.isDeliveryReceipt = true;
    receipt.deliveryAgentName = assignment.deliveryManName;
    return receipt;
}

QString DeliveryReceipts::currencySymbol() { return settings_.getCurrencySymbol(); }

DeliveryReceipts::Customer DeliveryReceipts::customerOf(const PosOrder& order)
{
    // found stays false both here and for a missing row; pdfOf() tests partnerId before calling,
    // so only the missing row is logged.
    if (!order.partnerId) return {};
    const auto partner = PartnerStore(store_).find(*order.partnerId);
    if (!partner) return {};
    return {true, notBlank(partner->phone), addressOf(order, partner)};
}

QByteArray DeliveryReceipts::pdfOf(const Assignment& assignment, const QString& language, const QString& currencySymbol)
{
    Customer customer;
    if (assignment.order.partnerId) {
        try {
            customer = customerOf(assignment.order);
            if (!customer.found) Log::info(QStringLiteral("📞 Partner not found in database"));
        } catch (const std::exception& e) {
            Log::fail(QStringLiteral("Error loading partner phone: ") + PosError::messageOf(e));
        }
    }
    std::optional<QString> cashier;
    // The cashier has a try block of its own, so a failed session read keeps the customer data
    // loaded above, and the receipt goes on without a cashier.
    try {
        if (const auto session = sessions_.getCurrentSession()) {
            cashier = session->userName;
        } else {
            Log::info(QStringLiteral("👤 No active session found"));
        }
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error loading session: ") + PosError::messageOf(e));
    }

    SaleReceipt receipt = saleReceiptOf(assignment, customer, cashier, language, currencySymbol);
    // saleReceiptOf() is static and cannot reach the settings, so these fields must be filled
    // before generatePdfReceipt() lays the receipt out.
    receipt.businessName = settings_.getBusinessName();
    receipt.businessAddress = settings_.getBusinessAddress();
    receipt.businessPhone = settings_.getBusinessPhone();
    receipt.receiptFooter = settings_.getReceiptFooter();
    receipt.companyLogo = settings_.getCompanyLogo();
    const QString job = jobNameOf(assignment.order);
    return printer_.generatePdfReceipt(receipt, pageFormat()).toPdf(job);
}

DeliveryReceipts::Printed DeliveryReceipts::print(const Assignment& assignment, const QString& language,
                                                  const QString& currencySymbol,
                                                  const std::function<bool()>& stillWanted)
{
    Printed printed;
    // Built before any decision about printing, so each return below hands the caller a PDF for
    // the dialog.
    printed.pdf = pdfOf(assignment, language, currencySymbol);
    const Json settings = printer_.getLocalPrinterSettings();
    if (!receiptPrinterEnabled(settings) || LocalPrinterService::usesNetworkPrinter(settings)) return printed;
    // Asked after the PDF is built, since the request may have been dropped meanwhile; an empty
    // function counts as still wanted.
    if (stillWanted && !stillWanted()) return printed;
    const PrintResult result = printer_.printOnSystemPrinter(printed.pdf, jobNameOf(assignment.order));
    if (result) {
        printed.direct = true;
    } else {
        Log::warn(QStringLiteral("Direct print failed: ") + result.error);
    }
    return printed;
}
