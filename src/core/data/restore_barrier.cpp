/*
 * Lifts the gate at most once: an emptied barrier does nothing.
 */
#include "core/data/restore_barrier.h"

#include "core/data/restore_gate.h"

void RestoreBarrier::lift() noexcept
{
    if (!gate_) return;
    RestoreGate* gate = gate_;
    gate_ = nullptr;
    gate->lift();
}
