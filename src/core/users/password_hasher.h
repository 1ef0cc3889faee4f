#pragma once

#include <QString>

// The stored form of a password: PBKDF2-HMAC-SHA256 with a fresh random salt,
// written as one text that names the scheme and carries its parameters:
//
//     pbkdf2_sha256$<iterations>$<salt, base64>$<digest, base64>
//
// A value in any other form is a plain password from an older store.
class PasswordHasher {
public:
    static constexpr int kDefaultIterations = 600000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kDigestBytes = 32;

    // Fewer iterations only for tests; stored values carry their own count.
    explicit PasswordHasher(int iterations = kDefaultIterations);

    int iterations() const { return iterations_; }

    // The stored form of a password, with a new salt each call.
    QString hash(const QString& password) const;

    // True when the value is in the stored form (scheme, a usable iteration
    // count, a salt and a digest of the right size).
    static bool isHashed(const QString& stored);

    // Whether the password matches the stored value: a stored form is checked
    // with its own salt and iteration count; any other value is compared as a
    // plain password, exactly. Both comparisons take constant time.
    static bool verify(const QString& password, const QString& stored);

    // An unguessable password from the system's secure random source, for
    // accounts nobody signs into with a password of their own.
    static QString randomPassword();

private:
    int iterations_;
};
