#pragma once

#include "core/common/async_run.h"

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

// How the ledger's lists and reports read what they show: off the UI thread,
// the answer of the latest read winning (those of earlier reads are dropped).
// `take` keeps what `read` gave, then `show` redraws and `ended` says the
// read is over. When the read fails, what was shown stays (`show` redraws
// it; the refresh button tries again), the page shows the error, and `ended`
// runs all the same.
class LedgerRead {
public:
    LedgerRead() = delete;

    // `reads` counts the screen's reads; the screen owns it and the page.
    template <typename Page, typename Read, typename Take>
    static void latest(QObject* screen, int& reads, Page* page, Read&& read, Take take, std::function<void()> show,
                       std::function<void()> ended)
    {
        const int run = ++reads;
        AsyncRun::run(
            screen, std::forward<Read>(read),
            [&reads, run, take = std::move(take), show, ended](auto value) {
                if (run != reads) return;
                take(std::move(value));
                show();
                ended();
            },
            [&reads, run, page, show, ended](const QString& message) {
                if (run != reads) return;
                show();
                page->showError(message);
                ended();
            });
    }
};
