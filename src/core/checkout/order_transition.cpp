#include "core/checkout/order_transition.h"

bool OrderTransition::isCompleted(const QString& state)
{
    return state == QLatin1String("paid") || state == QLatin1String("done");
}

OrderTransition OrderTransition::of(const QString& oldState, const QString& newState)
{
    OrderTransition t;
    const bool wasCompleted = isCompleted(oldState);
    if (newState == QLatin1String("cancelled")) {
        if (wasCompleted) {
            t.refused = true;
        } else if (oldState != QLatin1String("cancelled")) {
            t.cloud = Cloud::voided;
        }
        return t;
    }
    if (!isCompleted(newState)) {
        // A stale copy of a paid cart saved again would open the sale anew:
        // its next payment would record a second one, and its deletion would
        // leave its moves, entry and payments behind.
        t.refused = wasCompleted;
        return t;
    }
    if (!wasCompleted) {
        t.completes = true;
        t.cloud = Cloud::paid;
    } else if (oldState == QLatin1String("done") && newState == QLatin1String("paid")) {
        t.cloud = Cloud::paid;
    }
    return t;
}
