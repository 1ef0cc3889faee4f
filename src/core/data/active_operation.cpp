/*
 * Pairs enter with leave, also when an exception unwinds; an enter that throws gets no leave.
 */
#include "core/data/active_operation.h"

#include "core/data/table_store_connections.h"

ActiveOperation::ActiveOperation(TableStoreConnections& connections) : connections_(connections)
{
    connections_.enter();
}

ActiveOperation::~ActiveOperation() { connections_.leave(); }
