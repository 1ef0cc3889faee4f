#include "core/l10n/app_localizations.h"

#include "core/l10n/localizations_scope.h"

AppLocalizations::AppLocalizations(const QLocale& locale) : locale_(locale) {}

std::shared_ptr<const AppLocalizations> AppLocalizations::of(const QObject* context)
{
    const LocalizationsScope* scope = LocalizationsScope::nearest(context);
    return scope ? scope->localizations() : nullptr;
}
