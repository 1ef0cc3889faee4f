/*
 * Collects start-up steps and runs them in the order they were added, turning exceptions into log
 * lines and a Result. All three ways of adding a step store the same kind of body, one that
 * returns Next, so run has a single loop.
 */
#include "core/shell/startup_sequence.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"

void StartupSequence::add(const QString& name, std::function<void()> body)
{
    addStopping(name, [body = std::move(body)] {
        body();
        return Next::goOn;
    });
}

void StartupSequence::addStopping(const QString& name, std::function<Next()> body)
{
    steps_.push_back(Step{name, false, {}, {}, std::move(body)});
}

void StartupSequence::addGuarded(const QString& name, const QString& failurePrefix, std::function<void()> body,
                                 const QString& closingLine)
{
    steps_.push_back(Step{name, true, failurePrefix, closingLine, [body = std::move(body)] {
                              body();
                              return Next::goOn;
                          }});
}

QStringList StartupSequence::names() const
{
    QStringList out;
    for (const Step& step : steps_) out << step.name;
    return out;
}

StartupSequence::Result StartupSequence::run()
{
    // A body must not add steps to this sequence: the vector could move its elements under the
    // loop.
    for (const Step& step : steps_) {
        QString error;
        try {
            // A normal early end skips the closing line and the undo function.
            if (step.body() == Next::stop) return Result{Outcome::stopped, step.name, {}};
        } catch (const std::exception& e) {
            error = PosError::displayOf(e);
        } catch (...) {
            error = QStringLiteral("Exception: unknown error");
        }
        if (!error.isEmpty()) {
            if (!step.guarded) {
                Log::fail(QStringLiteral("STARTUP FAILED: ") + error + QStringLiteral("\n    in start-up step: ") +
                          step.name);
                // Called after the failure is logged and before run returns; later steps never
                // start.
                if (onFailure_) onFailure_();
                return Result{Outcome::failed, step.name, error};
            }
            // Only guarded steps get here, and the loop then continues with the next one.
            Log::line(step.failurePrefix + error);
        }
        if (!step.closingLine.isEmpty()) Log::line(step.closingLine);
    }
    return Result{};
}
