#pragma once

#include <QMutex>
#include <QString>
#include <optional>

// Keeps the program's secrets (sign-in tokens, device tokens, upload keys,
// machine credentials) out of the clear. Backed by the desktop's Secret Service
// (the keyring, through libsecret) when the session offers one; otherwise by a
// file readable only by the user (mode 0600, secrets.json in the private
// configuration folder), announced once by a warning line.
//
// Secrets are texts under text keys. Every failure throws PosError; its message
// never holds a secret.
//
// Threads: every operation may be called from any thread.
class SecureStore {
public:
    enum class Backend { Auto, SecretService, File };

    // Auto honours the environment variable VAXEL_SECURE_STORE ("file" or
    // "secret-service"), else detects a Secret Service on the session bus. The
    // file backend uses filePath, or secrets.json in the configuration folder.
    explicit SecureStore(Backend backend = Backend::Auto, const QString& filePath = {});

    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;

    // Whether a Secret Service answers on the session bus. Gives up at once when
    // there is no session bus and within about a second when the bus is slow.
    static bool secretServiceAvailable();
    // secrets.json in the configuration folder.
    static QString defaultFilePath();

    Backend backend() const { return backend_; }
    QString filePath() const { return filePath_; }

    // Makes sure the secrets can be read, as start-up does before anything is
    // signed in or created: with the file backend, throws PosError naming a
    // damaged secrets file and what to do, and leaves the file as it is. The
    // keyring is asked only when a secret is wanted.
    void verify();

    std::optional<QString> read(const QString& key);
    void write(const QString& key, const QString& value);
    // Removing an absent key is no change.
    void remove(const QString& key);

private:
    void announceFileBackend();

    Backend backend_;
    QString filePath_;
    QString profile_;
    bool announced_ = false;
    QMutex mutex_;
};
