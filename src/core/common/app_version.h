#pragma once

#include <QString>

// The program's version as it names itself to the cloud service and the
// backup server: the application's version (the project's version, which
// the program sets at start-up) without a build number, "1.4.2" of
// "1.4.2+77".
//
// Threads: any thread, once the application object has its version.
class AppVersion {
public:
    AppVersion() = delete;

    // What a peer is told when the application has no version.
    static constexpr const char* kFallback = "1.0.0";

    // The version name; empty when the application has none.
    static QString name();
    // The version name, or kFallback.
    static QString nameOrFallback();
};
