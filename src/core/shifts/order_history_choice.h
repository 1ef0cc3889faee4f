#pragma once

#include "core/checkout/order_history.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// What the filters of the order history choose besides the search, without
// widgets: one state chip, a first and a last day, one product category and,
// when the history was opened with a partner, that partner only; and the
// filter the list reads from them and the search.
class OrderHistoryChoice {
public:
    // The state chips, in the order they are shown.
    static constexpr std::array<const char*, 4> kStates{"all", "draft", "paid", "done"};
    // The search modes, in the order the mode box offers them.
    static constexpr std::array<const char*, 5> kSearchModes{"all", "customer", "receipt", "product", "barcode"};

    explicit OrderHistoryChoice(std::optional<long long> partnerId = std::nullopt);

    const std::optional<long long>& partnerId() const { return partnerId_; }

    // The chip chosen: "all" until another is.
    const QString& state() const { return state_; }
    bool isChosenChip(std::size_t chip) const;
    void chooseChip(std::size_t chip);

    // The first (start) or the last day, none when open.
    const std::optional<QDate>& day(bool start) const { return start ? startDate_ : endDate_; }
    void setDay(bool start, std::optional<QDate> day);

    const std::optional<long long>& categoryId() const { return categoryId_; }
    void setCategory(std::optional<long long> categoryId);
    // Where the chosen category stands in a box that offers "all categories"
    // first and then the categories in their order: -1 (nothing shown as
    // chosen) when none is chosen, 0 when the chosen one is not offered.
    int categoryRow(const std::vector<OrderHistory::Category>& categories) const;

    // The filter of what is chosen with the search text in its mode.
    OrderHistoryFilter filter(const QString& searchText, const QString& searchMode) const;

private:
    std::optional<long long> partnerId_;
    QString state_ = QString::fromLatin1(kStates[0]);
    std::optional<QDate> startDate_;
    std::optional<QDate> endDate_;
    std::optional<long long> categoryId_;
};
