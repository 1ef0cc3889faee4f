/*
 * Keeps two copies of an order's lines: those in the order as last read back, and shared working
 * lines that are edited in place. An edit changes the working copy at once and then queues a save,
 * while stage moves and deletion go through the same queue. Their results come back in callbacks
 * that replace the order, and only a successful stage move rebuilds the working lines from it.
 */
#include "core/sales/sale_order_details_state.h"

#include "core/sales/customer_invoice_service.h"
#include "core/sales/sale_order_service.h"

namespace {

// What the details read when they open.
struct SaleOrderDetailsData {
    SaleOrderLines::Choices choices;
    std::optional<CustomerInvoice> invoice;
};

}  // namespace

SaleOrderDetailsState::SaleOrderDetailsState(SaleOrder order, Services services, QObject* parent)
    : DocumentScreenState(parent),
      services_(std::move(services)),
      order_(std::move(order))
{
    // The fallback units serve until start() has read the stored ones. Loading is on from
    // construction, so the state counts as loading even before start() is called.
    choices_.units = SaleOrderLines::fallbackUnits();
    takeLines();
    setLoading(true);
}

// Queued calls hold plain pointers to the services, so destruction waits for the queue to finish.
SaleOrderDetailsState::~SaleOrderDetailsState() { queue_.waitForIdle(); }

void SaleOrderDetailsState::takeLines()
{
    lines_.clear();
    // Each line is copied into an object of its own, so edits leave order_ untouched until a save
    // comes back. Whoever still holds a pointer from the earlier list keeps a valid line, but one
    // that is no longer saved.
    for (const SaleOrderLine& l : order_.lines) lines_.push_back(std::make_shared<SaleOrderLine>(l));
}

void SaleOrderDetailsState::start()
{
    // The worker gets pointers and the id by value, so it never touches this object's members off
    // the UI thread.
    SimpleDatabaseService* store = &services_.store;
    CustomerInvoiceService* invoices = &services_.invoices;
    const std::optional<long long> invoiceId = order_.invoiceId;
    run(
        [store, invoices, invoiceId] {
            SaleOrderDetailsData data;
            data.choices = SaleOrderLines::readChoices(*store, false);
            if (invoiceId) {
                // The catch is inside the worker so that a failing invoice does not also lose the
                // units and taxes already read.
                try {
                    data.invoice = invoices->getInvoiceById(*invoiceId);
                } catch (const std::exception&) {
                    // A linked invoice that cannot be read is left out, as a missing one.
                }
            }
            return data;
        },
        [this](SaleOrderDetailsData data) {
            choices_ = std::move(data.choices);
            invoice_ = std::move(data.invoice);
            setLoading(false);
            Q_EMIT loaded();
        });
}

void SaleOrderDetailsState::saveLines(Ended ended)
{
    if (!isQuotation() || !order_.id) return;
    std::vector<SaleOrderLine> lines;
    lines.reserve(lines_.size());
    // The lines are copied by value here, on the UI thread, because the shared ones can be edited
    // again while the save waits or runs.
    for (const auto& l : lines_) lines.push_back(*l);
    SaleOrderService* orders = &services_.orders;
    const long long id = *order_.id;
    ++pendingSaves_;
    runQueued(
        queue_, [orders, id, lines] { return orders->saveLines(id, lines); },
        [this, ended](SaleOrder stored) {
            --pendingSaves_;
            // Edits made meanwhile are on their way: the lines stay as they are.
            if (pendingSaves_ == 0) {
                order_ = std::move(stored);
                Q_EMIT totalChanged();
            }
            tell(ended, Outcome::done());
        },
        [this, ended](const QString& message) {
            --pendingSaves_;
            tell(ended, Outcome::failed(message));
        });
}

void SaleOrderDetailsState::removeLine(std::size_t index, Ended saved)
{
    if (index >= lines_.size() || !isQuotation()) return;
    // The working list changes before the signal, so listeners read it without the line, and the
    // save then copies that same list.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    Q_EMIT linesChanged();
    saveLines(std::move(saved));
}

void SaleOrderDetailsState::changeUnit(std::size_t index, long long unitId, Ended saved)
{
    if (index >= lines_.size() || !isQuotation()) return;
    // The line is changed through its shared pointer, so a holder of it sees the new values
    // without fetching the list again.
    SaleOrderLines::changeUnit(*lines_[index], unitId, choices_.units);
    Q_EMIT linesChanged();
    saveLines(std::move(saved));
}

void SaleOrderDetailsState::replaceProduct(std::size_t index, const ProductItem& item, Ended saved)
{
    if (index >= lines_.size() || !isQuotation()) return;
    SaleOrderLines::replaceProduct(*lines_[index], item, choices_.units);
    Q_EMIT linesChanged();
    saveLines(std::move(saved));
}

bool SaleOrderDetailsState::offers(Move move) const
{
    switch (move) {
        case Move::confirm:
            return offersConfirm();
        case Move::createInvoice:
            return offersCreateInvoice();
        case Move::cancel:
            return offersCancel();
        case Move::resetToDraft:
            return offersReset();
    }
    return false;
}

void SaleOrderDetailsState::move(Move move, Ended ended)
{
    // A second step is dropped while one runs, without calling ended. Waiting saves do not block a
    // move, since the queue runs them first.
    if (isBusy() || !order_.id) return;
    setBusy(true);
    SaleOrderService* orders = &services_.orders;
    const long long id = *order_.id;
    runQueued(
        queue_,
        [orders, id, move]() -> std::optional<SaleOrder> {
            bool done = false;
            switch (move) {
                case Move::confirm:
                    done = orders->confirmOrder(id);
                    break;
                case Move::createInvoice:
                    // This call gives an optional rather than a bool; having a value counts as
                    // done.
                    done = orders->createInvoiceFromOrder(id).has_value();
                    break;
                case Move::cancel:
                    done = orders->cancelOrder(id);
                    break;
                case Move::resetToDraft:
                    done = orders->resetToDraft(id);
                    break;
            }
            // The order is read back in the same queued job, so no later queued step can come
            // between the move and the read. An empty result, from a refused move or an order not
            // found, is reported as refused.
            return done ? orders->getOrderById(id) : std::nullopt;
        },
        [this, ended](std::optional<SaleOrder> stored) {
            if (stored) {
                order_ = std::move(*stored);
                // The working lines are replaced by new objects, so pointers taken from lines()
                // before the move must be fetched again.
                takeLines();
            }
            // Busy is cleared before changed() is emitted, so listeners that ask canMove() already
            // get true.
            setBusy(false);
            if (stored) Q_EMIT changed();
            tell(ended, stored ? Outcome::done() : Outcome::refused());
        },
        [this, ended](const QString& message) {
            setBusy(false);
            tell(ended, Outcome::failed(message));
        });
}

void SaleOrderDetailsState::deleteOrder(Ended ended)
{
    if (isBusy() || !order_.id) return;
    setBusy(true);
    SaleOrderService* orders = &services_.orders;
    const long long id = *order_.id;
    // Using the same queue lets saves made earlier finish before the order is deleted.
    runQueued(
        queue_, [orders, id] { return orders->deleteOrder(id); },
        [this, ended](bool) {
            setBusy(false);
            tell(ended, Outcome::done());
        },
        [this, ended](const QString& message) {
            setBusy(false);
            tell(ended, Outcome::failed(message));
        });
}

void SaleOrderDetailsState::makePdf(Ended ended)
{
    if (!services_.makePdf) return;
    MakePdf make = services_.makePdf;
    // The PDF is made from a copy of the order as last read back, not from the working lines, so
    // an edit whose save has not returned is not in it.
    const SaleOrder shown = order_;
    run([make, shown] { return make(shown); }, [ended](const QString& file) { tell(ended, Outcome::done(file)); },
        [ended](const QString& message) { tell(ended, Outcome::failed(message)); });
}
