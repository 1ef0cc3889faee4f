#pragma once

#include <QList>
#include <QLocale>
#include <memory>

class AppLocalizations;

// Says which locales the texts exist for and makes the text object of a locale. The
// application uses the one constant instance; a LocalizationsScope asks it whenever its
// locale changes.
class AppLocalizationsDelegate {
public:
    static const AppLocalizationsDelegate& instance();

    // The supported locales in the order the application lists them: en, then ar.
    static QList<QLocale> supportedLocales();

    // True for the languages English and Arabic, whatever the country or script.
    bool isSupported(const QLocale& locale) const;

    // A new text object for the locale. Reads nothing and cannot fail.
    std::shared_ptr<const AppLocalizations> load(const QLocale& locale) const;

    // Always false: the text object is replaced only when the locale changes.
    bool shouldReload(const AppLocalizationsDelegate& old) const;
};
