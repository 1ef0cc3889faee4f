#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The stored texts of many records, worked through side by side: they are
// gathered on the calling thread a run at a time (as a statement steps or a
// table is walked), each full run is handed to the shared pool while the next
// is gathered, and the last one is worked on the calling thread. The results
// come back in the order of the runs, so that they keep the records' order.
//
// work gets the texts of one run in order. When it throws, finish rethrows
// the error of the earliest run that failed. Whatever ends the gathering (a
// failed step too), no run outlives the object.
//
// Threads: one thread gathers and finishes; work runs on the shared pool.
template <typename Result>
class RecordTextRuns {
public:
    using Work = std::function<Result(const std::vector<std::string_view>& texts)>;

    RecordTextRuns(std::size_t runLength, Work work) : runLength_(runLength), work_(std::move(work))
    {
        runs_.emplace_back();
    }
    RecordTextRuns(const RecordTextRuns&) = delete;
    RecordTextRuns& operator=(const RecordTextRuns&) = delete;
    ~RecordTextRuns() { waitForStarted(); }

    void add(std::string_view text)
    {
        Run& run = runs_.back();
        run.texts.append(text);
        run.ends.push_back(run.texts.size());
        if (run.ends.size() < runLength_) return;
        run.future = QtConcurrent::run(QThreadPool::globalInstance(), [this, &run] { workOn(run); });
        runs_.emplace_back();
    }

    // Works on the last run here and waits for the others (a run the pool
    // has not started yet is taken over by this thread); the results of the
    // runs in order.
    std::vector<Result> finish()
    {
        workOn(runs_.back());
        waitForStarted();
        std::vector<Result> results;
        results.reserve(runs_.size());
        for (Run& run : runs_) {
            if (run.failure) std::rethrow_exception(run.failure);
            results.push_back(std::move(run.result));
        }
        return results;
    }

private:
    struct Run {
        std::string texts;
        std::vector<std::size_t> ends;  // where each record's text ends in texts
        Result result{};
        std::exception_ptr failure;
        QFuture<void> future;
    };

    void workOn(Run& run) const
    {
        try {
            std::vector<std::string_view> views;
            views.reserve(run.ends.size());
            const std::string_view all(run.texts);
            std::size_t from = 0;
            for (const std::size_t end : run.ends) {
                views.push_back(all.substr(from, end - from));
                from = end;
            }
            run.result = work_(views);
        } catch (...) {
            run.failure = std::current_exception();
        }
        std::string().swap(run.texts);
    }

    void waitForStarted()
    {
        for (Run& run : runs_) run.future.waitForFinished();
    }

    std::size_t runLength_;
    Work work_;
    std::deque<Run> runs_;  // a deque: a run in work keeps its place as others are added
};
