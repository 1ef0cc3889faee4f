#include "composition_root.h"

#include <QThreadPool>

CompositionRoot::~CompositionRoot()
{
    // Work still running on the shared pool (a version check, a sign-in) or
    // on the print queue uses the services: let it end before they go.
    QThreadPool::globalInstance()->waitForDone();
    printQueue.waitForIdle(-1);
}
