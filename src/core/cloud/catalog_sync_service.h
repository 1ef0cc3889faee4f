#pragma once

#include <QObject>

// The catalogue pull of an enrolled till as the selling screen sees it: a
// change counter (revision) raised at the end of every completed pull, which
// the screen listens to and reloads its catalogue after.
//
// This is the seam the catalogue pull fills. Until that pull exists no pull
// completes: the counter never moves, and on a till that is not enrolled it
// never will.
//
// Threads: any thread; revisionChanged is emitted on the thread of the pull.
class CatalogSyncService : public QObject {
    Q_OBJECT

public:
    // The graph's (see SharedInstance), for the registrations of the areas.
    static CatalogSyncService& instance();

    int revision() const;

Q_SIGNALS:
    void revisionChanged(int revision);
};
