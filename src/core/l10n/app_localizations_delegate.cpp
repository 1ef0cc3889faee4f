/*
 * Decides which locales have texts and builds a text object for one. load does not check the
 * locale itself, so LocalizationsScope asks isSupported first; a French locale passed straight to
 * load would give an object with English texts.
 */
#include "core/l10n/app_localizations_delegate.h"

#include "core/l10n/app_localizations.h"

const AppLocalizationsDelegate& AppLocalizationsDelegate::instance()
{
    static const AppLocalizationsDelegate delegate;
    return delegate;
}

QList<QLocale> AppLocalizationsDelegate::supportedLocales()
{
    return {QLocale(QLocale::English), QLocale(QLocale::Arabic)};
}

bool AppLocalizationsDelegate::isSupported(const QLocale& locale) const
{
    // QLocale has already replaced deprecated language codes by their current ones.
    const QLocale::Language language = locale.language();
    // Only the language counts, so ar_EG and ar_SA both pass. Keep this in step with
    // supportedLocales.
    return language == QLocale::English || language == QLocale::Arabic;
}

std::shared_ptr<const AppLocalizations> AppLocalizationsDelegate::load(const QLocale& locale) const
{
    return std::make_shared<const AppLocalizations>(locale);
}

bool AppLocalizationsDelegate::shouldReload(const AppLocalizationsDelegate& old) const
{
    (void)old;
    return false;
}
