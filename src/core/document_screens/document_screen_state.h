#pragma once

#include "core/common/async_run.h"
#include "core/common/ordered_queue.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

// What the states behind the document screens (the details and forms of
// vendor bills, customer invoices, quotations and supplier returns, the
// manufacturing order and recipe forms) share:
// whether one of their steps runs (busy), whether what they show is being
// read (loading), and the work they run off the UI thread. The screen draws
// what it shows again on every changed(), and the state of its buttons on
// every busyChanged().
//
// Work runs through AsyncRun with the state as its receiver: its result
// arrives on the UI thread, and not at all once the state is gone. The state
// waits for its work as it goes, so that the services the work uses are not
// taken away under it.
//
// Threads: the UI thread only.
class DocumentScreenState : public QObject {
    Q_OBJECT
public:
    // How a step ended: done, refused by the store without an error (an
    // unreconcile that found nothing to undo, a move the stored stage does
    // not allow), or failed with the error's message. A step that makes a
    // file gives the file's path as its message when done.
    struct Outcome {
        enum class Kind { done, refused, failed };
        Kind kind = Kind::done;
        QString message;

        bool ok() const { return kind == Kind::done; }
        static Outcome done(QString message = {}) { return {Kind::done, std::move(message)}; }
        static Outcome refused() { return {Kind::refused, {}}; }
        static Outcome failed(QString message) { return {Kind::failed, std::move(message)}; }
    };
    // Told once when a step ends, on the UI thread, while the state lives.
    using Ended = std::function<void(const Outcome& outcome)>;

    ~DocumentScreenState() override;

    bool isBusy() const { return busy_; }
    bool isLoading() const { return loading_; }

Q_SIGNALS:
    // What the screen shows changed.
    void changed();
    // isBusy() or isLoading() changed.
    void busyChanged();
    // What the screen opens with (or reads again) was read, or could not be.
    void loaded();

protected:
    explicit DocumentScreenState(QObject* parent = nullptr);

    // Work on the shared pool, kept until it ends.
    template <typename Work, typename Done>
    void run(Work&& work, Done&& done, AsyncRun::Failed failed = {})
    {
        keep(AsyncRun::run(this, std::forward<Work>(work), std::forward<Done>(done), std::move(failed)));
    }
    // Work that starts after every job queued on queue ahead of it.
    template <typename Work, typename Done>
    void runQueued(OrderedQueue& queue, Work&& work, Done&& done, AsyncRun::Failed failed = {})
    {
        keep(AsyncRun::onQueue(queue, this, std::forward<Work>(work), std::forward<Done>(done), std::move(failed)));
    }

    // Reads what the screen opens with (or reads it again): loading until
    // the newest read ends. apply takes what was read, then endLoad(); a
    // failure goes to failLoad(). A read that a newer one overtook is dropped.
    template <typename Work, typename Apply>
    void readLatest(Work&& work, Apply&& apply, Ended ended)
    {
        setLoading(true);
        const int serial = ++readSerial_;
        run(
            std::forward<Work>(work),
            [this, serial, ended, apply = std::forward<Apply>(apply)](auto&& read) mutable {
                if (serial != readSerial_) return;
                apply(std::forward<decltype(read)>(read));
                endLoad(ended, Outcome::done());
            },
            [this, serial, ended](const QString& message) {
                if (serial == readSerial_) failLoad(ended, message);
            });
    }
    // Runs a step that keeps the state busy until it ends: ended is told done
    // (whatever the work gave) or the work's error.
    template <typename Work>
    void runBusy(Work&& work, Ended ended)
    {
        setBusy(true);
        run(
            std::forward<Work>(work),
            [this, ended](auto&&...) {
                setBusy(false);
                tell(ended, Outcome::done());
            },
            [this, ended](const QString& message) {
                setBusy(false);
                tell(ended, Outcome::failed(message));
            });
    }

    // Both say busyChanged().
    void setBusy(bool busy);
    void setLoading(bool loading);
    // The end of a read of what the screen opens with: loading ends and
    // ended is told, then loaded(); when something was read, changed() first.
    void endLoad(const Ended& ended, const Outcome& outcome);
    void failLoad(const Ended& ended, const QString& message);

    // Tells ended, when there is one.
    static void tell(const Ended& ended, const Outcome& outcome);

private:
    void keep(QFuture<void> future);

    std::vector<QFuture<void>> work_;
    int readSerial_ = 0;
    bool busy_ = false;
    bool loading_ = false;
};
