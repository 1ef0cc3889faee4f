/*
 * Builds the exception's text and keeps its parts for callers.
 */
#include "core/cloud_sync/pos_cloud_exception.h"

namespace {

QString cloudRefusalText(int statusCode, const QString& error, const std::optional<QString>& message)
{
    // The last two texts go in by one arg call, so a "%3" inside the error is not taken for a
    // placeholder.
    return QStringLiteral("PosCloudException(%1, %2, %3)")
        .arg(statusCode)
        .arg(error, message.value_or(QStringLiteral("null")));
}

}  // namespace

PosCloudException::PosCloudException(int statusCode, QString error, std::optional<QString> message)
    : PosError(cloudRefusalText(statusCode, error, message)),
      statusCode_(statusCode),
      error_(std::move(error)),
      message_(std::move(message))
{}
