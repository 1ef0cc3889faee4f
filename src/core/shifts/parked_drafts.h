#pragma once

// What the close of a shift does with its parked orders that hold goods:
// leave them under the closed shift, carry them into the next shift that
// opens (where the till shows them again), or delete them.
enum class ParkedDrafts { keep, carry, discard };
