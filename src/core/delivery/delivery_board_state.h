#pragma once

#include "core/delivery/delivery_man.h"
#include "core/delivery/delivery_order_lists.h"
#include "core/delivery/delivery_order_rules.h"

#include <QDate>
#include <cstddef>
#include <optional>
#include <set>
#include <vector>

// The delivery board's state without its widgets: the orders of its tabs,
// the delivery men it assigns, its two filters, and selection mode with the
// pending orders chosen in it; and from these what the board shows (which
// buttons and rows, which counts). The screen reads and acts; this holds
// what it found and what the user chose. Not thread-safe: one owner.
class DeliveryBoardState {
public:
    // A board without selection mode (the shift's board) never enters it.
    explicit DeliveryBoardState(bool selectable) : selectable_(selectable) {}

    DeliveryOrderLists& orders() { return orders_; }
    const DeliveryOrderLists& orders() const { return orders_; }

    void setDeliveryMen(std::vector<DeliveryMan> men, bool enrolled);
    const std::vector<DeliveryMan>& deliveryMen() const { return deliveryMen_; }
    // Whether the last read found the till enrolled: its delivery men are the cloud's.
    bool isEnrolled() const { return enrolled_; }

    const DeliveryOrderRules::Filter& filter() const { return filter_; }
    void setDeliveryManFilter(std::optional<long long> id) { filter_.deliveryManId = id; }
    void setDayFilter(std::optional<QDate> day) { filter_.day = day; }
    void clearFilters() { filter_ = {}; }

    bool isSelecting() const { return selecting_; }
    // Enters or leaves selection mode (only on a selectable board); either way the selection empties.
    void setSelecting(bool selecting);
    // Leaves selection mode, on any board.
    void leaveSelection();
    const std::set<long long>& selection() const { return selection_; }
    bool isSelected(const PosOrder& order) const { return order.id && selection_.contains(*order.id); }
    // Adds the order to the selection or takes it out; false outside selection mode.
    bool toggleSelected(long long id);
    // Selects every pending order shown, or none when all are; false outside selection mode.
    bool toggleSelectAll();
    // How many of the pending orders shown are selected.
    std::size_t shownSelected() const;
    // The ids of the selected orders the board shows, in the order shown.
    std::vector<long long> selectedShownIds() const;

    // What the board shows; pendingTab is whether the pending tab is current.
    bool showsRefresh() const { return !selecting_; }
    bool showsClearFilters() const { return filter_.any() && !selecting_; }
    bool showsSummary() const { return filter_.any(); }
    bool showsSelectAll(bool pendingTab) const { return selecting_ && !orders_.pending().empty() && pendingTab; }
    bool allShownSelected() const { return shownSelected() == orders_.pending().size(); }
    bool showsBatchAssign(bool pendingTab) const { return selecting_ && !selection_.empty() && pendingTab; }

private:
    bool selectable_;
    DeliveryOrderLists orders_;
    std::vector<DeliveryMan> deliveryMen_;
    bool enrolled_ = false;
    DeliveryOrderRules::Filter filter_;
    bool selecting_ = false;
    std::set<long long> selection_;
};
