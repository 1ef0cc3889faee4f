// The texts whose result follows a rule rather than one template per language. Their
// entries in texts.json carry a "rule" note and the texts of the general case.

#include "core/l10n/app_localizations.h"

#include "core/common/shared_instance.h"
#include "core/settings/currency_format.h"

#include <QStringBuilder>

// Looks the symbol up at each call, so a text built after the setting changes shows the new
// symbol. The other money texts here go through this method.
QString AppLocalizations::currencyEGP() const
{
    // The till's own symbol; outside a service graph (a test of the texts
    // alone) the general one.
    const CurrencyFormat* format = SharedInstance<CurrencyFormat>::find();
    const QString symbol = format ? format->symbol() : QString();
    // A missing CurrencyFormat and an empty symbol both fall through to the default of the
    // language.
    if (!symbol.isEmpty()) return symbol;
    return isArabic() ? QStringLiteral("ج.م") : QStringLiteral("EGP");
}

// Arabic has one wording for every count. English uses the singular for exactly 1, so 0 gives "0
// operations".
QString AppLocalizations::syncPermanentlyFailed(qint64 a1) const
{
    if (isArabic()) return QString::number(a1) % QStringLiteral(" عملية فشلت نهائياً — تواصل مع الدعم لإعادة الإرسال");
    return QString::number(a1) % (a1 == 1 ? QStringLiteral(" operation") : QStringLiteral(" operations")) %
           QStringLiteral(" permanently failed — contact support to resend");
}

QString AppLocalizations::daysCount(qint64 a1) const
{
    // Arabic takes its word from days(), so a change to that text shows here too.
    if (isArabic()) return QString::number(a1) % QStringLiteral(" ") % days();
    return QString::number(a1) % QStringLiteral(" days");
}

QString AppLocalizations::expiringSoonTab(qint64 a1) const
{
    // Arabic puts the count behind expiringSoon(), while English spells its label out here; 3
    // gives "Expiring Soon (3)".
    if (isArabic()) return expiringSoon() % QStringLiteral(" (") % QString::number(a1) % QStringLiteral(")");
    return QStringLiteral("Expiring Soon (") % QString::number(a1) % QStringLiteral(")");
}

// Matches the state without regard to letter case, so "Posted" and "posted" give the same label.
QString AppLocalizations::getPaymentStatusLabel(const QString& a1) const
{
    const QString state = a1.toLower();
    const bool arabic = isArabic();
    if (state == QLatin1String("draft")) return arabic ? QStringLiteral("مسودة") : QStringLiteral("DRAFT");
    if (state == QLatin1String("posted")) return arabic ? QStringLiteral("مُرحّل") : QStringLiteral("POSTED");
    if (state == QLatin1String("reconciled")) return arabic ? QStringLiteral("مطابق") : QStringLiteral("RECONCILED");
    if (state == QLatin1String("cancel")) return arabic ? QStringLiteral("ملغي") : QStringLiteral("CANCELED");
    // An unknown state is shown in capitals in both languages: "in_process" gives "IN_PROCESS". An
    // empty state stays empty.
    return a1.toUpper();
}

QString AppLocalizations::supplierDetailsOrdersCount(qint64 a1) const
{
    // Both languages choose between two forms only: one for exactly 1 and one for every other
    // count, 0 included.
    const bool one = a1 == 1;
    if (isArabic())
        return QString::number(a1) % QStringLiteral(" ") % (one ? QStringLiteral("طلب") : QStringLiteral("طلبات"));
    return QString::number(a1) % QStringLiteral(" ") % (one ? QStringLiteral("order") : QStringLiteral("orders"));
}

// Arabic nouns change with the count, so the Arabic branch has four cases, while English only
// separates 1 from the rest.
QString AppLocalizations::posOrdersItemsCount(qint64 a1) const
{
    if (isArabic()) {
        // One and two are expressed by the words themselves, so no digit is written and these
        // cases must return before the number is added.
        if (a1 == 1) return QStringLiteral("بند واحد");
        if (a1 == 2) return QStringLiteral("بندان");
        // 3 to 10 take the plural; 0 and counts from 11 up take the singular form with its ending.
        // So 5 and 11 get different nouns.
        const bool few = a1 >= 3 && a1 <= 10;
        return QString::number(a1) % (few ? QStringLiteral(" بنود") : QStringLiteral(" بندًا"));
    }
    return QString::number(a1) % (a1 == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

// Uses the same count ranges as posOrdersItemsCount, but the adjective for "returned" changes
// along with the noun, so each case holds the whole phrase.
QString AppLocalizations::refundItemsAdded(qint64 a1) const
{
    if (isArabic()) {
        if (a1 == 1) return QStringLiteral("تم إضافة صنف مرتجع واحد للسلة");
        if (a1 == 2) return QStringLiteral("تم إضافة صنفين مرتجعين للسلة");
        const bool few = a1 >= 3 && a1 <= 10;
        return QStringLiteral("تم إضافة ") % QString::number(a1) %
               (few ? QStringLiteral(" أصناف مرتجعة للسلة") : QStringLiteral(" صنفًا مرتجعًا للسلة"));
    }
    return QStringLiteral("Added ") % QString::number(a1) %
           (a1 == 1 ? QStringLiteral(" refund item to cart") : QStringLiteral(" refund items to cart"));
}

QString AppLocalizations::unreadNotifications(qint64 a1) const
{
    // The Arabic wording is the same for every count; only English separates 1 from the rest.
    if (isArabic()) return QString::number(a1) % QStringLiteral(" إشعارات غير مقروءة");
    return QString::number(a1) %
           (a1 == 1 ? QStringLiteral(" unread notification") : QStringLiteral(" unread notifications"));
}

// Takes the number of updated products first and the number of failed ones second.
QString AppLocalizations::updatedProductsSuccessfully(qint64 a1, qint64 a2) const
{
    if (isArabic()) {
        // Typed as QString so that the text is built here; with auto, QStringBuilder would leave
        // an unfinished expression.
        const QString done = QStringLiteral("تم تحديث ") % QString::number(a1) % QStringLiteral(" منتج(ات) بنجاح");
        if (a2 < 1) return done;
        return done % QStringLiteral("، ") % QString::number(a2) % QStringLiteral(" فشل");
    }
    const QString done = QStringLiteral("Updated ") % QString::number(a1) % QStringLiteral(" product(s) successfully");
    // The failure part appears only from 1 up: 3 and 0 give "Updated 3 product(s) successfully", 3
    // and 2 add ", 2 failed".
    if (a2 < 1) return done;
    return done % QStringLiteral(", ") % QString::number(a2) % QStringLiteral(" failed");
}

// Texts that name money name the configured currency (currencyEGP), never a fixed one.
QString AppLocalizations::priceSymbol() const { return currencyEGP(); }

// The amount arrives as finished text and is inserted unchanged, so the caller decides its
// decimals.
QString AppLocalizations::productCostUpdatedTo(const QString& a1) const
{
    if (isArabic()) return QStringLiteral("تم تحديث تكلفة المنتج إلى ") % a1 % QStringLiteral(" ") % currencyEGP();
    return QStringLiteral("Product cost updated to ") % a1 % QStringLiteral(" ") % currencyEGP();
}

QString AppLocalizations::recipeUpdateProductCostConfirm(double a1) const
{
    // Unlike productCostUpdatedTo, this takes the number itself and formats it here. Both
    // languages share the result, so the digits do not depend on the language.
    const QString amount = CurrencyFormat::amountText(a1);
    if (isArabic())
        return QStringLiteral("هل تريد تحديث تكلفة المنتج إلى ") % amount % QStringLiteral(" ") % currencyEGP() %
               QStringLiteral("؟");
    return QStringLiteral("Update product cost to ") % amount % QStringLiteral(" ") % currencyEGP() %
           QStringLiteral("?");
}

// The count is a number but the total is finished text, to which only the currency is added. The
// blank line separates the reason from what the user has to do.
QString AppLocalizations::cannotCancelBillWithPostedPayments(qint64 a1, const QString& a2) const
{
    if (isArabic())
        return QStringLiteral("تحتوي هذه الفاتورة على ") % QString::number(a1) %
               QStringLiteral(" دفعة مرحّلة بإجمالي ") % a2 % QStringLiteral(" ") % currencyEGP() %
               QStringLiteral(".\n\nيرجى إلغاء جميع الدفعات أولاً قبل إلغاء الفاتورة.");
    return QStringLiteral("This bill has ") % QString::number(a1) % QStringLiteral(" posted payment(s) totaling ") %
           a2 % QStringLiteral(" ") % currencyEGP() %
           QStringLiteral(".\n\nPlease cancel all payments first before canceling the bill.");
}
