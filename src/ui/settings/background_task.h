#pragma once

#include "core/common/async_run.h"
#include "core/common/pos_error.h"
#include "ui/widgets/busy_dialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// Runs blocking work on the shared thread pool (AsyncRun) and hands its
// outcome back to the UI thread. With a text, a BusyDialog over owner blocks input meanwhile.
// done gets the result, failed the failure's text form ("Exception: ..."),
// each only while owner still exists. The work must not touch owner: it
// runs on another thread and may outlive it.
//
// Threads: call from the UI thread.
class BackgroundTask {
public:
    template <typename T>
    static void run(QWidget* owner, const QString& busyText, std::function<T()> work,
                    std::function<void(const T&)> done, std::function<void(const QString&)> failed)
    {
        QPointer<BusyDialog> dialog;
        if (!busyText.isNull()) {
            dialog = new BusyDialog(owner, busyText);
            dialog->open();
        }
        AsyncRun::run(
            owner, std::move(work),
            [dialog, done = std::move(done)](const T& value) {
                if (dialog) dialog->finish();
                done(value);
            },
            [dialog, failed = std::move(failed)](const QString& message) {
                if (dialog) dialog->finish();
                failed(message);
            });
    }
};
