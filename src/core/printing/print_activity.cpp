/*
 * Keeps the count of running print jobs and signals each change, driven by the construction and
 * destruction of Job objects.
 */
#include "core/printing/print_activity.h"

#include <QCoreApplication>

PrintActivity::PrintActivity()
{
    // The first use may come from a worker thread, so the object is moved to the application's.
    if (const auto* app = QCoreApplication::instance()) moveToThread(app->thread());
}

PrintActivity& PrintActivity::instance()
{
    static PrintActivity* activity = new PrintActivity;  // never destroyed: jobs may end during exit
    return *activity;
}

void PrintActivity::change(int delta)
{
    // fetch_add returns the old value: with two jobs active, one ending gives 2 - 1 = 1.
    const int count = active_.fetch_add(delta) + delta;
    Q_EMIT activeJobsChanged(count);
}

PrintActivity::Job::Job() { PrintActivity::instance().change(1); }

PrintActivity::Job::~Job() { PrintActivity::instance().change(-1); }
