/*
 * Issues device tokens to terminals and recognises them again later. pairDevice returns the token
 * in the clear but stores its hash; authenticate hashes what a request brings and looks for an
 * active record with that hash. revokeDevice clears the flag that authenticate checks. The map of
 * last-seen times is the only state kept in memory, and its mutex guards it.
 */
#include "core/branch_server/api_client_service.h"

#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"

#include <QCryptographicHash>
#include <QUuid>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace {

constexpr int kTokenBytes = 32;

QString freshToken()
{
    QByteArray bytes(kTokenBytes, '\0');
    // RAND_bytes gives 1 on success. Going on after a failure would hand out a token made of the
    // zero bytes set above.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), kTokenBytes) != 1)
        throw PosError(QStringLiteral("No random bytes for a device token"));
    return QString::fromLatin1(bytes.toHex());
}

}  // namespace

QString ApiClientService::hashToken(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

ApiClientService::Pairing ApiClientService::pairDevice(const QString& name)
{
    const QString token = freshToken();
    const QString deviceUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The largest id is read and the record appended within one unit, because the new id derives
    // from the old ones: a largest id of 7 gives 8.
    const long long id = store_.inUnit({kTable}, [&](StoreUnit& unit) {
        StoreTable& clients = unit.table(kTable);
        const long long next = clients.largestId() + 1;
        clients.append({Json{{"id", next},
                             {"name", name},
                             {"device_uuid", deviceUuid},
                             {"token_hash", hashToken(token)},
                             {"active", 1},
                             {"created_at", Time::nowLocalIso()},
                             {"last_seen_at", nullptr}}});
        return next;
    });
    return {id, token};
}

std::optional<Json> ApiClientService::authenticate(const QString& token)
{
    if (token.isEmpty()) return std::nullopt;
    const QByteArray hash = hashToken(token).toLatin1();
    for (const Json& record : store_.findRecords(kTable, "token_hash", hash.toStdString())) {
        const auto stored = record.find("token_hash");
        if (stored == record.end() || !stored->is_string()) continue;
        const std::string& text = stored->get_ref<const std::string&>();
        // The lengths are compared first because CRYPTO_memcmp reads the same count from both
        // sides. Its running time does not depend on where the first difference lies.
        const bool same =
            text.size() == std::size_t(hash.size()) && CRYPTO_memcmp(text.data(), hash.constData(), text.size()) == 0;
        const auto active = record.find("active");
        // The flag must be the integer 1: a record without it, or with a boolean, is turned down.
        if (same && active != record.end() && active->is_number_integer() && active->get<long long>() == 1)
            return record;
    }
    return std::nullopt;
}

void ApiClientService::touchLastSeen(long long id)
{
    const auto now = std::chrono::steady_clock::now();
    {
        // The time is noted under the lock before the write, so of two simultaneous requests of
        // one device only one writes. The write itself runs after the lock is released and does
        // not hold up other devices.
        std::lock_guard lock(seenMutex_);
        const auto it = lastSeenWritten_.find(id);
        if (it != lastSeenWritten_.end() && now - it->second < kLastSeenEvery) return;
        lastSeenWritten_[id] = now;
    }
    store_.mergeRecord(kTable, id, Json{{"last_seen_at", Time::nowLocalIso()}});
}

bool ApiClientService::revokeDevice(long long id) { return store_.mergeRecord(kTable, id, Json{{"active", 0}}); }

std::vector<PairedDevice> ApiClientService::listDevices()
{
    // Paired terminals are a handful; the table is read whole.
    std::vector<PairedDevice> devices;
    for (const Json& record : store_.readTable(kTable)) devices.push_back(PairedDevice::fromRecord(record));
    return devices;
}
