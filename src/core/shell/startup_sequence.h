#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// An ordered list of named start-up steps, run one after the other. A plain
// step ends start-up when it throws; a guarded step logs its failure and
// start-up goes on. A step may also end start-up early as a normal end (the
// data folder is held by another process).
//
// Threads: the thread that runs it (the UI thread at start-up).
class StartupSequence {
public:
    enum class Next { goOn, stop };
    enum class Outcome { completed, stopped, failed };

    struct Result {
        Outcome outcome = Outcome::completed;
        // The step that stopped or failed start-up.
        QString stepName;
        // The text form of the exception that ended start-up.
        QString error;
    };

    // A step whose exception ends start-up.
    void add(const QString& name, std::function<void()> body);
    // The same, for a step that may end start-up early.
    void addStopping(const QString& name, std::function<Next()> body);
    // A step whose exception is logged as failurePrefix followed by its text
    // form; closingLine, when given, is logged after it whether it failed or not.
    void addGuarded(const QString& name, const QString& failurePrefix, std::function<void()> body,
                    const QString& closingLine = {});
    // Runs when start-up fails, to undo what earlier steps started.
    void onFailure(std::function<void()> undo) { onFailure_ = std::move(undo); }

    QStringList names() const;
    // Runs the steps in order; never throws. A failure is logged as
    // "❌ STARTUP FAILED: " with the error and the failing step.
    Result run();

private:
    struct Step {
        QString name;
        bool guarded = false;
        QString failurePrefix;
        QString closingLine;
        std::function<Next()> body;
    };

    std::vector<Step> steps_;
    std::function<void()> onFailure_;
};
