/*
 * Builds error texts as UTF-8 for std::runtime_error and turns them back into QString, with
 * "Exception: " in front where a screen shows them.
 */
#include "core/common/pos_error.h"

#include <system_error>

PosError::PosError(const QString& message) : std::runtime_error(message.toStdString()) {}

PosError::PosError(const std::string& message) : std::runtime_error(message) {}

// generic_category gives the text of the number passed in, so a later change of errno does not
// matter.
PosError PosError::ofErrno(const QString& what, int error)
{
    return PosError(what.toStdString() + ": " + std::generic_category().message(error));
}

QString PosError::message() const { return QString::fromUtf8(what()); }

QString PosError::display() const { return QStringLiteral("Exception: ") + message(); }

QString PosError::displayOf(const std::exception& e) { return displayOfMessage(QString::fromUtf8(e.what())); }

QString PosError::displayOfMessage(const QString& message) { return QStringLiteral("Exception: ") + message; }

QString PosError::messageOf(const std::exception& e) { return QString::fromUtf8(e.what()); }
