#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>

// The texts of the user interface in the language of one locale.
//
// One member per key of the text table (assets/l10n/texts.json): a plain text is a
// getter named by its key, a text with arguments takes them in the order of the table.
// A key that is a C++ keyword gets a trailing underscore (import_). Every member gives
// the Arabic text when the locale's language is Arabic (whatever its country) and the
// English text for every other language. Whole numbers are written in ASCII digits
// with no grouping in both languages.
//
// The object is immutable; the localizations delegate makes one per locale and the
// nearest LocalizationsScope above a screen holds the current one.
class AppLocalizations {
public:
    explicit AppLocalizations(const QLocale& locale);

    // The locale this object was made for.
    const QLocale& locale() const { return locale_; }

    // The text object of the nearest localizations scope above `context` (its own, its
    // parents', then the application's), or null when there is none. Without a context,
    // the application's.
    static std::shared_ptr<const AppLocalizations> of(const QObject* context = nullptr);

    // The texts of the nearest localizations scope above `context`, read as plain members:
    //   AppLocalizations::in(this).refresh()
    // The program installs its scope at start-up and the test programs theirs, so there is
    // always one; where none answers (no scope, or a locale the texts do not exist for) the
    // English texts of the table. The reference holds until that scope's locale changes.
    static const AppLocalizations& in(const QObject* context = nullptr);

    // The texts of one language, for what shows a language of its own (a receipt in the
    // till's receipt language) or both at once (english().x() + " / " + arabic().x()).
    static const AppLocalizations& english();
    static const AppLocalizations& arabic();
    static const AppLocalizations& inArabic(bool arabic) { return arabic ? AppLocalizations::arabic() : english(); }

    // Every key of the table with a uniform way to render it; whole numbers and decimal
    // numbers are passed as their text. Used to check the table against the members.
    struct TextEntry {
        const char* key;
        int argCount;
        QString (*render)(const AppLocalizations& texts, const QStringList& args);
    };
    static std::span<const TextEntry> textEntries();

#include "core/l10n/app_localizations_members.inc"

private:
    // The language test of every member, made at each call.
    bool isArabic() const { return locale_.language() == QLocale::Arabic; }

    QLocale locale_;
};
