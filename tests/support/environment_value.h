#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// Sets an environment variable (or unsets it) while it lives, then puts back
// what was there.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, std::optional<QByteArray> value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name)) before_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvironmentValue()
    {
        if (before_)
            qputenv(name_, *before_);
        else
            qunsetenv(name_);
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> before_;
};
