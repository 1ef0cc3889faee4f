#pragma once

#include "core/common/async_task.h"
#include "core/common/ordered_queue.h"
#include "core/common/pos_error.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// The one way to run work off the UI thread and hand back its value or its
// error:
//
//     AsyncRun::run(receiver, work, done[, failed])              the shared pool
//     AsyncRun::onPool(pool, receiver, work, done[, failed])     a pool of its own (the printer's one worker)
//     AsyncRun::onQueue(queue, receiver, work, done[, failed])   after every job queued ahead of it
//
// work() runs on a worker thread. When it returns, done(value) runs on the
// receiver's thread (done() when work returns nothing); when it throws,
// failed(message) runs there instead, with the error's message (its what(),
// as PosError::messageOf gives it; PosError::displayOfMessage makes the form
// screens show). Neither runs once the receiver is destroyed: what the work
// returns then is dropped. Without failed, a failure is logged.
//
// work must not reach the receiver: it runs on another thread and may end
// after the receiver. It takes copies of what it needs, and references to
// the shared services only. Each call hands back an AsyncTask: its future
// ends when work has ended (not when done ran), so a receiver whose work
// reaches its members waits for it in its destructor; whether done or
// failed is still to run is the task's isPending().
//
// Threads: call from the receiver's thread (the UI thread for a widget),
// which runs an event loop.
class AsyncRun {
public:
    using Failed = std::function<void(const QString& message)>;

    template <typename Work, typename Done>
    static AsyncTask run(QObject* receiver, Work&& work, Done&& done, Failed failed = {})
    {
        return onPool(*QThreadPool::globalInstance(), receiver, std::forward<Work>(work), std::forward<Done>(done),
                      std::move(failed));
    }

    template <typename Work, typename Done>
    static AsyncTask onPool(QThreadPool& pool, QObject* receiver, Work&& work, Done&& done, Failed failed = {})
    {
        using T = std::invoke_result_t<std::decay_t<Work>>;
        QFuture<Outcome<T>> future =
            QtConcurrent::run(&pool, [work = std::forward<Work>(work)]() mutable { return caught<T>(work); });
        return deliver<T>(receiver, future, std::forward<Done>(done), std::move(failed));
    }

    template <typename Work, typename Done>
    static AsyncTask onQueue(OrderedQueue& queue, QObject* receiver, Work&& work, Done&& done, Failed failed = {})
    {
        using T = std::invoke_result_t<std::decay_t<Work>>;
        QFuture<Outcome<T>> future =
            queue.enqueue([work = std::forward<Work>(work)]() mutable { return caught<T>(work); });
        return deliver<T>(receiver, future, std::forward<Done>(done), std::move(failed));
    }

private:
    template <typename T>
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    template <typename T>
    struct Outcome {
        std::optional<Value<T>> value;
        QString error;
    };

    template <typename T, typename Work>
    static Outcome<T> caught(Work& work)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                return Outcome<T>{std::monostate{}, QString()};
            } else {
                return Outcome<T>{work(), QString()};
            }
        } catch (const std::exception& e) {
            return Outcome<T>{std::nullopt, PosError::messageOf(e)};
        } catch (...) {
            return Outcome<T>{std::nullopt, QStringLiteral("unknown error")};
        }
    }

    // A receiver that is missing or lives on another thread is a programmer's
    // error: it is logged, and nothing is handed back.
    static bool acceptsResults(const QObject* receiver);
    // Logs a failure that no one handles.
    static void unhandled(const QString& message);

    template <typename T, typename Done>
    static AsyncTask deliver(QObject* receiver, const QFuture<Outcome<T>>& future, Done&& done, Failed failed)
    {
        auto pending = std::make_shared<bool>(acceptsResults(receiver));
        if (!*pending) return AsyncTask(QFuture<void>(future), std::move(pending));
        // The watcher belongs to the receiver: when the receiver goes, so
        // does the watcher, and nothing is handed back.
        auto* watcher = new QFutureWatcher<Outcome<T>>(receiver);
        QObject::connect(watcher, &QFutureWatcherBase::finished, receiver,
                         [watcher, pending, done = std::forward<Done>(done), failed = std::move(failed)]() mutable {
                             watcher->deleteLater();
                             // Cleared before done runs, so that done may start the same work again.
                             *pending = false;
                             // A pool cleared before the work started leaves no result.
                             if (watcher->future().resultCount() == 0) return;
                             Outcome<T> outcome = watcher->result();
                             if (outcome.value) {
                                 if constexpr (std::is_void_v<T>) {
                                     done();
                                 } else {
                                     done(std::move(*outcome.value));
                                 }
                             } else if (failed) {
                                 failed(outcome.error);
                             } else {
                                 unhandled(outcome.error);
                             }
                         });
        watcher->setFuture(future);
        return AsyncTask(QFuture<void>(future), std::move(pending));
    }
};
