#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>
#include <optional>

// The process's local time zone for the life of the scope ("Asia/Riyadh"),
// then the one before.
class LocalZone {
public:
    explicit LocalZone(const char* zone)
    {
        if (qEnvironmentVariableIsSet("TZ")) saved_ = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (saved_) {
            qputenv("TZ", *saved_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    std::optional<QByteArray> saved_;
};
