/*
 * Checks the English and Arabic texts, the delegate that loads them and the scopes that hand them
 * to objects. A locale is reduced to its language and yields a text object; a scope holds such an
 * object for the QObject it sits on, and a lookup climbs from the context through its parents to
 * the application. Most of the text tests build the object directly and compare whole strings,
 * including digits, plurals and line breaks. Money texts also read a currency symbol shared by the
 * whole program, so tests that depend on it put a guard in place first.
 */
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/l10n/localizations_scope.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_services.h"
#include "support/test_graph.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds the texts straight from a locale name, with no delegate or scope, so even an unsupported
// language such as "fr" yields an object, which speaks English.
AppLocalizations texts(const char* locale) { return AppLocalizations(QLocale(QString::fromLatin1(locale))); }

// Counts the LanguageChange events an object receives.
class LanguageChangeCounter : public QObject {
public:
    int count = 0;

protected:
    bool event(QEvent* e) override
    {
        // Counts the event and still passes it to the base class, so the object otherwise behaves
        // as a plain QObject.
        if (e->type() == QEvent::LanguageChange) ++count;
        return QObject::event(e);
    }
};

// A service graph whose shared currency format has no symbol, for a test.
struct CurrencySymbolGuard {
    // The members are built before this body runs, so format already refers to the graph's object.
    // An empty symbol makes the texts use the currency name of their own language.
    CurrencySymbolGuard() { format.setSymbol(QString()); }

    // Must stay above format: members are built in the order they are declared, and format is
    // bound to an object inside the graph.
    TestGraph<SettingsServices> graph;
    CurrencyFormat& format = graph.currencyFormat;
};

}  // namespace

TEST(AppLocalizations, ArabicForArabicWithAnyCountryEnglishForEveryOtherLanguage)
{
    struct Case {
        const char* locale;
        bool arabic;
    };
    // The hyphen in "ar-AE" must work like the underscore, and even "C" has to give English rather
    // than no text.
    const Case cases[] = {
        {"ar", true},     {"ar_EG", true},  {"ar_SA", true}, {"ar-AE", true},  {"ar_MA", true},  {"en", false},
        {"en_US", false}, {"en_GB", false}, {"fr", false},   {"fr_FR", false}, {"de_DE", false}, {"C", false},
    };
    for (const Case& c : cases) {
        const AppLocalizations l = texts(c.locale);
        EXPECT_EQ(l.total(), c.arabic ? QStringLiteral("الإجمالي") : QStringLiteral("Total")) << c.locale;
        // The argument is passed through untranslated, so "disk full" stays as it is inside the
        // Arabic sentence.
        EXPECT_EQ(l.errorLoadingData(QStringLiteral("disk full")),
                  c.arabic ? QStringLiteral("خطأ في تحميل البيانات: disk full")
                           : QStringLiteral("Error loading data: disk full"))
            << c.locale;
    }
}

TEST(AppLocalizations, TheCountryNeverChangesAText)
{
    // Some texts name the shared currency; clearing its symbol keeps a value from elsewhere out of
    // the comparison.
    CurrencySymbolGuard guard;
    // Enough for entries with up to three arguments, as mid cuts the list to what an entry takes:
    // a count of 2 gives 7 and 8. Digits are used so that the same strings can stand for a text or
    // a number. An entry with a fourth argument would need a longer list here.
    const QStringList args = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};
    const AppLocalizations ar = texts("ar"), arEg = texts("ar_EG"), arSa = texts("ar_SA");
    const AppLocalizations en = texts("en"), enGb = texts("en_GB"), fr = texts("fr");
    // Walks the table itself, so a text added there is compared without a change to this test.
    for (const AppLocalizations::TextEntry& e : AppLocalizations::textEntries()) {
        const QStringList a = args.mid(0, e.argCount);
        EXPECT_EQ(e.render(arEg, a), e.render(ar, a)) << e.key;
        EXPECT_EQ(e.render(arSa, a), e.render(ar, a)) << e.key;
        EXPECT_EQ(e.render(enGb, a), e.render(en, a)) << e.key;
        EXPECT_EQ(e.render(fr, a), e.render(en, a)) << e.key;
    }
}

TEST(AppLocalizationsDelegate, SupportsEnglishAndArabicOnly)
{
    const AppLocalizationsDelegate& delegate = AppLocalizationsDelegate::instance();
    // Support goes by language alone, so a country with no texts of its own, as in "en_IN", is
    // accepted.
    for (const char* locale : {"en", "en_US", "en_IN", "ar", "ar_EG", "ar_SA"})
        EXPECT_TRUE(delegate.isSupported(QLocale(QString::fromLatin1(locale)))) << locale;
    // Urdu and Persian share the Arabic script but are other languages. "C" is refused here
    // although a text object built from it directly speaks English.
    for (const char* locale : {"fr", "fr_CA", "de", "ur_PK", "fa_IR", "C"})
        EXPECT_FALSE(delegate.isSupported(QLocale(QString::fromLatin1(locale)))) << locale;

    const QList<QLocale> supported = AppLocalizationsDelegate::supportedLocales();
    ASSERT_EQ(supported.size(), 2);
    // The order is part of the check: English comes first.
    EXPECT_EQ(supported[0].language(), QLocale::English);
    EXPECT_EQ(supported[1].language(), QLocale::Arabic);
}

TEST(AppLocalizationsDelegate, LoadMakesASeparateObjectPerCall)
{
    const AppLocalizationsDelegate& delegate = AppLocalizationsDelegate::instance();
    const auto en = delegate.load(QLocale(QStringLiteral("en")));
    const auto ar = delegate.load(QLocale(QStringLiteral("ar")));
    ASSERT_TRUE(en && ar);
    EXPECT_NE(en, ar);
    // The first object is still held, so a new one cannot have its address by chance; equality
    // would mean a shared object.
    EXPECT_NE(en, delegate.load(QLocale(QStringLiteral("en"))));
    EXPECT_EQ(en->locale(), QLocale(QStringLiteral("en")));
    EXPECT_EQ(en->cancel(), "Cancel");
    EXPECT_EQ(ar->cancel(), "إلغاء");
}

TEST(AppLocalizationsDelegate, NeverAsksForAReload)
{
    // Asked with itself and with a separate delegate, the answer is no both times.
    const AppLocalizationsDelegate other;
    EXPECT_FALSE(AppLocalizationsDelegate::instance().shouldReload(AppLocalizationsDelegate::instance()));
    EXPECT_FALSE(AppLocalizationsDelegate::instance().shouldReload(other));
}

TEST(LocalizationsScope, WithoutAScopeTheTextsAreTheTablesEnglish)
{
    QObject root;
    QObject child(&root);
    // Without a scope, of gives null and in falls back to the English table, so a caller of in
    // needs no null check. This relies on no other test leaving a scope on the application.
    EXPECT_EQ(AppLocalizations::of(&child), nullptr);
    EXPECT_EQ(AppLocalizations::of(), nullptr);
    EXPECT_EQ(AppLocalizations::in(&child).refresh(), "Refresh");
    EXPECT_EQ(AppLocalizations::in().cancel(), "Cancel");
}

TEST(LocalizationsScope, TheNearestScopeAboveTheContextAnswers)
{
    // Parents are declared before their children because stack objects go in reverse order: each
    // child is gone before its parent, which would otherwise try to delete it.
    QObject root;
    QObject screen(&root);
    QObject button(&screen);
    LocalizationsScope rootScope(&root, QLocale(QStringLiteral("ar_EG")));
    // The button has no scope of its own, nor has the screen yet, so the lookup climbs two levels
    // to the root.
    EXPECT_EQ(AppLocalizations::of(&button), rootScope.localizations());
    EXPECT_EQ(AppLocalizations::in(&button).refresh(), "تحديث");
    EXPECT_EQ(AppLocalizations::in(&button).errorCreatingOrder(QStringLiteral("x")), "خطأ في إنشاء الطلب: x");

    LocalizationsScope screenScope(&screen, QLocale(QStringLiteral("en")));
    // The new scope takes over for the screen and all below it. The root keeps its own, as a
    // lookup goes upwards and does not see scopes further down.
    EXPECT_EQ(AppLocalizations::of(&button), screenScope.localizations());
    EXPECT_EQ(AppLocalizations::of(&screen), screenScope.localizations());
    EXPECT_EQ(AppLocalizations::of(&root), rootScope.localizations());
}

TEST(LocalizationsScope, TheApplicationScopeServesEveryObjectWithoutANearerOne)
{
    QObject orphan;
    {
        // A null host puts the scope on the application object. The orphan has no parent to climb
        // to, so it is answered from there, as is a lookup without any context.
        LocalizationsScope appScope(nullptr, QLocale(QStringLiteral("ar")));
        EXPECT_EQ(appScope.parent(), QCoreApplication::instance());
        EXPECT_EQ(AppLocalizations::of(&orphan), appScope.localizations());
        EXPECT_EQ(AppLocalizations::of(), appScope.localizations());
        EXPECT_EQ(AppLocalizations::of()->cancel(), "إلغاء");
    }
    // The block has ended and taken the scope with it, so lookups are back to null and later tests
    // start clean.
    EXPECT_EQ(AppLocalizations::of(), nullptr);
}

// The program puts its scope on the application at start-up; a test or a window
// that puts another one there is answered by it until it goes.
TEST(LocalizationsScope, TheNewerOfTwoScopesOnOneObjectAnswers)
{
    QObject host;
    LocalizationsScope program(&host, QLocale(QStringLiteral("en")));
    {
        // Both scopes sit on the same object, so distance cannot decide between them and the one
        // made last wins.
        LocalizationsScope arabic(&host, QLocale(QStringLiteral("ar")));
        EXPECT_EQ(LocalizationsScope::nearest(&host), &arabic);
        EXPECT_EQ(AppLocalizations::in(&host).cancel(), "إلغاء");
    }
    // Destroying the newer scope brings back the older one, which was hidden but not replaced.
    EXPECT_EQ(LocalizationsScope::nearest(&host), &program);
    EXPECT_EQ(AppLocalizations::in(&host).cancel(), "Cancel");
}

TEST(LocalizationsScope, ANewLocaleReplacesTheTextsAndTellsTheTree)
{
    // The counter is itself the host, so it receives the event sent to the object the scope sits
    // on.
    LanguageChangeCounter host;
    LocalizationsScope scope(&host, QLocale(QStringLiteral("en")));
    QSignalSpy changed(&scope, &LocalizationsScope::localizationsChanged);
    // Held across the change, to show below that the scope swaps in another object instead of
    // altering this one.
    const auto english = AppLocalizations::of(&host);

    scope.setLocale(QLocale(QStringLiteral("ar")));
    EXPECT_EQ(changed.count(), 1);
    // No event loop runs in between, so the event must have reached the host before setLocale
    // returned; a posted event would still leave 0 here.
    EXPECT_EQ(host.count, 1);
    ASSERT_NE(AppLocalizations::of(&host), english);
    EXPECT_EQ(AppLocalizations::of(&host)->buttonClose(), "إغلاق");
    EXPECT_EQ(english->buttonClose(), "Close");  // an object once handed out keeps its language

    scope.setLocale(QLocale(QStringLiteral("ar")));  // the same locale: nothing to do
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(host.count, 1);
}

TEST(LocalizationsScope, AnUnsupportedLocaleLeavesNoTexts)
{
    QObject host;
    // The scope exists but has no texts for French. of reports that as null, while in still
    // answers, from the English table.
    LocalizationsScope scope(&host, QLocale(QStringLiteral("fr")));
    EXPECT_EQ(AppLocalizations::of(&host), nullptr);
    EXPECT_EQ(AppLocalizations::in(&host).cancel(), "Cancel");  // the table's English
    // A supported locale set later fills the same scope, so an unsupported start is not final.
    scope.setLocale(QLocale(QStringLiteral("en_GB")));
    ASSERT_NE(AppLocalizations::of(&host), nullptr);
    EXPECT_EQ(AppLocalizations::of(&host)->cancel(), "Cancel");
}

TEST(AppLocalizations, ArgumentsTakeThePlacesTheirLanguageGivesThem)
{
    // The text is a callable because the methods differ in the number and type of their arguments;
    // each case binds its own and leaves just the language open.
    struct Case {
        const char* name;
        std::function<QString(const AppLocalizations&)> text;
        QString english;
        QString arabic;
    };
    const QString diff = QStringLiteral("+5.00 EGP"), entered = QStringLiteral("105.00 EGP"),
                  expected = QStringLiteral("100.00 EGP");
    // In the first case the difference is passed first but shown last, after the entered and
    // expected amounts. The others check that quotes inside a name are kept, that an empty
    // argument leaves the text before it whole, and that addItemsCount has no singular: 1 gives
    // "Add 1 items".
    const Case cases[] = {
        {"dialogCountMismatchMessage",
         [&](const AppLocalizations& l) { return l.dialogCountMismatchMessage(diff, entered, expected); },
         "The entered amount (105.00 EGP) does not match the expected amount (100.00 EGP).\n\nDifference: +5.00 "
         "EGP\n\nSession closing is blocked until amounts match exactly.",
         "المبلغ المُدخل (105.00 EGP) لا يطابق المبلغ المتوقع (100.00 EGP).\n\nالفرق: +5.00 EGP\n\nتم حظر إغلاق "
         "الجلسة حتى تتطابق المبالغ تماماً."},
        {"deliveryManAssigned",
         [](const AppLocalizations& l) {
             // The order name goes in whole, which is why the English reads "order Order 12".
             return l.deliveryManAssigned(QStringLiteral("Omar"), QStringLiteral("Order 12"));
         },
         "✓ Omar assigned to order Order 12", "✓ تم تعيين Omar للطلب Order 12"},
        {"showingSummary", [](const AppLocalizations& l) { return l.showingSummary(4, 9); },
         "Showing 4 for delivery, 9 completed", "عرض 4 للتوصيل، 9 مكتملة"},
        {"deliveryMenDeleteConfirm",
         [](const AppLocalizations& l) { return l.deliveryMenDeleteConfirm(QStringLiteral("Ali \"Fast\"")); },
         "Are you sure you want to delete \"Ali \"Fast\"\"?", "هل أنت متأكد من حذف \"Ali \"Fast\"\"؟"},
        {"errorLoadingData", [](const AppLocalizations& l) { return l.errorLoadingData(QString()); },
         "Error loading data: ", "خطأ في تحميل البيانات: "},
        {"addItemsCount", [](const AppLocalizations& l) { return l.addItemsCount(1); }, "Add 1 items", "إضافة 1 عنصر"},
        {"pendingDeliveryOrdersMessage", [](const AppLocalizations& l) { return l.pendingDeliveryOrdersMessage(1); },
         "There are 1 delivery orders still in progress.", "يوجد 1 طلبات توصيل قيد التنفيذ."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text(texts("en_US")), c.english) << c.name;
        EXPECT_EQ(c.text(texts("ar_EG")), c.arabic) << c.name;
    }
}

TEST(AppLocalizations, WholeNumbersAreAsciiDigitsWithoutGroupingInBothLanguages)
{
    // Keeps the default locale so that it can be put back at the end; it holds for the whole
    // process and would otherwise reach later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));  // no default locale may reach the digits
    // The first part matches Arabic-Indic and Persian digits, the second a separator between two
    // digits. In "1,234,567" it would find "1,2", while the comma in the text of showingSummary
    // follows a word and is not matched.
    const QRegularExpression foreignDigitsOrGrouping(
        QStringLiteral("[\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]|\\d[,.\\x{066C}\\x{00A0}\\x{202F}' ]\\d"));
    for (const char* locale : {"ar_EG", "ar_SA", "en_US"}) {
        const AppLocalizations l = texts(locale);
        // Five and seven digits would show grouping, and the negative numbers show that the sign
        // stays in front of the digits.
        for (qint64 n : {qint64(-12345), qint64(1000), qint64(1234567), qint64(-1)}) {
            // QString::number ignores the default locale, so it gives the plain form to look for,
            // such as "-12345".
            const QString digits = QString::number(n);
            for (const QString& text : {l.addItemsCount(n), l.refundItemsAdded(n), l.pendingDeliveryOrdersMessage(n),
                                        l.syncPermanentlyFailed(n), l.showingSummary(n, n)}) {
                EXPECT_TRUE(text.contains(digits)) << locale << ": " << text.toStdString();
                EXPECT_FALSE(text.contains(foreignDigitsOrGrouping)) << locale << ": " << text.toStdString();
            }
        }
    }
    EXPECT_EQ(texts("ar").addItemsCount(-12345), "إضافة -12345 عنصر");
    EXPECT_EQ(texts("en").refundItemsAdded(1000000), "Added 1000000 refund items to cart");
    QLocale::setDefault(previous);
}

TEST(AppLocalizations, CountsChooseTheEnglishPluralAndKeepOneArabicForm)
{
    // One count under test, with the whole sentence expected for it in each language.
    struct Case {
        const char* name;
        std::function<QString(const AppLocalizations&, qint64)> text;
        qint64 n;
        QString english;
        QString arabic;
    };
    // The lambdas give the five count methods one signature, so a single table can mix them.
    const auto sync = [](const AppLocalizations& l, qint64 n) { return l.syncPermanentlyFailed(n); };
    const auto unread = [](const AppLocalizations& l, qint64 n) { return l.unreadNotifications(n); };
    const auto supplierOrders = [](const AppLocalizations& l, qint64 n) { return l.supplierDetailsOrdersCount(n); };
    const auto items = [](const AppLocalizations& l, qint64 n) { return l.posOrdersItemsCount(n); };
    const auto refundItems = [](const AppLocalizations& l, qint64 n) { return l.refundItemsAdded(n); };
    // English uses the singular for exactly 1, so 0 and -1 take the plural. Arabic differs by
    // text: sync and unread keep one wording, supplierOrders has its own form for 1, and items and
    // refundItems have forms for one, two, few and many. For items, 3 gives "بنود" and 11 gives
    // "بندًا", which 0 uses too; the forms for one and two carry no digit.
    const Case cases[] = {
        {"sync", sync, 0, "0 operations permanently failed — contact support to resend",
         "0 عملية فشلت نهائياً — تواصل مع الدعم لإعادة الإرسال"},
        {"sync", sync, 1, "1 operation permanently failed — contact support to resend",
         "1 عملية فشلت نهائياً — تواصل مع الدعم لإعادة الإرسال"},
        {"sync", sync, 2, "2 operations permanently failed — contact support to resend",
         "2 عملية فشلت نهائياً — تواصل مع الدعم لإعادة الإرسال"},
        {"sync", sync, -1, "-1 operations permanently failed — contact support to resend",
         "-1 عملية فشلت نهائياً — تواصل مع الدعم لإعادة الإرسال"},
        {"unread", unread, 0, "0 unread notifications", "0 إشعارات غير مقروءة"},
        {"unread", unread, 1, "1 unread notification", "1 إشعارات غير مقروءة"},
        {"unread", unread, 3, "3 unread notifications", "3 إشعارات غير مقروءة"},
        {"supplierOrders", supplierOrders, 0, "0 orders", "0 طلبات"},
        {"supplierOrders", supplierOrders, 1, "1 order", "1 طلب"},
        {"supplierOrders", supplierOrders, 2, "2 orders", "2 طلبات"},
        {"items", items, 1, "1 item", "بند واحد"},
        {"items", items, 2, "2 items", "بندان"},
        {"items", items, 3, "3 items", "3 بنود"},
        {"items", items, 11, "11 items", "11 بندًا"},
        {"items", items, 0, "0 items", "0 بندًا"},
        {"refundItems", refundItems, 1, "Added 1 refund item to cart", "تم إضافة صنف مرتجع واحد للسلة"},
        {"refundItems", refundItems, 2, "Added 2 refund items to cart", "تم إضافة صنفين مرتجعين للسلة"},
        {"refundItems", refundItems, 4, "Added 4 refund items to cart", "تم إضافة 4 أصناف مرتجعة للسلة"},
        {"refundItems", refundItems, 12, "Added 12 refund items to cart", "تم إضافة 12 صنفًا مرتجعًا للسلة"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text(texts("en"), c.n), c.english) << c.name << " " << c.n;
        EXPECT_EQ(c.text(texts("ar"), c.n), c.arabic) << c.name << " " << c.n;
    }
}

TEST(AppLocalizations, RulesThatUseAnotherTextOrAShownPiece)
{
    // The part about failures is added only when some failed, so a count of 0 leaves the plain
    // sentence.
    EXPECT_EQ(texts("en").updatedProductsSuccessfully(3, 0), "Updated 3 product(s) successfully");
    EXPECT_EQ(texts("en").updatedProductsSuccessfully(3, 1), "Updated 3 product(s) successfully, 1 failed");
    EXPECT_EQ(texts("ar").updatedProductsSuccessfully(3, 0), "تم تحديث 3 منتج(ات) بنجاح");
    EXPECT_EQ(texts("ar").updatedProductsSuccessfully(3, 2), "تم تحديث 3 منتج(ات) بنجاح، 2 فشل");

    EXPECT_EQ(texts("en").daysCount(7), "7 days");
    EXPECT_EQ(texts("en").days(), "Days");
    // Arabic joins the number to the text of days(), so changing that label changes this text too.
    // English does not: it has "days" here but the label is "Days".
    EXPECT_EQ(texts("ar").daysCount(30), "30 " + texts("ar").days());
    EXPECT_EQ(texts("ar").daysCount(30), "30 أيام");

    EXPECT_EQ(texts("en").expiringSoonTab(4), "Expiring Soon (4)");
    // The tab text is the label with the count in brackets, so the two must stay in step.
    EXPECT_EQ(texts("ar").expiringSoonTab(4), texts("ar").expiringSoon() + " (4)");
    EXPECT_EQ(texts("ar").expiringSoonTab(4), "ستنتهي قريبًا (4)");

    struct State {
        const char* stored;
        const char* english;
        const char* arabic;
    };
    // Known states match in any case, as "Posted" and "RECONCILED" show. "cancel" becomes
    // "CANCELED", not just its capitals. Unknown states are shown in capitals in both languages,
    // so "in_payment" gives "IN_PAYMENT", and an empty state stays empty.
    const State states[] = {
        {"draft", "DRAFT", "مسودة"},
        {"Posted", "POSTED", "مُرحّل"},
        {"RECONCILED", "RECONCILED", "مطابق"},
        {"cancel", "CANCELED", "ملغي"},
        {"paid", "PAID", "PAID"},
        {"in_payment", "IN_PAYMENT", "IN_PAYMENT"},
        {"", "", ""},
    };
    for (const State& s : states) {
        EXPECT_EQ(texts("en").getPaymentStatusLabel(QString::fromUtf8(s.stored)), QString::fromUtf8(s.english))
            << s.stored;
        EXPECT_EQ(texts("ar").getPaymentStatusLabel(QString::fromUtf8(s.stored)), QString::fromUtf8(s.arabic))
            << s.stored;
    }
}

TEST(AppLocalizations, CurrencyTextFollowsTheSharedCurrencySymbol)
{
    CurrencySymbolGuard guard;
    CurrencyFormat& format = guard.format;
    // The text objects are given no currency format, so the one changed here has to be the shared
    // instance they read.
    EXPECT_EQ(&format, &CurrencyFormat::instance());
    // The position "before" does not reach the sentences below, which put the symbol after the
    // amount, as in "12.50 SAR".
    EXPECT_EQ(format.position(), "before");
    EXPECT_EQ(format.decimals(), 2);
    EXPECT_EQ(texts("en").currencyEGP(), "EGP");
    EXPECT_EQ(texts("ar_EG").currencyEGP(), "ج.م");

    // Made before the symbol is set, so the checks that follow show a later change reaching
    // existing objects.
    const AppLocalizations english = texts("en"), arabic = texts("ar");
    format.setSymbol(QStringLiteral("SAR"));
    EXPECT_EQ(english.currencyEGP(), "SAR");  // read at every call, not when the object was made
    EXPECT_EQ(arabic.currencyEGP(), "SAR");
    // A configured symbol is used as it is in both languages, even an Arabic one in English text.
    format.setSymbol(QStringLiteral("ر.س"));
    EXPECT_EQ(english.currencyEGP(), "ر.س");
    format.setSymbol(QString());
    EXPECT_EQ(arabic.currencyEGP(), "ج.م");

    // Texts that name money name the configured currency, never a fixed one.
    format.setSymbol(QStringLiteral("SAR"));
    EXPECT_EQ(english.priceSymbol(), "SAR");
    EXPECT_EQ(arabic.priceSymbol(), "SAR");
    // An amount passed as text is shown as given, so "3" further down stays "3"; the number 2.5 in
    // the next check is written with two decimals as 2.50.
    EXPECT_EQ(english.productCostUpdatedTo(QStringLiteral("12.50")), "Product cost updated to 12.50 SAR");
    EXPECT_EQ(arabic.recipeUpdateProductCostConfirm(2.5), "هل تريد تحديث تكلفة المنتج إلى 2.50 SAR؟");
    EXPECT_EQ(english.cannotCancelBillWithPostedPayments(2, QStringLiteral("30.00")),
              "This bill has 2 posted payment(s) totaling 30.00 SAR.\n\nPlease cancel all payments first before "
              "canceling the bill.");
    format.setSymbol(QString());
    EXPECT_EQ(arabic.priceSymbol(), "ج.م");
    EXPECT_EQ(english.productCostUpdatedTo(QStringLiteral("3")), "Product cost updated to 3 EGP");
    // The discount sign is a percent sign and does not follow the currency.
    EXPECT_EQ(english.discountSymbol(), "%");
    EXPECT_EQ(arabic.discountSymbol(), "%");
}

TEST(AppLocalizations, TextsKeepTheirSignsBlanksAndLineBreaks)
{
    for (const char* locale : {"en", "ar"}) {
        const QString warning = texts(locale).noActiveDeliveryMen();
        // Stops here if the text is too short, since the next checks index its first three
        // characters.
        ASSERT_GE(warning.size(), 3) << locale;
        EXPECT_EQ(warning[0], QChar(0x26A0)) << locale;
        // U+FE0F is an invisible selector that asks for the emoji form of the warning sign. It is
        // easily lost when the text is edited, so it is checked on its own.
        EXPECT_EQ(warning[1], QChar(0xFE0F)) << locale;
        EXPECT_EQ(warning[2], QChar(' ')) << locale;

        const QStringList lines = texts(locale).scaleExplanation().split('\n');
        // 17 pieces mean 16 line breaks. The last piece is empty because the text ends with a
        // break.
        ASSERT_EQ(lines.size(), 17) << locale;
        for (const QString& line : lines) {
            if (line.trimmed().startsWith(QStringLiteral("- "))) {
                // Each bullet must keep its indent of exactly three blanks; trimming a line would
                // lose it without changing the line count.
                EXPECT_TRUE(line.startsWith(QStringLiteral("   - "))) << locale << ": " << line.toStdString();
            }
        }
        EXPECT_TRUE(lines.last().isEmpty()) << locale;
    }
    EXPECT_EQ(texts("en").posOrdersSearchHint(), "Search orders...");
    EXPECT_EQ(texts("ar").deliveryMenDeleteTitle(), "حذف مقدم الخدمة");
    EXPECT_EQ(texts("en").import_(), "Import");
}

TEST(AppLocalizations, TheScaleExampleIsAValidCode)
{
    // Takes the 13 digits that stand right after the word for example in either language and end
    // their line.
    const QRegularExpression example(QStringLiteral("(?:Example|مثال): ([0-9]{13})\\n"));
    for (const char* locale : {"en", "ar"}) {
        const QString text = texts(locale).scaleExplanation();
        const QRegularExpressionMatch m = example.match(text);
        ASSERT_TRUE(m.hasMatch()) << locale;
        const QString code = m.captured(1);
        int sum = 0;
        // The first twelve digits are weighted 1 and 3 in turn, as in EAN-13. For 205001002500 the
        // digits with weight 1 add up to 9 and the others to 6, so the sum is 9 + 18 = 27.
        for (int i = 0; i < 12; ++i) sum += code[i].digitValue() * (i % 2 == 0 ? 1 : 3);
        // 27 leaves 7, so the check digit is 3, the last digit of the code. The outer remainder
        // turns 10 into 0 when the sum is a multiple of ten.
        const int check = (10 - sum % 10) % 10;
        EXPECT_EQ(code, "2050010025003") << locale;
        EXPECT_EQ(code[12].digitValue(), check) << locale;
        // The explanation lists the check digit again in a bullet of its own, so a new example
        // code has to be changed in both places and both languages.
        EXPECT_TRUE(text.contains(QStringLiteral("\n   - %1: ").arg(check))) << locale;
    }
}

TEST(AppLocalizations, CategoryNameSaysCategoryInArabic)
{
    EXPECT_EQ(texts("en").categoryName(), "Category Name");
    // The whole text is compared, so another Arabic word for a category would fail here.
    EXPECT_EQ(texts("ar").categoryName(), "اسم الفئة");
}
