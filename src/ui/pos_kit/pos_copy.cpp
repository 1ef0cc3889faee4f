/*
 * Fills one text table per language from the localizations and builds the few texts that need a
 * name, a count or a host. Callers get a table from of(), which looks up the locale of the nearest
 * scope and returns one of two statics, built on first use. The tables are handed out by reference
 * and shared, so a widget may keep a pointer to one. The language is chosen at the call: a
 * reference already held does not follow a later change of locale.
 */
#include "ui/pos_kit/pos_copy.h"

#include "core/l10n/app_localizations.h"
#include "core/l10n/localizations_scope.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Copies every text out of the localizations, so a finished table no longer reads them. A new
// field of PosCopy needs its line here, or it stays an empty string.
PosCopy makeCopy(const AppLocalizations& t)
{
    PosCopy c;
    c.productName = t.posKitProductName();
    c.editionRetail = t.posKitEditionRetail();
    c.editionRestaurant = t.posKitEditionRestaurant();
    c.editionWellness = t.posKitEditionWellness();
    c.taglineRetail = t.posKitTaglineRetail();
    c.taglineRestaurant = t.posKitTaglineRestaurant();
    c.taglineWellness = t.posKitTaglineWellness();
    c.ledgerPromise = t.posKitLedgerPromise();
    c.ledgerTerminal = t.posKitLedgerTerminal();
    c.ledgerStore = t.posKitLedgerStore();
    c.ledgerBackend = t.posKitLedgerBackend();
    c.ledgerBuild = t.posKitLedgerBuild();
    c.connectionOnline = t.posKitConnectionOnline();
    c.backendPillOnline = t.posKitBackendPillOnline();
    c.offlineWord = t.posKitOfflineWord();
    c.connectionOffline = t.posKitConnectionOffline();
    c.offlineExplanation = t.posKitOfflineExplanation();
    c.signInTitle = t.posKitSignInTitle();
    c.passwordLabel = t.posKitPasswordLabel();
    c.showPassword = t.posKitShowPassword();
    c.continueShift = t.posKitContinueShift();
    c.useAnotherAccount = t.posKitUseAnotherAccount();
    c.forgotPassword = t.posKitForgotPassword();
    c.freshFormTitle = t.posKitFreshFormTitle();
    c.freshFormHintLead = t.posKitFreshFormHintLead();
    c.emailLabel = t.posKitEmailLabel();
    c.rememberMe = t.posKitRememberMe();
    c.backToRemembered = t.posKitBackToRemembered();
    c.openShiftHeading = t.posKitOpenShiftHeading();
    c.summaryOrders = t.posKitSummaryOrders();
    c.summaryTaken = t.posKitSummaryTaken();
    c.summaryDrafts = t.posKitSummaryDrafts();
    c.summaryOpeningFloat = t.posKitSummaryOpeningFloat();
    c.syncedLead = t.posKitSyncedLead();
    c.syncedSeconds = t.posKitSyncedSeconds();
    c.syncedMinutes = t.posKitSyncedMinutes();
    c.syncedHours = t.posKitSyncedHours();
    c.lastSignedInToday = t.posKitLastSignedInToday();
    c.lastSignedInOn = t.posKitLastSignedInOn();
    c.shiftOpenedLead = t.posKitShiftOpenedLead();
    c.shiftOpenedBy = t.posKitShiftOpenedBy();
    c.odooRowLabel = t.posKitOdooRowLabel();
    c.supportLink = t.posKitSupportLink();
    c.launcherTitle = t.posKitLauncherTitle();
    c.navFloor = t.posKitNavFloor();
    c.navSchedule = t.posKitNavSchedule();
    c.navOrders = t.posKitNavOrders();
    c.navPurchasing = t.posKitNavPurchasing();
    c.navShift = t.posKitNavShift();
    c.navRegister = t.posKitNavRegister();
    c.lockTerminal = t.posKitLockTerminal();
    c.signOut = t.posKitSignOut();
    c.greetingMorning = t.posKitGreetingMorning();
    c.greetingAfternoon = t.posKitGreetingAfternoon();
    c.greetingEvening = t.posKitGreetingEvening();
    c.shiftOpenSince = t.posKitShiftOpenSince();
    c.signedInOffline = t.posKitSignedInOffline();
    c.queuedSuffix = t.posKitQueuedSuffix();
    c.languageEnglish = t.posKitLanguageEnglish();
    c.languageArabic = t.posKitLanguageArabic();
    // The ids are fixed keys that tile() compares exactly; only title and description vary with
    // the language.
    c.tiles = {
        {QStringLiteral("pos_app"), t.posKitTilePosAppTitle(), t.posKitTilePosAppDescription()},
        {QStringLiteral("sales_app"), t.posKitTileSalesAppTitle(), t.posKitTileSalesAppDescription()},
        {QStringLiteral("inventory_app"), t.posKitTileInventoryAppTitle(), t.posKitTileInventoryAppDescription()},
        {QStringLiteral("accounting_app"), t.posKitTileAccountingAppTitle(), t.posKitTileAccountingAppDescription()},
        {QStringLiteral("purchases_app"), t.posKitTilePurchasesAppTitle(), t.posKitTilePurchasesAppDescription()},
        {QStringLiteral("cloud_analytics_app"), t.posKitTileCloudAnalyticsAppTitle(),
         t.posKitTileCloudAnalyticsAppDescription()},
        {QStringLiteral("settings_app"), t.posKitTileSettingsAppTitle(), t.posKitTileSettingsAppDescription()},
    };
    return c;
}

}  // namespace

const PosCopy& PosCopy::english()
{
    // A local static is built once, even when threads call at the same time. isArabic() compares
    // addresses with the table from arabic(), so a copy of that table does not count as Arabic.
    static const PosCopy copy = makeCopy(AppLocalizations::english());
    return copy;
}

const PosCopy& PosCopy::arabic()
{
    static const PosCopy copy = makeCopy(AppLocalizations::arabic());
    return copy;
}

const PosCopy& PosCopy::of(const QObject* context)
{
    // A null context never reaches the scope lookup and ends at the English table, as does a
    // context with no scope.
    const LocalizationsScope* scope = context ? LocalizationsScope::nearest(context) : nullptr;
    if (scope && scope->locale().language() == QLocale::Arabic) return arabic();
    return english();
}

QString PosCopy::editionName(PosEdition edition) const
{
    switch (edition) {
        case PosEdition::retail:
            return editionRetail;
        case PosEdition::restaurant:
            return editionRestaurant;
        case PosEdition::wellness:
            return editionWellness;
    }
    // Reached only by a value outside the enumeration; the result is then a null string.
    return {};
}

QString PosCopy::tagline(PosEdition edition) const
{
    switch (edition) {
        case PosEdition::retail:
            return taglineRetail;
        case PosEdition::restaurant:
            return taglineRestaurant;
        case PosEdition::wellness:
            return taglineWellness;
    }
    return {};
}

// Searches in list order and returns a copy of the tile, so the caller holds nothing that points
// into the table.
std::optional<PosCopy::Tile> PosCopy::tile(const QString& id) const
{
    for (const Tile& t : tiles) {
        if (t.id == id) return t;
    }
    return std::nullopt;
}

QString PosCopy::freshFormHint(const QString& consoleHost) const
{
    return freshFormHintLead + QLatin1Char(' ') + consoleHost;
}

QString PosCopy::greeting(const QString& name, int hour) const
{
    // The bounds are inclusive: 11 is still morning, 12 and 17 are afternoon, 18 is evening. The
    // hour is not checked, so a value below 0 counts as morning and one above 23 as evening.
    QString text = hour <= 11 ? greetingMorning : hour <= 17 ? greetingAfternoon : greetingEvening;
    const QString placeholder = QStringLiteral("{name}");
    // A name of blanks alone counts as no name; any other is inserted as given, with its outer
    // blanks.
    if (!name.trimmed().isEmpty()) {
        const qsizetype at = text.indexOf(placeholder);
        // Only the first placeholder is replaced, and a text without one is returned unchanged.
        if (at >= 0) text.replace(at, placeholder.size(), name);
        return text;
    }
    // Accepts the Latin comma or the Arabic one (U+060C) and any blanks after it, so "Hello,
    // {name}!" would become "Hello!". Being static, the pattern is compiled once.
    static const QRegularExpression withComma(QStringLiteral("[,\u060C]\\s*\\{name\\}"));
    const QRegularExpressionMatch m = withComma.match(text);
    if (m.hasMatch()) text.remove(m.capturedStart(), m.capturedLength());
    return text;
}

// The first word comes from this table, but the flag alone picks the table of the suffix, so an
// English line can end in Arabic. QString::number writes the count in the digits 0 to 9 for either
// language.
QString PosCopy::offlineWithQueue(int count, bool arabicSuffix) const
{
    return offlineWord + QStringLiteral(" · ") + QString::number(count) + QLatin1Char(' ') +
           (arabicSuffix ? arabic() : english()).queuedSuffix;
}
