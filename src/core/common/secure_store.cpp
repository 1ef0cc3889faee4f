/*
 * Keeps secrets as text under a key, either in a JSON file open only to its owner or in the
 * desktop's Secret Service through libsecret. The constructor settles which one, asking the
 * session bus when neither the caller nor the environment decides. After that read, write and
 * remove hold mutex_ for the whole operation and branch on backend_; the file branch reads the
 * file afresh each time and keeps no copy in memory. An absent secret is an empty result, while a
 * keyring failure is thrown as PosError.
 */
#include "core/common/secure_store.h"

#include "core/common/app_paths.h"
#include "core/common/json.h"
#include "core/common/json_file.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <libsecret/secret.h>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Tested as a mask: a result other than zero means that someone besides the owner has access. Mode
// 0600 gives zero, mode 0640 leaves ReadGroup.
constexpr QFileDevice::Permissions kNotOwnerAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                     QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                     QFileDevice::WriteOther | QFileDevice::ExeOther;
constexpr int kBusTimeoutMs = 1000;
// Bounds the whole probe. Each of its two bus calls has the 1000 ms limit above, but opening the
// connection takes no timeout of its own.
constexpr int kProbeBudgetMs = 2000;

// ---- File backend: one JSON object of key -> secret, mode 0600. -------------

const QString kSecretsWhat = QStringLiteral("the secure store");

Json readSecretsFile(const QString& path)
{
    // A file made readable by others since it was written goes back to owner-only.
    if (QFile::exists(path) && (QFile::permissions(path) & kNotOwnerAccess)) QFile::setPermissions(path, kOwnerOnly);
    return JsonFile::readObject(path, kSecretsWhat);
}

// Looks at the permissions again after the write and throws if the file is still open to others
// and cannot be closed, so the caller does not take the secret as stored.
void writeSecretsFile(const QString& path, const Json& secrets)
{
    JsonFile::writeObject(path, secrets, kSecretsWhat, kOwnerOnly);
    if ((QFile::permissions(path) & kNotOwnerAccess) && !QFile::setPermissions(path, kOwnerOnly)) {
        throw PosError(QStringLiteral("Could not make the secure store %1 readable only by this user").arg(path));
    }
}

// ---- Secret Service backend (libsecret). -------------------------------------

const SecretSchema* schema()
{
    // Built once, on first use. The attribute names must match the ones Attributes puts in its
    // table, and the zeroed rest of the array ends the list. Secrets already in a keyring are
    // found by this schema name and these attributes, so changing them would hide those secrets.
    static const SecretSchema s = [] {
        SecretSchema x{};
        x.name = "com.vaxel.pos.Secret";
        x.flags = SECRET_SCHEMA_NONE;
        x.attributes[0].name = "profile";
        x.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        x.attributes[1].name = "key";
        x.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return x;
    }();
    return &s;
}

// The lookup attributes of one secret: the configuration folder it belongs to
// (so that a demo or test home never sees the till's secrets) and its key.
class Attributes {
public:
    // The table stores bare pointers into profile_ and key_ and frees none of them, so both arrays
    // must stay unchanged for as long as the table is in use.
    Attributes(const QString& profile, const QString& key)
        : profile_(profile.toUtf8()),
          key_(key.toUtf8()),
          table_(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(table_, const_cast<char*>("profile"), profile_.data());
        g_hash_table_insert(table_, const_cast<char*>("key"), key_.data());
    }
    ~Attributes() { g_hash_table_unref(table_); }
    // A copy would release the same table twice.
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    GHashTable* table() const { return table_; }

private:
    QByteArray profile_;
    QByteArray key_;
    GHashTable* table_;
};

// Takes ownership of error, which may be null when a call failed without giving a reason. The text
// is copied out before g_clear_error frees it.
[[noreturn]] void throwKeyringError(const char* what, const QString& key, GError* error)
{
    const QString reason = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    g_clear_error(&error);
    throw PosError(QStringLiteral("The keyring could not %1 \"%2\": %3").arg(QString::fromLatin1(what), key, reason));
}

// Returns null when the call fails, times out or answers with another type than replyType;
// otherwise the caller must unref the reply. A freshly made params is consumed by the call.
GVariant* callBus(GDBusConnection* bus, const char* method, GVariant* params, const char* replyType)
{
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       method, params, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs,
                                       nullptr, nullptr);
}

// Asks the bus at address whether a Secret Service runs or can be started.
bool busOffersSecretService(const char* address)
{
    // A private connection rather than the process's shared one, so closing it at the end disturbs
    // nobody else.
    GDBusConnection* bus =
        g_dbus_connection_new_for_address_sync(address,
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, nullptr);
    if (!bus) return false;
    bool found = false;
    if (GVariant* reply = callBus(bus, "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), "(b)")) {
        // g_variant_get writes a gboolean, which is an int, so a C++ bool would be too small here.
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        found = owned;
        g_variant_unref(reply);
    }
    // No service is running, but the bus may be able to start one on first use, and that counts as
    // available too.
    if (!found) {
        if (GVariant* reply = callBus(bus, "ListActivatableNames", nullptr, "(as)")) {
            const gchar** names = nullptr;
            // This format allocates only the array; the strings belong to reply. So the array
            // alone is freed, and the names may be read only until reply is released.
            g_variant_get(reply, "(^a&s)", &names);
            for (const gchar** n = names; n && *n && !found; ++n) {
                found = g_strcmp0(*n, "org.freedesktop.secrets") == 0;
            }
            g_free(names);
            g_variant_unref(reply);
        }
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return found;
}

}  // namespace

// A backend named by the caller is kept whatever the environment says. An unknown
// VAXEL_SECURE_STORE value is treated like an unset one and leads to the probe. Auto is replaced
// here for good, which lets the other methods test for File and take anything else as the Secret
// Service.
SecureStore::SecureStore(Backend backend, const QString& filePath)
    : backend_(backend),
      filePath_(filePath.isEmpty() ? defaultFilePath() : filePath),
      profile_(AppPaths::configDir())
{
    if (backend_ == Backend::Auto) {
        const QString forced = qEnvironmentVariable("VAXEL_SECURE_STORE").trimmed().toLower();
        if (forced == QLatin1String("file")) {
            backend_ = Backend::File;
        } else if (forced == QLatin1String("secret-service")) {
            backend_ = Backend::SecretService;
        } else {
            backend_ = secretServiceAvailable() ? Backend::SecretService : Backend::File;
        }
    }
}

QString SecureStore::defaultFilePath() { return AppPaths::join(AppPaths::configDir(), QStringLiteral("secrets.json")); }

bool SecureStore::secretServiceAvailable()
{
    // Without a session bus address there is nothing to ask; never let the bus
    // library start one of its own.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // The variable may be unset although a bus is there: its usual socket, such as
        // /run/user/1000/bus, is enough to go on.
        if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))) return false;
    }
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address) return false;
    // A bus that accepts the connection but never answers would hold the caller
    // for the bus library's 25 seconds: ask from a thread of its own and stop
    // waiting after a bounded time (the thread ends by itself later).
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> reply = answer->get_future();
    // The thread shares ownership of the promise and has its own copy of the address, because this
    // function may free the address and return while the thread still waits for the bus.
    std::thread([answer, a = std::string(address)] { answer->set_value(busOffersSecretService(a.c_str())); }).detach();
    g_free(address);
    if (reply.wait_for(std::chrono::milliseconds(kProbeBudgetMs)) != std::future_status::ready) {
        Log::warn(QStringLiteral("SecureStore: the session bus did not answer in time"));
        return false;
    }
    return reply.get();
}

// Called with mutex_ held, which guards announced_; the warning appears once per store.
void SecureStore::announceFileBackend()
{
    if (announced_) return;
    announced_ = true;
    Log::warn(QStringLiteral("SecureStore: no Secret Service in this session; secrets are kept in %1, "
                             "readable only by this user")
                  .arg(filePath_));
}

// Reads the secrets file and drops the result, so that a failure shows up now instead of at the
// first secret needed. With the Secret Service nothing is checked.
void SecureStore::verify()
{
    QMutexLocker lock(&mutex_);
    if (backend_ != Backend::File) return;
    announceFileBackend();
    (void)readSecretsFile(filePath_);
}

std::optional<QString> SecureStore::read(const QString& key)
{
    QMutexLocker lock(&mutex_);
    if (backend_ == Backend::File) {
        announceFileBackend();
        const Json secrets = readSecretsFile(filePath_);
        const auto it = secrets.find(key.toStdString());
        if (it == secrets.end()) return std::nullopt;
        if (!it->is_string()) {
            throw PosError(QStringLiteral("The secure store %1 holds no text under \"%2\"").arg(filePath_, key));
        }
        return it->get<QString>();
    }
    const Attributes attributes(profile_, key);
    GError* error = nullptr;
    gchar* secret = secret_password_lookupv_sync(schema(), attributes.table(), nullptr, &error);
    // The lookup returns null both for a failure and for an absent secret, so error has to be
    // tested first.
    if (error) throwKeyringError("read", key, error);
    if (!secret) return std::nullopt;
    QString value = QString::fromUtf8(secret);
    // libsecret's own memory must be released with its own function, after the text has been
    // copied.
    secret_password_free(secret);
    return value;
}

void SecureStore::write(const QString& key, const QString& value)
{
    QMutexLocker lock(&mutex_);
    if (backend_ == Backend::File) {
        announceFileBackend();
        // The file is replaced as a whole, so the other secrets are read first and written back
        // with the new one; the lock keeps two writes through this store from losing each other's
        // change.
        Json secrets = readSecretsFile(filePath_);
        secrets[key.toStdString()] = value;
        writeSecretsFile(filePath_, secrets);
        return;
    }
    const Attributes attributes(profile_, key);
    // The label is what a keyring program shows to the user; lookups go by the attributes alone.
    const QByteArray label = (QStringLiteral("Vaxel POS: ") + key).toUtf8();
    const QByteArray secret = value.toUtf8();
    GError* error = nullptr;
    // An item that already has the same attributes is updated, so writing a key again does not
    // leave a second secret.
    const gboolean stored = secret_password_storev_sync(schema(), attributes.table(), SECRET_COLLECTION_DEFAULT,
                                                        label.constData(), secret.constData(), nullptr, &error);
    if (error || !stored) throwKeyringError("store", key, error);
}

void SecureStore::remove(const QString& key)
{
    QMutexLocker lock(&mutex_);
    if (backend_ == Backend::File) {
        announceFileBackend();
        Json secrets = readSecretsFile(filePath_);
        // erase returns the number of entries removed; with 0 the file is left untouched.
        if (secrets.erase(key.toStdString()) == 0) return;
        writeSecretsFile(filePath_, secrets);
        return;
    }
    const Attributes attributes(profile_, key);
    GError* error = nullptr;
    // The return value is ignored because it is also false when there was nothing to remove; only
    // error marks a failure.
    secret_password_clearv_sync(schema(), attributes.table(), nullptr, &error);
    if (error) throwKeyringError("remove", key, error);
}
