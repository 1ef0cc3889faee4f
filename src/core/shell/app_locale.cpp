#include "core/shell/app_locale.h"

#include "core/common/preferences_store.h"

const QStringList& AppLocale::supported()
{
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("ar")};
    return codes;
}

bool AppLocale::isSupported(const QString& code) { return supported().contains(code); }

std::optional<QString> AppLocale::loadSaved(const PreferencesStore& prefs)
{
    return prefs.getString(QString::fromLatin1(kKey));
}

void AppLocale::save(PreferencesStore& prefs, const QString& code) { prefs.setString(QString::fromLatin1(kKey), code); }

QString AppLocale::resolve(const std::optional<QString>& chosen, const QLocale& system)
{
    // A saved code this build has no texts for would leave every screen
    // without texts; it falls through to the system's language.
    if (chosen && isSupported(*chosen)) return *chosen;
    const QString systemCode = QLocale::languageToCode(system.language());
    if (isSupported(systemCode)) return systemCode;
    return QStringLiteral("en");
}
