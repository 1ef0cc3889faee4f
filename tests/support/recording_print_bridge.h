/*
 * Stands in for the print service in tests, keeping a copy of each job and answering as the test's
 * public switches say.
 */
#pragma once

#include "core/common/pos_error.h"
#include "core/printing/print_bridge.h"

#include <mutex>
#include <vector>

// A print bridge that records the jobs it is given; a job fails when its
// number (counted from 1) is failOnJob.
class RecordingBridge : public PrintBridge {
public:
    struct Job {
        SystemPrinter printer;
        QByteArray pdf;
        QString name;
    };

    std::vector<SystemPrinter> printers;
    // Zero lets every job through, since the count is at least 1 when compared.
    int failOnJob = 0;
    bool listingFails = false;

    std::vector<SystemPrinter> availablePrinters() override
    {
        if (listingFails) throw PosError(QStringLiteral("print service unreachable"));
        return printers;
    }

    PrintResult printPdf(const SystemPrinter& printer, const QByteArray& pdf, const QString& jobName) override
    {
        std::lock_guard lock(mutex_);
        // Stored before the outcome is decided, so a failed job is in jobs() as well: with
        // failOnJob 2, two calls leave two jobs.
        jobs_.push_back({printer, pdf, jobName});
        if (static_cast<int>(jobs_.size()) == failOnJob) return PrintResult::failure(QStringLiteral("paper jam"));
        return PrintResult::success();
    }

    std::vector<Job> jobs() const
    {
        std::lock_guard lock(mutex_);
        return jobs_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Job> jobs_;
};
