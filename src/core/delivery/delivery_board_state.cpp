/*
 * Holds the board's delivery men and the ids of the orders ticked in selection mode. Ids change
 * only while selecting, and entering or leaving the mode empties them. An id can be held without
 * its order being among the pending ones, so the count and the id list walk the pending orders
 * instead of reading the set.
 */
#include "core/delivery/delivery_board_state.h"

#include <algorithm>
#include <utility>

void DeliveryBoardState::setDeliveryMen(std::vector<DeliveryMan> men, bool enrolled)
{
    deliveryMen_ = std::move(men);
    enrolled_ = enrolled;
}

void DeliveryBoardState::setSelecting(bool selecting)
{
    selecting_ = selecting && selectable_;
    selection_.clear();
}

void DeliveryBoardState::leaveSelection()
{
    selecting_ = false;
    selection_.clear();
}

bool DeliveryBoardState::toggleSelected(long long id)
{
    if (!selecting_) return false;
    if (!selection_.erase(id)) selection_.insert(id);
    return true;
}

bool DeliveryBoardState::toggleSelectAll()
{
    if (!selecting_) return false;
    std::set<long long> shown;
    for (const PosOrder& order : orders_.pending()) {
        if (order.id) shown.insert(*order.id);
    }
    const bool all = std::ranges::all_of(shown, [this](long long id) { return selection_.contains(id); });
    // With 3 of 5 shown orders ticked, the other 2 are added; with all 5, or none shown,
    // everything is cleared.
    if (all) {
        selection_.clear();
    } else {
        selection_.insert(shown.begin(), shown.end());
    }
    return true;
}

std::size_t DeliveryBoardState::shownSelected() const
{
    std::size_t count = 0;
    for (const PosOrder& order : orders_.pending()) {
        if (isSelected(order)) ++count;
    }
    return count;
}

std::vector<long long> DeliveryBoardState::selectedShownIds() const
{
    std::vector<long long> ids;
    for (const PosOrder& order : orders_.pending()) {
        if (isSelected(order)) ids.push_back(*order.id);
    }
    return ids;
}
