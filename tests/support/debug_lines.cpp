/*
 * The rules are process-wide, and setting them replaces those set before.
 */
#include "debug_lines.h"

#include <QLoggingCategory>

DebugLines::DebugLines(const QString& area) { QLoggingCategory::setFilterRules(area + QStringLiteral(".debug=true")); }

DebugLines::~DebugLines() { QLoggingCategory::setFilterRules(QString()); }
