#pragma once

#include <QString>
#include <stdexcept>
#include <string>

// An error that must stop the caller; every exception of the program is one.
// what() is the English message; its text form as screens show it
// ("Exception: " and the message) is display().
class PosError : public std::runtime_error {
public:
    explicit PosError(const QString& message);
    explicit PosError(const std::string& message);

    // A failed system call: what, a colon and the text of the error number
    // ("cannot open /x: No such file or directory").
    static PosError ofErrno(const QString& what, int error);

    QString message() const;
    virtual QString display() const;

    // The text form of any exception as screens show it.
    static QString displayOf(const std::exception& e);
    // The same form of a message (one that AsyncRun handed back).
    static QString displayOfMessage(const QString& message);

    // The message of any exception (its what()).
    static QString messageOf(const std::exception& e);
};
