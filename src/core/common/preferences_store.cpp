/*
 * Serves typed settings from one in-memory JSON object that mirrors a file. A typed read copies
 * the value out through valueOf under mutex_ and checks its kind afterwards; a change goes through
 * put or removePlain, which edit memory, write the file and undo the edit when the write throws.
 * Text reads, text writes, contains and remove first ask isSecretKey and send secret keys to the
 * secure store instead. mutex_ is not recursive, so a method that holds it may call only the
 * helpers named Locked, never valueOf, put or removePlain.
 */
#include "core/common/preferences_store.h"

#include "core/common/app_paths.h"
#include "core/common/json_file.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/secure_store.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

// An empty list counts as a list of texts, so an empty QStringList can be stored and read back.
bool isTextList(const Json& v)
{
    if (!v.is_array()) return false;
    for (const auto& e : v) {
        if (!e.is_string()) return false;
    }
    return true;
}

// The order of the tests matters: a list of texts must be tried before the general list, or it
// would be described as holding other values.
QString kindOf(const Json& v)
{
    if (v.is_string()) return QStringLiteral("a text");
    if (v.is_boolean()) return QStringLiteral("a boolean");
    if (v.is_number_integer()) return QStringLiteral("an integer");
    if (v.is_number_float()) return QStringLiteral("a floating-point number");
    if (isTextList(v)) return QStringLiteral("a list of texts");
    if (v.is_array()) return QStringLiteral("a list with values other than texts");
    if (v.is_null()) return QStringLiteral("null");
    return QStringLiteral("a value of another kind");
}

[[noreturn]] void throwTypeError(const QString& key, const Json& v, const char* wanted)
{
    throw PosError(QStringLiteral("Type error: the preference \"%1\" holds %2, not %3")
                       .arg(key, kindOf(v), QString::fromLatin1(wanted)));
}

std::string keyOf(const QString& key) { return key.toStdString(); }

const QString kWhat = QStringLiteral("the preferences file");

}  // namespace

PreferencesStore::PreferencesStore(QString filePath, SecureStore& secureStore)
    : filePath_(std::move(filePath)),
      secureStore_(secureStore)
{}

void PreferencesStore::load() const
{
    QMutexLocker lock(&mutex_);
    valuesLocked();
}

// When readObject throws, the assignment never happens and values_ stays empty, which is what
// makes the next operation try the file again.
Json& PreferencesStore::valuesLocked() const
{
    if (!values_) values_ = JsonFile::readObject(filePath_, kWhat);
    return *values_;
}

QString PreferencesStore::defaultFilePath()
{
    return AppPaths::join(AppPaths::configDir(), QStringLiteral("preferences.json"));
}

std::optional<Json> PreferencesStore::valueOf(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    const Json& values = valuesLocked();
    const auto it = values.find(keyOf(key));
    if (it == values.end()) return std::nullopt;
    // Copied while the lock is held, because the caller looks at the value after the lock is gone
    // and another thread may change the map by then.
    return *it;
}

bool PreferencesStore::isSecretKey(const QString& key)
{
    return key == QLatin1String("auth_token") || key == QLatin1String("store_server_device_token") ||
           key == QLatin1String("odoo_upload_key") || key == QLatin1String("default_admin_password") ||
           key == QLatin1String("test_password_cashier") || key == QLatin1String("test_password_manager") ||
           key == QLatin1String("test_password_inventory");
}

bool PreferencesStore::contains(const QString& key) const
{
    // Must come before the lock, since getSecret takes mutex_ itself. For a secret key this asks
    // the secure store and may move a clear copy there, as a read does.
    if (isSecretKey(key)) return getSecret(key).has_value();
    QMutexLocker lock(&mutex_);
    return valuesLocked().contains(keyOf(key));
}

QStringList PreferencesStore::keys() const
{
    QMutexLocker lock(&mutex_);
    QStringList names;
    for (const auto& [key, value] : valuesLocked().items()) names << QString::fromStdString(key);
    return names;
}

std::optional<QString> PreferencesStore::getString(const QString& key) const
{
    return isSecretKey(key) ? getSecret(key) : getPlainString(key);
}

std::optional<QString> PreferencesStore::getPlainString(const QString& key) const
{
    const auto v = valueOf(key);
    if (!v) return std::nullopt;
    if (!v->is_string()) throwTypeError(key, *v, "a text");
    return v->get<QString>();
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const
{
    const auto v = valueOf(key);
    if (!v) return std::nullopt;
    // An unsigned number also passes is_number_integer, so this range test has to come first:
    // 9223372036854775808, one above the largest qint64, would otherwise be read as a negative
    // number.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())) {
        throwTypeError(key, *v, "a 64-bit integer");
    }
    if (!v->is_number_integer()) throwTypeError(key, *v, "an integer");
    return v->get<qint64>();
}

std::optional<double> PreferencesStore::getDouble(const QString& key) const
{
    const auto v = valueOf(key);
    if (!v) return std::nullopt;
    if (!v->is_number_float()) throwTypeError(key, *v, "a floating-point number");
    return v->get<double>();
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const
{
    const auto v = valueOf(key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) throwTypeError(key, *v, "a boolean");
    return v->get<bool>();
}

std::optional<QStringList> PreferencesStore::getStringList(const QString& key) const
{
    const auto v = valueOf(key);
    if (!v) return std::nullopt;
    if (!isTextList(*v)) throwTypeError(key, *v, "a list of texts");
    QStringList list;
    list.reserve(qsizetype(v->size()));
    for (const auto& e : *v) list << e.get<QString>();
    return list;
}

void PreferencesStore::setString(const QString& key, const QString& value)
{
    if (isSecretKey(key)) {
        setSecret(key, value);
    } else {
        put(key, Json(value));
    }
}

void PreferencesStore::setInt(const QString& key, qint64 value) { put(key, Json(value)); }

void PreferencesStore::setDouble(const QString& key, double value)
{
    if (!std::isfinite(value)) {
        throw PosError(QStringLiteral("The preference \"%1\" cannot hold %2").arg(key, QString::number(value)));
    }
    put(key, Json(value));
}

void PreferencesStore::setBool(const QString& key, bool value) { put(key, Json(value)); }

void PreferencesStore::setStringList(const QString& key, const QStringList& value)
{
    Json list = Json::array();
    for (const auto& s : value) list.push_back(s);
    put(key, std::move(list));
}

// The lock is held from the change to the end of the file write, so no other thread can read a
// value that is later undone.
void PreferencesStore::put(const QString& key, Json value)
{
    // setInt, setDouble, setBool and setStringList come here without looking at the key, so this
    // is where they are refused for a secret, before memory or the file is touched.
    if (isSecretKey(key) && !value.is_string()) {
        throw PosError(QStringLiteral("The preference \"%1\" is a secret and holds only text").arg(key));
    }
    QMutexLocker lock(&mutex_);
    Json& values = valuesLocked();
    const std::string k = keyOf(key);
    // Stays empty when the key is new, which tells the undo whether to restore or to erase: a key
    // changed from 3 to 5 goes back to 3, a key just added disappears.
    std::optional<Json> previous;
    if (const auto it = values.find(k); it != values.end()) previous = *it;
    values[k] = std::move(value);
    try {
        persistLocked();
    } catch (...) {
        if (previous) {
            values[k] = std::move(*previous);
        } else {
            values.erase(k);
        }
        throw;
    }
}

void PreferencesStore::remove(const QString& key)
{
    if (isSecretKey(key)) {
        removeSecret(key);
    } else {
        removePlain(key);
    }
}

// Const because getSecret, a const read, uses it to drop a clear copy; it can change the map
// because values_ is mutable.
void PreferencesStore::removePlain(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    Json& values = valuesLocked();
    const std::string k = keyOf(key);
    const auto it = values.find(k);
    // Returns before the write, so removing an absent key does not rewrite the file.
    if (it == values.end()) return;
    Json previous = std::move(*it);
    values.erase(k);
    try {
        persistLocked();
    } catch (...) {
        values[k] = std::move(previous);
        throw;
    }
}

// The caller holds mutex_ and has called valuesLocked before: values_ is dereferenced here without
// loading it.
void PreferencesStore::persistLocked() const { JsonFile::writeObject(filePath_, *values_, kWhat); }

// Looks in both places, since a clear copy may still be in the file. A failure to read the secure
// store, or a file value that is not text, is thrown to the caller; only a failure while moving
// the copy is caught and logged.
std::optional<QString> PreferencesStore::getSecret(const QString& key) const
{
    std::optional<QString> secret = secureStore_.read(key);
    const std::optional<QString> plain = getPlainString(key);
    if (!plain) return secret;
    // An older version kept this secret in the preferences file: move it over and
    // drop the clear copy. The secure store's own value, when it has one, wins.
    try {
        if (!secret) {
            // Written to the secure store before the clear copy is removed, so a failure between
            // the two steps leaves the secret in at least one place.
            secureStore_.write(key, *plain);
            secret = plain;
        }
        removePlain(key);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Preferences: could not move \"%1\" to the secure store: %2")
                      .arg(key, QString::fromUtf8(e.what())));
        // When the write failed, secret is still empty and the clear copy is returned; when only
        // the removal failed, secret holds the value already. The next read tries the move again.
        return secret ? secret : plain;
    }
    return secret;
}

void PreferencesStore::moveSecretsToSecureStore()
{
    // keys() returns a list of its own, so getSecret may remove entries from the map during the
    // loop.
    for (const QString& key : keys()) {
        if (!isSecretKey(key)) continue;
        // getSecret would throw on a value that is not text and end the loop before the remaining
        // secrets were moved.
        if (const auto value = valueOf(key); value && !value->is_string()) {
            Log::warn(QStringLiteral("Preferences: \"%1\" holds no text; it was left as it is").arg(key));
            continue;
        }
        (void)getSecret(key);
    }
}

void PreferencesStore::setSecret(const QString& key, const QString& value)
{
    // The secure store comes first: if it refuses the value, the exception leaves the file's copy
    // in place, and if the removal fails, the new value still wins on the next read.
    secureStore_.write(key, value);
    removePlain(key);
}

void PreferencesStore::removeSecret(const QString& key)
{
    secureStore_.remove(key);
    // The clear copy has to go as well, or the next getSecret would find it and write it back to
    // the secure store.
    removePlain(key);
}
