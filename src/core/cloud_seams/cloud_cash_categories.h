#pragma once

#include "core/common/json.h"

#include <functional>
#include <mutex>
#include <optional>

// Where the cash categories of the cloud service are fetched for this till:
// the seam between the cash category list of the shifts and the cloud sync.
// The cloud sync installs the fetch (GET /pos/cash-categories with the
// machine token, a 20-second time-out); until it does, there is nothing to
// fetch and the till files its cash under the categories it has.
//
// Threads: any thread. fetch() blocks for the request: callers run it off
// the UI thread.
class CloudCashCategories {
public:
    // The decoded answer of the cloud service (it holds "categories": maps of
    // code, name, direction and sort_order), or none when the till has no
    // machine token. Throws on a refusal or a failed request.
    using Fetch = std::function<std::optional<Json>()>;

    // An empty fetch takes the installed one away again.
    void setFetch(Fetch fetch);
    // Whether a fetch is installed.
    bool available() const;
    // None without an installed fetch, else what it gives; its failure
    // reaches the caller.
    std::optional<Json> fetch() const;

private:
    mutable std::mutex mutex_;
    Fetch fetch_;
};
