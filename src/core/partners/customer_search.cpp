#include "core/partners/customer_search.h"

#include <algorithm>
#include <numeric>

std::vector<Partner> CustomerSearch::pickerList(std::vector<Partner> customers)
{
    std::erase_if(customers, [](const Partner& p) { return !p.isActive; });
    std::stable_sort(customers.begin(), customers.end(),
                     [](const Partner& a, const Partner& b) { return a.name < b.name; });
    return customers;
}

CustomerSearch::CustomerSearch(std::vector<Partner> partners) : partners_(std::move(partners))
{
    keys_.reserve(partners_.size());
    for (const Partner& p : partners_) {
        keys_.push_back(
            {p.name.toLower(), p.email ? p.email->toLower() : QString(), p.phone ? p.phone->toLower() : QString()});
    }
    matches_.resize(partners_.size());
    std::iota(matches_.begin(), matches_.end(), std::size_t{0});
}

bool CustomerSearch::matches(const Keys& keys, const QString& needle) const
{
    return keys.name.contains(needle) || keys.email.contains(needle) || keys.phone.contains(needle);
}

const std::vector<std::size_t>& CustomerSearch::filter(const QString& text)
{
    const QString needle = text.toLower();
    if (needle.isEmpty()) {
        matches_.resize(partners_.size());
        std::iota(matches_.begin(), matches_.end(), std::size_t{0});
    } else if (needle.contains(lastText_)) {
        // Whatever holds the longer text holds the shorter one too.
        std::erase_if(matches_, [&](std::size_t i) { return !matches(keys_[i], needle); });
    } else {
        matches_.clear();
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (matches(keys_[i], needle)) matches_.push_back(i);
        }
    }
    lastText_ = needle;
    return matches_;
}
