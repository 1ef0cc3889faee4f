/*
 * Keeps the last cashier's email and sign-in time in the preferences and derives a one-letter
 * initial for display. Storage errors are logged and swallowed, so callers go on without a
 * remembered cashier and are not told of the failure.
 */
#include "core/cloud_seams/pos_remembered_cashier.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/common/time.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

// Takes a whole user-perceived character, so a letter with a combining accent or an emoji of
// several UTF-16 units is not cut in half. One unit is the fallback when the finder reports no
// boundary.
QString firstGrapheme(const QString& text)
{
    if (text.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : 1);
}

}  // namespace

QString PosRememberedCashier::initial() const
{
    QString name = displayName;
    // Removing whitespace first lets " maria" give "M", and a name of blanks alone falls through
    // to the email, then to "?".
    name.remove(QRegularExpression(QStringLiteral("\\s")));
    if (!name.isEmpty()) return firstGrapheme(name).toUpper();
    const QString trimmed = email.trimmed();
    if (!trimmed.isEmpty()) return firstGrapheme(trimmed).toUpper();
    return QStringLiteral("?");
}

std::optional<PosRememberedCashier> PosRememberedCashier::read(PreferencesStore& preferences)
{
    try {
        const auto email = preferences.getString(QString::fromLatin1(kEmailKey));
        if (!email || email->isEmpty()) return std::nullopt;
        // Only the email is stored, so it serves as the display name too.
        PosRememberedCashier cashier{*email, *email, std::nullopt};
        if (const auto at = preferences.getString(QString::fromLatin1(kAtKey))) {
            const QDateTime when = Time::parseIso(*at);
            // A missing or unreadable time leaves the last sign-in empty but still returns the
            // cashier.
            if (when.isValid()) cashier.lastSignIn = when;
        }
        return cashier;
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Could not read the remembered cashier: ") + PosError::messageOf(e));
        return std::nullopt;
    }
}

void PosRememberedCashier::remember(PreferencesStore& preferences, const QString& email)
{
    try {
        // Two separate writes: if the second throws, the new email may stand beside the earlier
        // time.
        preferences.setString(QString::fromLatin1(kEmailKey), email);
        preferences.setString(QString::fromLatin1(kAtKey), Time::nowLocalIso());
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Could not remember the cashier: ") + PosError::messageOf(e));
    }
}

void PosRememberedCashier::forget(PreferencesStore& preferences)
{
    try {
        preferences.remove(QString::fromLatin1(kEmailKey));
        preferences.remove(QString::fromLatin1(kAtKey));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Could not forget the remembered cashier: ") + PosError::messageOf(e));
    }
}
