#pragma once

#include "core/partners/partner.h"

#include <QString>
#include <memory>
#include <vector>

// The search over a list of customers that a picker filters at every key:
// a customer matches when the text, in lower case, is part of its name, its
// e-mail or its phone in lower case (an empty text matches all). The lower-
// case forms are made once, when the list is built, and a text that extends
// the previous one is looked for among the previous matches only, so that a
// keystroke over 100,000 customers costs a scan of short texts and nothing
// else.
//
// Threads: build on any thread; one instance is used by one thread at a time.
class CustomerSearch {
public:
    // The customers a picker offers: the active ones, sorted by name as
    // plain text (character codes: upper case before lower case), equal
    // names in their given order.
    static std::vector<Partner> pickerList(std::vector<Partner> customers);

    // Searches `partners` in the given order.
    explicit CustomerSearch(std::vector<Partner> partners);

    const std::vector<Partner>& partners() const { return partners_; }
    std::size_t size() const { return partners_.size(); }

    // The positions in partners() of those that match `text`, in list order.
    const std::vector<std::size_t>& filter(const QString& text);
    // The matches of the last filter().
    const std::vector<std::size_t>& matches() const { return matches_; }

private:
    struct Keys {
        QString name;
        QString email;
        QString phone;
    };

    bool matches(const Keys& keys, const QString& needle) const;

    std::vector<Partner> partners_;
    std::vector<Keys> keys_;
    QString lastText_;
    std::vector<std::size_t> matches_;
};
