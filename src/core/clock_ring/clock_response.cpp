/*
 * Writes a response as text, nesting the value or message it carries inside the name of its kind.
 */
#include "core/clock_ring/clock_response.h"

namespace {

// Gathers the lambdas' call operators into one overload set for std::visit. A kind without a
// matching lambda does not compile.
template <class... Fs>
struct ClockResponseVisitor : Fs... {
    using Fs::operator()...;
};

}  // namespace

QString clockResponseText(const ClockResponse& response)
{
    return std::visit(
        ClockResponseVisitor{
            [](const ClockOk&) { return QStringLiteral("ClockOk()"); },
            [](const ClockFail&) { return QStringLiteral("ClockFail()"); },
            [](const ClockRgbTime& r) { return QStringLiteral("ClockRgbTime(%1)").arg(r.time.toText()); },
            [](const ClockCardNumber& r) { return QStringLiteral("ClockCardNumber(%1)").arg(r.card.toText()); },
            [](const ClockDecodeError& r) { return QStringLiteral("ClockDecodeError(%1)").arg(r.message); },
        },
        response);
}
