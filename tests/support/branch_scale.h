#pragma once

#include "core/common/money.h"

#include <atomic>

// The branch currency's decimals held at a value while it lives, for the tests
// of an area that has no settings of its own: MoneyScale::branch() gives them.
// The source before comes back when it goes. One at a time.
class BranchScale {
public:
    explicit BranchScale(int decimals)
    {
        held().store(decimals);
        before_ = MoneyScale::setBranchSource([] { return MoneyScale::of(held().load()); });
    }
    ~BranchScale() { MoneyScale::setBranchSource(before_); }

    BranchScale(const BranchScale&) = delete;
    BranchScale& operator=(const BranchScale&) = delete;

private:
    static std::atomic<int>& held()
    {
        static std::atomic<int> decimals{2};
        return decimals;
    }

    MoneyScale::Source before_ = nullptr;
};
