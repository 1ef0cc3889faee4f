/*
 * Turns a password into a self-describing text and checks a typed password against such a text.
 * Hashing draws a salt, derives a digest and joins both with the scheme and the iteration count.
 * Verifying parses that text and derives again with the salt and count found in it, so rows
 * written with different counts work side by side. Text that does not parse is compared as a plain
 * password.
 */
#include "core/users/password_hasher.h"

#include "core/common/pos_error.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>

namespace {

constexpr auto kScheme = "pbkdf2_sha256";
// Bounds a stored count so that a tampered row cannot stall sign-in.
constexpr int kMaxIterations = 10'000'000;
// kSaltBytes (16) must stay within these two bounds, or parse would reject the values that hash
// writes.
constexpr int kMinSaltBytes = 8;
constexpr int kMaxSaltBytes = 64;

// Without padding, a 16-byte salt takes 22 characters and a 32-byte digest 43.
constexpr auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

// The password's bytes, wiped when they go out of scope.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text) : bytes_(text.toUtf8()) {}
    // data() detaches a shared QByteArray and would then wipe only the new copy, so no copy of
    // bytes() may be kept by a caller.
    ~SecretBytes() { OPENSSL_cleanse(bytes_.data(), static_cast<size_t>(bytes_.size())); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    // The buffer starts uninitialised, so any result other than 1 must throw before it can be
    // returned.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1) {
        throw PosError(QStringLiteral("Could not obtain secure random bytes"));
    }
    return out;
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const SecretBytes secret(password);
    // The buffer's size sets the length of the derived key. Changing kDigestBytes makes parse
    // reject existing rows, which verify would then compare as plain text.
    QByteArray digest(PasswordHasher::kDigestBytes, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(secret.bytes().constData(), static_cast<int>(secret.bytes().size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(),
                                     static_cast<int>(digest.size()), reinterpret_cast<unsigned char*>(digest.data()));
    if (ok != 1) throw PosError(QStringLiteral("Could not hash the password"));
    return digest;
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    // The size test comes first because CRYPTO_memcmp reads a.size() bytes from both buffers.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
};

std::optional<Parsed> parse(const QString& stored)
{
    // The base64 alphabet has no '$', so a value written by hash splits into exactly four parts.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kScheme)) return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations) return std::nullopt;
    const auto salt =
        QByteArray::fromBase64Encoding(parts[2].toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    const auto digest =
        QByteArray::fromBase64Encoding(parts[3].toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !digest) return std::nullopt;
    if (salt.decoded.size() < kMinSaltBytes || salt.decoded.size() > kMaxSaltBytes) return std::nullopt;
    if (digest.decoded.size() != PasswordHasher::kDigestBytes) return std::nullopt;
    return Parsed{iterations, salt.decoded, digest.decoded};
}

}  // namespace

PasswordHasher::PasswordHasher(int iterations) : iterations_(iterations)
{
    // The same range as in parse, so every count accepted here can be read back.
    if (iterations < 1 || iterations > kMaxIterations) throw PosError(QStringLiteral("Invalid iteration count"));
}

QString PasswordHasher::hash(const QString& password) const
{
    const QByteArray salt = randomBytes(kSaltBytes);
    const QByteArray digest = derive(password, salt, iterations_);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme), QString::number(iterations_), QString::fromLatin1(salt.toBase64(kBase64)),
             QString::fromLatin1(digest.toBase64(kBase64)));
}

bool PasswordHasher::isHashed(const QString& stored) { return parse(stored).has_value(); }

bool PasswordHasher::verify(const QString& password, const QString& stored)
{
    if (const auto parsed = parse(stored)) {
        return constantTimeEqual(derive(password, parsed->salt, parsed->iterations), parsed->digest);
    }
    const SecretBytes typed(password);
    const SecretBytes plain(stored);
    return constantTimeEqual(typed.bytes(), plain.bytes());
}

// Encodes 32 random bytes as 43 characters of the URL form of base64, which uses '-' and '_' in
// place of '+' and '/'.
QString PasswordHasher::randomPassword()
{
    QByteArray bytes = randomBytes(32);
    const QString out =
        QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    return out;
}
