/*
 * Holds the choices as plain fields that the setters overwrite and filter() copies out together
 * with the search it is given. A filter already returned therefore does not follow later choices;
 * the list has to ask for a new one.
 */
#include "core/shifts/order_history_choice.h"

OrderHistoryChoice::OrderHistoryChoice(std::optional<long long> partnerId) : partnerId_(partnerId) {}

bool OrderHistoryChoice::isChosenChip(std::size_t chip) const
{
    return chip < kStates.size() && state_ == QLatin1String(kStates[chip]);
}

void OrderHistoryChoice::chooseChip(std::size_t chip)
{
    // An index past the last chip leaves the choice as it was, so state_ holds one of the kStates
    // texts at all times.
    if (chip < kStates.size()) state_ = QString::fromLatin1(kStates[chip]);
}

void OrderHistoryChoice::setDay(bool start, std::optional<QDate> day) { (start ? startDate_ : endDate_) = day; }

void OrderHistoryChoice::setCategory(std::optional<long long> categoryId) { categoryId_ = categoryId; }

int OrderHistoryChoice::categoryRow(const std::vector<OrderHistory::Category>& categories) const
{
    if (!categoryId_) return -1;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        // Row 0 belongs to "all categories", so the category at index 2 stands in row 3.
        if (categories[i].id == *categoryId_) return static_cast<int>(i) + 1;
    }
    return 0;
}

OrderHistoryFilter OrderHistoryChoice::filter(const QString& searchText, const QString& searchMode) const
{
    OrderHistoryFilter filter;
    filter.partnerId = partnerId_;
    filter.categoryId = categoryId_;
    filter.state = state_;
    filter.startDate = startDate_;
    filter.endDate = endDate_;
    filter.searchText = searchText;
    filter.searchMode = searchMode;
    return filter;
}
