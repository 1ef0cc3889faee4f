/*
 * Answers false unconditionally, so callers that ask about enrolment stop there.
 */
#include "core/cloud/machine_credentials.h"

bool MachineCredentials::isEnrolled() { return false; }
