#pragma once

#include "core/catalog/product_item.h"
#include "core/document_screens/document_form_state.h"
#include "core/sales/customer_invoice.h"
#include "core/sales/sale_customers.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class CustomerInvoiceActions;
class CustomerInvoiceService;
class PartnerStore;

// What the customer invoice form edits, without the screen: the header (see
// DocumentFormState: the number, the customer, the invoice and due dates,
// the notes), the lines (added from picked products at the sale price, each
// corrected in the line editor), the customers offered, the checks before a
// save and the draft a save stores, with nothing paid.
//
// It opens empty or with a draft to edit. Lines added here carry no tax; a
// line edited keeps its tax rate. What the form reads and the save run off
// the UI thread.
//
// Threads: the UI thread only.
class CustomerInvoiceFormState : public DocumentFormState {
    Q_OBJECT
public:
    struct Services {
        CustomerInvoiceService& invoices;  // the suggested number
        CustomerInvoiceActions& actions;   // the save
        PartnerStore& partners;            // the customers
    };

    CustomerInvoiceFormState(Services services, std::optional<CustomerInvoice> editing, QObject* parent = nullptr);

    const std::optional<CustomerInvoice>& editing() const { return editing_; }
    const std::vector<CustomerInvoiceLine>& lines() const { return lines_; }
    const SaleCustomers& customers() const { return customers_; }
    // The lines' totals added exactly at the branch scale.
    double total() const;

    // Reads the customers and, for a new invoice, the suggested number.
    void load(Ended ended);

    // Adds a line for each picked item unless, counting what the form already
    // holds of it, it asks for more than is on hand (and may not go below
    // zero); gives the notes of the items skipped.
    QStringList addItems(const std::vector<ProductItem>& items);
    void replaceLine(std::size_t index, const CustomerInvoiceLine& line);
    void removeLine(std::size_t index);

    // The draft the save stores (check() found nothing).
    CustomerInvoice invoice() const;
    // Stores it: done, or the store's error.
    void save(Ended ended);

Q_SIGNALS:
    void linesChanged();

protected:
    std::size_t lineCount() const override { return lines_.size(); }

private:
    Services services_;
    std::optional<CustomerInvoice> editing_;
    std::vector<CustomerInvoiceLine> lines_;
    SaleCustomers customers_;
};
