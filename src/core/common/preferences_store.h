#pragma once

#include "core/common/json.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <optional>

class SecureStore;

// The program's persistent map of typed settings: text, integer (64-bit),
// floating-point number, boolean and list of texts. It lives in one JSON file
// (preferences.json in AppPaths::configDir()), is read whole into memory by
// the first operation and rewritten atomically on every change. A load that
// fails (a file that cannot be read or is not a JSON object of settings)
// throws PosError from that operation, leaves the file alone and is not
// remembered: the next operation loads again.
//
// A typed read gives the stored value when the key holds that kind, nothing when
// the key is absent, and throws PosError when the key holds another kind (an
// integer read as a floating-point number fails too). A write that does not
// reach the disk throws and leaves memory as it was, so no caller can report
// "saved" for a value that would vanish at the next start.
//
// Secrets never live in the preferences file: the keys named by isSecretKey
// (the cloud sign-in token, the branch server's device token, the backup upload
// key, the built-in passwords of the default administrator and the test users)
// are kept in the SecureStore by the same text getter, setter and remove.
// Such a secret still found in the file, written there by an older version, is
// moved over at start-up (moveSecretsToSecureStore), or on its first read.
//
// Threads: every operation may be called from any thread.
class PreferencesStore {
public:
    // A store over the file at filePath (a missing file is an empty store),
    // keeping its secrets in secureStore. Reads nothing yet.
    PreferencesStore(QString filePath, SecureStore& secureStore);

    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // preferences.json in the configuration folder.
    static QString defaultFilePath();

    // Reads the file unless it is loaded already; throws as a failed load does.
    void load() const;

    QString filePath() const { return filePath_; }

    // Keys whose text is a secret.
    static bool isSecretKey(const QString& key);

    bool contains(const QString& key) const;
    // The names of the keys in the preferences file (secrets are not there).
    QStringList keys() const;

    std::optional<QString> getString(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    void setString(const QString& key, const QString& value);
    // The other kinds are refused for a secret key.
    void setInt(const QString& key, qint64 value);
    // JSON has no form for NaN or infinity: such a value is refused with PosError.
    void setDouble(const QString& key, double value);
    void setBool(const QString& key, bool value);
    void setStringList(const QString& key, const QStringList& value);

    // Deletes the key from memory and from the file; an absent key is no change.
    void remove(const QString& key);

    // Moves every secret an older version left in the preferences file into
    // the secure store and drops the clear copy (the secure store's own value,
    // when it has one, wins). Throws when the secure store cannot be read; a
    // secret that cannot be moved stays where it is, with a log line.
    void moveSecretsToSecureStore();

private:
    std::optional<QString> getSecret(const QString& key) const;
    void setSecret(const QString& key, const QString& value);
    void removeSecret(const QString& key);
    std::optional<QString> getPlainString(const QString& key) const;
    void removePlain(const QString& key) const;
    // A copy of the stored value, nothing when the key is absent.
    std::optional<Json> valueOf(const QString& key) const;
    void put(const QString& key, Json value);
    void persistLocked() const;
    // The values in memory, loaded first when they are not; mutex_ held.
    Json& valuesLocked() const;

    QString filePath_;
    SecureStore& secureStore_;
    mutable QMutex mutex_;
    // Mutable because the first read loads them and reading a secret left in
    // the file moves it out. None until loaded.
    mutable std::optional<Json> values_;
};
