#pragma once

#include "core/common/pos_error.h"

#include <QString>
#include <optional>

// A refusal of the cloud service: the HTTP status, a short machine code (the
// answer's "error", or one the client makes: "enroll_failed",
// "invalid_credentials", "http_<status>") and the answer's "message" where
// the endpoint reads one. Its text is
// "PosCloudException(<status>, <error>, <message or null>)".
class PosCloudException : public PosError {
public:
    PosCloudException(int statusCode, QString error, std::optional<QString> message = std::nullopt);

    int statusCode() const { return statusCode_; }
    const QString& error() const { return error_; }
    const std::optional<QString>& serverMessage() const { return message_; }

private:
    int statusCode_;
    QString error_;
    std::optional<QString> message_;
};
