#pragma once

#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>
#include <utility>

// Starts a step that tells how it ended to the callback it is given (the
// steps of the screens' states), and waits up to five seconds for it: what
// it was told, or nothing when it was not told in time (or never is).
//
//     const auto outcome = stepEnd<DocumentScreenState::Outcome>([&](auto ended) { form.save(ended); });
template <typename Told, typename Start>
std::optional<Told> stepEnd(Start&& start, int timeoutMs = 5000)
{
    // Shared with the callback, which may still be told after the wait.
    auto told = std::make_shared<std::optional<Told>>();
    std::forward<Start>(start)([told](const Told& t) { *told = t; });
    // Not told in time: nothing is given.
    if (!QTest::qWaitFor([&] { return told->has_value(); }, timeoutMs)) return std::nullopt;
    return *told;
}

// stepEnd for the steps of the screens' states, whose outcome has a
// refused(): a step not told in time counts as refused.
template <typename Outcome, typename Start>
Outcome stepOutcome(Start&& start, int timeoutMs = 10000)
{
    return stepEnd<Outcome>(std::forward<Start>(start), timeoutMs).value_or(Outcome::refused());
}

// Starts a state's read of what its screen opens with (load) and waits for
// its end (loaded()): false when it did not end in time.
template <typename State>
bool readEnd(State& state, int timeoutMs = 10000)
{
    QSignalSpy read(&state, &State::loaded);
    state.load({});
    return read.wait(timeoutMs);
}
