/*
 * Finds the texts for a context through its nearest scope, or hands out a fixed object per
 * language. A caller of of() shares ownership and must handle null, while in() lends a reference
 * and falls back to English.
 */
#include "core/l10n/app_localizations.h"

#include "core/l10n/localizations_scope.h"

AppLocalizations::AppLocalizations(const QLocale& locale) : locale_(locale) {}

std::shared_ptr<const AppLocalizations> AppLocalizations::of(const QObject* context)
{
    const LocalizationsScope* scope = LocalizationsScope::nearest(context);
    return scope ? scope->localizations() : nullptr;
}

const AppLocalizations& AppLocalizations::in(const QObject* context)
{
    const LocalizationsScope* scope = LocalizationsScope::nearest(context);
    // The temporary shared_ptr ends with this statement; the scope's own pointer keeps the object
    // alive.
    const AppLocalizations* texts = scope ? scope->localizations().get() : nullptr;
    return texts ? *texts : english();
}

const AppLocalizations& AppLocalizations::english()
{
    static const AppLocalizations texts{QLocale(QLocale::English)};
    return texts;
}

const AppLocalizations& AppLocalizations::arabic()
{
    static const AppLocalizations texts{QLocale(QLocale::Arabic)};
    return texts;
}
