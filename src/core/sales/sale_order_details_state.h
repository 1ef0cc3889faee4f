#pragma once

#include "core/catalog/product_item.h"
#include "core/common/ordered_queue.h"
#include "core/document_screens/document_screen_state.h"
#include "core/sales/customer_invoice.h"
#include "core/sales/sale_order.h"
#include "core/sales/sale_order_lines.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CustomerInvoiceService;
class SaleOrderService;
class SimpleDatabaseService;

// What a quotation's or sale order's details show and do, without the
// screen: the order, its working lines (which the line rows edit in place),
// the units and taxes they choose from, the invoice the order names, the
// rules of the stage buttons, and the steps: the stage moves (Confirm Order
// and Cancel a quotation, Create Invoice and Cancel an order, Reset to Draft
// a cancelled one), Delete in every stage, the order's PDF, and the store of
// a quotation's lines after every edit.
//
// Every store call runs off the UI thread, one after another in the order
// they were made, so the last edit is the one stored and a stage move waits
// for the edits before it. Each move works on the stored order and shows it
// as read back; while one runs the stage buttons are disabled.
//
// Threads: the UI thread only.
class SaleOrderDetailsState : public DocumentScreenState {
    Q_OBJECT
public:
    // Makes the order's PDF and gives the file's path; runs off the UI
    // thread. Empty: the order has no PDF.
    using MakePdf = std::function<QString(const SaleOrder&)>;

    struct Services {
        SaleOrderService& orders;
        CustomerInvoiceService& invoices;  // the invoice an order names
        SimpleDatabaseService& store;      // the unit and tax tables
        MakePdf makePdf;
    };

    enum class Move { confirm, createInvoice, cancel, resetToDraft };

    SaleOrderDetailsState(SaleOrder order, Services services, QObject* parent = nullptr);
    ~SaleOrderDetailsState() override;

    const SaleOrder& order() const { return order_; }
    const std::vector<std::shared_ptr<SaleOrderLine>>& lines() const { return lines_; }
    const SaleOrderLines::Choices& choices() const { return choices_; }
    const std::optional<CustomerInvoice>& invoice() const { return invoice_; }
    // Saves queued or running.
    int pendingSaves() const { return pendingSaves_; }

    // The rules of the buttons; a stage button is enabled while no step runs.
    bool isQuotation() const { return order_.is(SaleOrder::kQuotation); }
    bool offersConfirm() const { return isQuotation(); }
    bool offersCreateInvoice() const { return order_.is(SaleOrder::kOrder); }
    bool offersCancel() const { return isQuotation() || order_.is(SaleOrder::kOrder); }
    bool offersReset() const { return order_.is(SaleOrder::kCancelled); }
    // A quotation's lines are edited and saved.
    bool linesEditable() const { return isQuotation(); }
    bool isInvoiced() const { return order_.is(SaleOrder::kInvoiceCreated); }
    bool offersPrint() const { return static_cast<bool>(services_.makePdf); }
    // Whether the stage button of move shows; each is enabled while no step runs.
    bool offers(Move move) const;
    bool canMove() const { return !isBusy(); }
    // A move is asked first, all but Reset to Draft.
    static bool asksFirst(Move move) { return move != Move::resetToDraft; }
    // A confirm's or an invoice's failure is shown with its error; a cancel
    // or a reset ends quietly.
    static bool showsFailure(Move move) { return move == Move::confirm || move == Move::createInvoice; }
    // Create Invoice on an order already invoiced is refused before it is asked.
    bool refusedBeforeAsking(Move move) const { return move == Move::createInvoice && isInvoiced(); }

    // Reads the units, the taxes and the invoice the order names (one that
    // cannot be read is left out, as a missing one); loaded() then.
    void start();

    // Stores the working lines and their sums on a quotation: done, or the
    // store's error. The total follows once no later save waits.
    void saveLines(Ended ended);
    // What the line rows ask; each is saved (as saveLines) once made.
    void removeLine(std::size_t index, Ended saved);
    void changeUnit(std::size_t index, long long unitId, Ended saved);
    void replaceProduct(std::size_t index, const ProductItem& item, Ended saved);

    // A stage move on the stored order: refused when its stage does not
    // allow it.
    void move(Move move, Ended ended);
    void deleteOrder(Ended ended);
    void makePdf(Ended ended);

Q_SIGNALS:
    // A line was removed or changed from outside its row.
    void linesChanged();
    // The order's total as stored changed.
    void totalChanged();

private:
    void takeLines();

    Services services_;
    SaleOrder order_;
    std::vector<std::shared_ptr<SaleOrderLine>> lines_;
    SaleOrderLines::Choices choices_;
    std::optional<CustomerInvoice> invoice_;
    int pendingSaves_ = 0;
    OrderedQueue queue_;
};
