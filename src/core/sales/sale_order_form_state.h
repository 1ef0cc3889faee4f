#pragma once

#include "core/catalog/product_item.h"
#include "core/document_screens/document_form_state.h"
#include "core/sales/sale_customers.h"
#include "core/sales/sale_order.h"
#include "core/sales/sale_order_lines.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class PartnerStore;
class SaleOrderService;
class SimpleDatabaseService;

// What the quotation form edits, without the screen: the header (see
// DocumentFormState: the number, the customer, the order date, which keeps
// the time the form opened, the delivery date and the notes), the lines
// (added from picked products at the sale price, each edited in its row),
// the payment method among the shop's, the customers offered, the checks
// before a save and the quotation a save stores.
//
// A change of the lines or of the payment method counts as a change
// (hasChanges()), until the quotation is stored. What the form reads and the
// save run off the UI thread.
//
// Threads: the UI thread only.
class SaleOrderFormState : public DocumentFormState {
    Q_OBJECT
public:
    struct Services {
        SaleOrderService& orders;      // the suggested number, the save
        SimpleDatabaseService& store;  // units, taxes and payment methods
        PartnerStore& partners;        // the customers
    };
    using Lines = std::vector<std::shared_ptr<SaleOrderLine>>;

    explicit SaleOrderFormState(Services services, QObject* parent = nullptr);

    // The lines, each shared with the row that edits it in place.
    const Lines& lines() const { return lines_; }
    const SaleOrderLines::Choices& choices() const { return choices_; }
    const SaleCustomers& customers() const { return customers_; }
    QDateTime orderDate() const { return QDateTime(date(), time_); }
    // The chosen method's place among choices().paymentMethods, else -1.
    int paymentMethod() const { return paymentMethod_; }
    void choosePaymentMethod(int index);
    // The lines' totals added exactly at the branch scale.
    double total() const;

    // Reads the customers, the choices and the suggested number; the first
    // payment method is chosen again.
    void load(Ended ended);

    // Adds a line for each picked item unless it is short of stock
    // (SaleOrderLines::shortOfStock); gives the notes of the items skipped.
    QStringList addItems(const std::vector<ProductItem>& items);
    void replaceProduct(std::size_t index, const ProductItem& item);
    void changeUnit(std::size_t index, long long unitId);
    void removeLine(std::size_t index);
    // A row changed its line in place.
    void lineEdited() { markChanged(); }

    // The quotation the save stores (check() found nothing).
    SaleOrder order() const;
    // Stores it: done, or the store's error.
    void save(Ended ended);

Q_SIGNALS:
    // Lines were added, removed or changed from here.
    void linesChanged();

protected:
    std::size_t lineCount() const override { return lines_.size(); }

private:
    Services services_;
    QTime time_;
    Lines lines_;
    SaleOrderLines::Choices choices_;
    SaleCustomers customers_;
    int paymentMethod_ = -1;
};
