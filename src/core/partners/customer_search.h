#pragma once

#include "core/partners/partner.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The search over a list of customers that a picker filters at every key:
// a customer matches when the text, in lower case, is part of its name, its
// e-mail or its phone in lower case (an empty text matches all). The lower-
// case forms are made once, when the list is built, and a text that extends
// the previous one is looked for among the previous matches only, so that a
// keystroke over 100,000 customers costs a scan of short texts and nothing
// else.
//
// A list kept by name (as byName() sorts it) can follow the writes of its
// partners one at a time: put() and remove() change one entry and keep the
// last filter's matches, so the list needs no rebuilding.
//
// Threads: build on any thread; one instance is used by one thread at a time.
class CustomerSearch {
public:
    // The partners sorted by name as plain text (character codes: upper case
    // before lower case), equal names in their given order.
    static std::vector<Partner> byName(std::vector<Partner> partners);
    // The customers a picker offers: the active ones, by name as byName().
    static std::vector<Partner> pickerList(std::vector<Partner> customers);

    // Searches `partners` in the given order.
    explicit CustomerSearch(std::vector<Partner> partners);

    const std::vector<Partner>& partners() const { return partners_; }
    std::size_t size() const { return partners_.size(); }

    // The positions in partners() of those that match `text`, in list order.
    const std::vector<std::size_t>& filter(const QString& text);
    // The matches of the last filter().
    const std::vector<std::size_t>& matches() const { return matches_; }

    // The position in partners() of the partner of that id; none when absent.
    std::optional<std::size_t> positionOf(long long id) const;
    // Puts the partner in the list kept by name, in place of the one of the
    // same id (if any): after the last partner whose name does not come after
    // its own. It is among the matches when it holds the last filter's text.
    void put(Partner partner);
    // Takes the partner of that id out of the list; false when it is absent.
    bool remove(long long id);

private:
    struct Keys {
        QString name;
        QString email;
        QString phone;
    };

    static Keys keysOf(const Partner& p);
    bool matches(const Keys& keys, const QString& needle) const;

    std::vector<Partner> partners_;
    std::vector<Keys> keys_;
    QString lastText_;
    std::vector<std::size_t> matches_;
};
