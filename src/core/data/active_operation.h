#pragma once

class TableStoreConnections;

// Marks the calling thread as working on its connection for the guard's
// life. Waits first while the store closes its connections or another
// thread holds the restore barrier, unless the thread is already inside an
// operation.
class ActiveOperation {
public:
    explicit ActiveOperation(TableStoreConnections& connections);
    ~ActiveOperation();
    ActiveOperation(const ActiveOperation&) = delete;
    ActiveOperation& operator=(const ActiveOperation&) = delete;

private:
    TableStoreConnections& connections_;
};
