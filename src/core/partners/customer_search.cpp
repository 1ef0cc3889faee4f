/*
 * Filters a partner list by text and reuses the previous result. partners_ and keys_ run in step,
 * one entry per partner, and matches_ holds ascending positions into both. filter() narrows or
 * rebuilds matches_, while put() and remove() shift it along with the entries. Their binary
 * searches need matches_ ascending, and put() also needs the partners sorted by name.
 */
#include "core/partners/customer_search.h"

#include <algorithm>
#include <numeric>

std::vector<Partner> CustomerSearch::byName(std::vector<Partner> partners)
{
    std::stable_sort(partners.begin(), partners.end(),
                     [](const Partner& a, const Partner& b) { return a.name < b.name; });
    return partners;
}

std::vector<Partner> CustomerSearch::pickerList(std::vector<Partner> customers)
{
    std::erase_if(customers, [](const Partner& p) { return !p.isActive; });
    return byName(std::move(customers));
}

CustomerSearch::Keys CustomerSearch::keysOf(const Partner& p)
{
    // A missing e-mail or phone becomes empty text, which contains no non-empty needle and so does
    // not match.
    return {p.name.toLower(), p.email ? p.email->toLower() : QString(), p.phone ? p.phone->toLower() : QString()};
}

CustomerSearch::CustomerSearch(std::vector<Partner> partners) : partners_(std::move(partners))
{
    keys_.reserve(partners_.size());
    for (const Partner& p : partners_) keys_.push_back(keysOf(p));
    matches_.resize(partners_.size());
    std::iota(matches_.begin(), matches_.end(), std::size_t{0});
}

std::optional<std::size_t> CustomerSearch::positionOf(long long id) const
{
    const auto found = std::find_if(partners_.begin(), partners_.end(), [id](const Partner& p) { return p.id == id; });
    if (found == partners_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - partners_.begin());
}

void CustomerSearch::put(Partner partner)
{
    // Must come first: the positions below are worked out on the list without the old entry, and a
    // changed name may need another place.
    if (partner.id) remove(*partner.id);
    const auto at = std::upper_bound(partners_.begin(), partners_.end(), partner.name,
                                     [](const QString& name, const Partner& p) { return name < p.name; });
    const auto position = static_cast<std::size_t>(at - partners_.begin());
    Keys keys = keysOf(partner);
    // Matches at or after the new entry move one place on.
    auto firstAfter = std::lower_bound(matches_.begin(), matches_.end(), position);
    // With matches 0, 2, 5 and a new entry at 2, the shift gives 0, 3, 6; if the entry matches,
    // inserting 2 gives 0, 2, 3, 6.
    for (auto i = firstAfter; i != matches_.end(); ++i) ++*i;
    if (lastText_.isEmpty() || matches(keys, lastText_)) matches_.insert(firstAfter, position);
    partners_.insert(at, std::move(partner));
    keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(position), std::move(keys));
}

bool CustomerSearch::remove(long long id)
{
    const std::optional<std::size_t> position = positionOf(id);
    if (!position) return false;
    auto match = std::lower_bound(matches_.begin(), matches_.end(), *position);
    if (match != matches_.end() && *match == *position) match = matches_.erase(match);
    // Later entries move one place back: removing position 2 from matches 0, 2, 3 leaves 0, 2.
    for (auto i = match; i != matches_.end(); ++i) --*i;
    partners_.erase(partners_.begin() + static_cast<std::ptrdiff_t>(*position));
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(*position));
    return true;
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
        // "ann" after "an" narrows the old matches, while "a" after "an" needs the full scan
        // below. An empty previous text also comes here, with all positions still in matches_.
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
