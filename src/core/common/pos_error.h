#pragma once

#include <QString>
#include <stdexcept>

// An error that must stop the caller. what() is the English message; its text
// form as screens show it ("Exception: " and the message) is display().
class PosError : public std::runtime_error {
public:
    explicit PosError(const QString& message);
    explicit PosError(const std::string& message);

    QString message() const;
    QString display() const;

    // The text form of any exception as screens show it.
    static QString displayOf(const std::exception& e);
};
