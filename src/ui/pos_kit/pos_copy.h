#pragma once

#include "ui/pos_kit/pos_enums.h"

#include <QList>
#include <QString>
#include <optional>

class QObject;

// The kit's texts in English and Arabic, read from the text table (its
// posKit keys) once per language.
struct PosCopy {
    struct Tile {
        QString id;  // the id of a top-level entry of the menu tree
        QString title;
        QString description;
    };

    QString productName;
    QString editionRetail, editionRestaurant, editionWellness;
    QString taglineRetail, taglineRestaurant, taglineWellness;
    QString ledgerPromise;
    QString ledgerTerminal, ledgerStore, ledgerBackend, ledgerBuild;
    QString connectionOnline;
    QString backendPillOnline;
    QString offlineWord;
    QString connectionOffline;
    QString offlineExplanation;
    QString signInTitle;
    QString passwordLabel;
    QString showPassword;
    QString continueShift;
    QString useAnotherAccount;
    QString forgotPassword;
    QString freshFormTitle;
    QString freshFormHintLead;  // followed by a blank and the web console's host name
    QString emailLabel;
    QString rememberMe;
    QString backToRemembered;
    QString openShiftHeading;
    QString summaryOrders, summaryTaken, summaryDrafts, summaryOpeningFloat;
    // The sign-in page's lines built around a number, a time or a name.
    QString syncedLead;                                 // followed by the age and its unit
    QString syncedSeconds, syncedMinutes, syncedHours;  // the unit after the number
    QString lastSignedInToday;                          // followed by HH:MM
    QString lastSignedInOn;                             // followed by D/M HH:MM
    QString shiftOpenedLead, shiftOpenedBy;             // "opened D/M HH:MM by name"
    QString odooRowLabel;                               // the backend host's row; the same in both languages
    QString supportLink;
    QString launcherTitle;
    QString navFloor, navSchedule, navOrders, navPurchasing, navShift, navRegister;
    QString lockTerminal;
    QString signOut;
    QString greetingMorning, greetingAfternoon, greetingEvening;
    QString shiftOpenSince;
    // The launcher's mark of a cashier signed in while the cloud could not be reached.
    QString signedInOffline;
    QString queuedSuffix;  // after the count of queued orders
    QList<Tile> tiles;
    QString languageEnglish, languageArabic;

    static const PosCopy& english();
    static const PosCopy& arabic();
    // The Arabic table when the language of the context's locale (the
    // nearest text scope's) is Arabic, else the English one; English too for
    // a context without a locale.
    static const PosCopy& of(const QObject* context);

    bool isArabic() const { return this == &arabic(); }
    QString editionName(PosEdition edition) const;
    QString tagline(PosEdition edition) const;
    // The tile of a menu id; none for an id the table does not hold.
    std::optional<Tile> tile(const QString& id) const;
    // The fresh form's hint with the web console's host name.
    QString freshFormHint(const QString& consoleHost) const;

    // The greeting for the hour (0 to 23): morning up to 11, afternoon 12 to
    // 17, evening from 18; without a name, the comma and the placeholder go.
    QString greeting(const QString& name, int hour) const;
    // "Offline · 3 queued", the word after the count in Arabic with the Arabic flag.
    QString offlineWithQueue(int count, bool arabicSuffix) const;
};
