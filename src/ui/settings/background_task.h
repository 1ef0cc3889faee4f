#pragma once

#include "core/common/pos_error.h"
#include "ui/widgets/busy_dialog.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <optional>

// Runs blocking work on the shared thread pool and hands its outcome back to
// the UI thread. With a text, a BusyDialog over owner blocks input meanwhile.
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
        struct Outcome {
            std::optional<T> value;
            QString error;
        };
        QPointer<BusyDialog> dialog;
        if (!busyText.isNull()) {
            dialog = new BusyDialog(owner, busyText);
            dialog->open();
        }
        auto* watcher = new QFutureWatcher<Outcome>(owner);
        QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                         [watcher, dialog, done = std::move(done), failed = std::move(failed)] {
                             const Outcome outcome = watcher->result();
                             watcher->deleteLater();
                             if (dialog) dialog->finish();
                             if (outcome.value)
                                 done(*outcome.value);
                             else
                                 failed(outcome.error);
                         });
        watcher->setFuture(QtConcurrent::run([work = std::move(work)]() -> Outcome {
            try {
                return Outcome{work(), {}};
            } catch (const std::exception& e) {
                return Outcome{std::nullopt, PosError::messageOf(e)};
            }
        }));
    }
};
