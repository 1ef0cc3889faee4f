#pragma once

// The enrolment state of this till with the cloud service. Until enrolment
// is built the till is never enrolled.
//
// Threads: any thread.
class MachineCredentials {
public:
    // True when a machine token of this till's enrolment is stored.
    static bool isEnrolled();
};
