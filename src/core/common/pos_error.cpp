#include "core/common/pos_error.h"

PosError::PosError(const QString& message) : std::runtime_error(message.toStdString()) {}

PosError::PosError(const std::string& message) : std::runtime_error(message) {}

QString PosError::message() const { return QString::fromUtf8(what()); }

QString PosError::display() const { return QStringLiteral("Exception: ") + message(); }

QString PosError::displayOf(const std::exception& e)
{
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}
