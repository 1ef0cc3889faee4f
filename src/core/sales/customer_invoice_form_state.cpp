/*
 * Holds an invoice while it is edited and turns it into the record to be stored. Opening fills the
 * header and lines, loading fetches customers and a suggested number in the background, and edits
 * to the lines are announced through linesChanged. Saving builds a fresh invoice from header and
 * lines, with totals worked out anew, and passes it to the actions object.
 */
#include "core/sales/customer_invoice_form_state.h"

#include "core/common/money.h"
#include "core/common/time.h"
#include "core/sales/customer_invoice_actions.h"
#include "core/sales/customer_invoice_service.h"
#include "core/sales/sale_order_lines.h"

namespace {

// What the form reads when it opens and on refresh.
struct InvoiceFormData {
    // Filled off the UI thread and handed over as one value, so the form's members are only
    // touched back on the UI thread.
    SaleCustomers customers;
    QString suggested;
};

}  // namespace

CustomerInvoiceFormState::CustomerInvoiceFormState(Services services, std::optional<CustomerInvoice> editing,
                                                   QObject* parent)
    : DocumentFormState(parent),
      services_(std::move(services)),
      editing_(std::move(editing))
{
    if (editing_) {
        lines_ = editing_->lines;
        setPartner(editing_->partnerId, editing_->partnerName);
        open(editing_->name, editing_->invoiceDate.date(),
             editing_->dueDate ? std::optional<QDate>(editing_->dueDate->date()) : std::nullopt,
             editing_->notes.value_or(QString()));
    } else {
        open(QString(), Clock::now().date(), std::nullopt, QString());
    }
    // The form counts as loading from the start, which keeps save from running before load has
    // ended.
    setLoading(true);
}

double CustomerInvoiceFormState::total() const
{
    return TaxedAmounts::sumOf(lines_, MoneyScale::branch()).total.toReal();
}

void CustomerInvoiceFormState::load(Ended ended)
{
    setLoading(true);
    PartnerStore* partners = &services_.partners;
    CustomerInvoiceService* invoices = &services_.invoices;
    // An invoice being edited already has its number, so only a new one asks for a suggestion.
    const bool suggestNumber = !editing_;
    run(
        [partners, invoices, suggestNumber] {
            InvoiceFormData data;
            data.customers = SaleCustomers::load(*partners);
            if (suggestNumber) data.suggested = invoices->generateInvoiceNumber();
            return data;
        },
        [this, ended](InvoiceFormData data) {
            customers_ = std::move(data.customers);
            suggest(data.suggested);
            endLoad(ended, Outcome::done());
        },
        [this, ended](const QString& message) { failLoad(ended, message); });
}

QStringList CustomerInvoiceFormState::addItems(const std::vector<ProductItem>& items)
{
    QStringList skipped;
    for (const ProductItem& item : items) {
        const bool isVariant = item.type == QLatin1String(ProductItem::kVariant);
        // Starts at 1 for the piece about to be added. With 3 on hand and lines of 2 and 1 in the
        // form, it reaches 4 and the item is skipped, unless it allows negative stock. Lines added
        // earlier in this call count too, so an item picked twice with 1 on hand is added once.
        double requested = 1;
        for (const auto& l : lines_) {
            if (isVariant ? l.variantId == item.id : l.productId == item.id) requested += l.quantity;
        }
        if (!item.allowNegativeStock && requested > item.qtyAvailable) {
            skipped << SaleOrderLines::shortOfStockNote(item.name, item.qtyAvailable, requested);
            continue;
        }
        CustomerInvoiceLine l;
        // A variant's line names its template as the product; a variant without a template id
        // falls back to its own id.
        l.productId = isVariant && item.productTmplId ? *item.productTmplId : item.id;
        l.productName = item.name;
        if (isVariant) {
            l.variantId = item.id;
            l.variantName = item.name;
        }
        l.quantity = 1;
        // The price the customer is sold at; the line's amounts at the currency's unit.
        l.priceUnit = item.listPrice;
        // With a tax rate of 0 the amounts before and after tax are equal, so one result serves
        // both.
        l.priceSubtotal = l.priceTotal =
            TaxedAmounts::ofLine(1, item.listPrice, 0, MoneyScale::branch()).total.toReal();
        l.uomId = item.uomId;
        l.uomName = item.uomName;
        lines_.push_back(l);
    }
    // Emitted once for the whole batch, even when every item was skipped.
    Q_EMIT linesChanged();
    return skipped;
}

void CustomerInvoiceFormState::replaceLine(std::size_t index, const CustomerInvoiceLine& line)
{
    // An index past the end is ignored, without a signal.
    if (index >= lines_.size()) return;
    lines_[index] = line;
    Q_EMIT linesChanged();
}

void CustomerInvoiceFormState::removeLine(std::size_t index)
{
    if (index >= lines_.size()) return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    Q_EMIT linesChanged();
}

CustomerInvoice CustomerInvoiceFormState::invoice() const
{
    // Starting from the edited draft keeps what the form does not set, such as its id.
    CustomerInvoice invoice = editing_.value_or(CustomerInvoice{});
    invoice.name = number().trimmed();
    invoice.partnerId = partnerId().value_or(0);
    invoice.partnerName = partnerName();
    // The form only edits the date: an existing invoice keeps its time of day, a new one takes the
    // present time.
    invoice.invoiceDate = QDateTime(date(), editing_ ? editing_->invoiceDate.time() : Clock::now().time());
    invoice.dueDate = secondDate() ? std::optional<QDateTime>(QDateTime(*secondDate(), QTime(0, 0))) : std::nullopt;
    if (!editing_) invoice.state = QString::fromLatin1(CustomerInvoice::kDraft);
    // Summed from the current lines, so the header's amounts match the lines stored with it.
    const TaxedAmounts sum = TaxedAmounts::sumOf(lines_, MoneyScale::branch());
    invoice.amountTotal = sum.total.toReal();
    invoice.amountTax = sum.tax.toReal();
    invoice.amountPaid = 0;
    invoice.paymentState = QString::fromLatin1(CustomerInvoice::kNotPaid);
    const QString trimmed = notes().trimmed();
    invoice.notes = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    invoice.lines = lines_;
    return invoice;
}

void CustomerInvoiceFormState::save(Ended ended)
{
    // Returns without calling ended when a save or load is running or the checks find something.
    if (isSaving() || isLoading() || !check().ok()) return;
    // A snapshot for the background save; edits made meanwhile do not reach it.
    const CustomerInvoice stored = invoice();
    // A suggestion left as it was is taken anew as the invoice is stored.
    const auto numbering = !editing_ && keepsSuggestion() ? CustomerInvoiceService::Numbering::TakeNext
                                                          : CustomerInvoiceService::Numbering::AsGiven;
    CustomerInvoiceActions* actions = &services_.actions;
    store([actions, stored, numbering] { return actions->save(stored, numbering); }, std::move(ended));
}
