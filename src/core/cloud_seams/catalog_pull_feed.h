#pragma once

#include <QObject>
#include <functional>
#include <mutex>
#include <shared_mutex>

// What the areas below the cloud sync need of its catalogue pull, which
// writes the products, variants, price lists, taxes, payment methods, service
// men, point-of-sale categories and customers of an enrolled till: the
// revision, which rises by one after every pull that completes (the selling
// screen listens to revisionChanged and reloads its catalogue), and settle,
// which returns once no pull is being applied, after finishing one that an
// interrupted run left half applied. The pull publishes its revision here and
// installs its settle while it lives; until then the revision is 0 and
// settle does nothing.
//
// Threads: any. revisionChanged is emitted on the thread of the pull, so a
// receiver on the UI thread gets it queued. settle blocks while a pull is
// being applied: run it off the UI thread.
class CatalogPullFeed : public QObject {
    Q_OBJECT

public:
    using Settle = std::function<void()>;

    // The graph's (see SharedInstance), for the registrations of the areas.
    static CatalogPullFeed& instance();
    CatalogPullFeed() = default;

    int revision() const;
    // The pull's revision after a pull that completed; revisionChanged follows.
    void publish(int revision);

    // An empty settle takes the installed one away again, once no settle
    // that runs is left.
    void setSettle(Settle settle);
    // Returns once no pull is half applied; nothing without an installed settle.
    void settle() const;

Q_SIGNALS:
    void revisionChanged(int revision);

private:
    mutable std::mutex mutex_;
    int revision_ = 0;
    // Held shared while a settle runs, so that it is never taken away mid-run.
    mutable std::shared_mutex settleMutex_;
    Settle settle_;
};
