#include "ui/pos_kit/pos_copy.h"

#include "core/l10n/localizations_scope.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

PosCopy makeEnglishCopy()
{
    PosCopy c;
    c.productName = QStringLiteral("Vaxel POS");
    c.editionRetail = QStringLiteral("Retail");
    c.editionRestaurant = QStringLiteral("Restaurant");
    c.editionWellness = QStringLiteral("Wellness");
    c.taglineRetail = QStringLiteral("Scan it. Ring it. Reconcile it.");
    c.taglineRestaurant = QStringLiteral("Seat the table. Fire the kitchen. Settle the bill.");
    c.taglineWellness = QStringLiteral("Book the room. Run the session. Take the payment.");
    c.ledgerPromise = QStringLiteral(
        "One terminal, one shift, one ledger — reconciled against Odoo the moment the network comes back.");
    c.ledgerTerminal = QStringLiteral("Terminal");
    c.ledgerStore = QStringLiteral("Store");
    c.ledgerBackend = QStringLiteral("Backend");
    c.ledgerBuild = QStringLiteral("Build");
    c.connectionOnline = QStringLiteral("Backend connected");
    c.backendPillOnline = QStringLiteral("Odoo connected");
    c.offlineWord = QStringLiteral("Offline");
    c.connectionOffline = QStringLiteral("Working offline.");
    c.offlineExplanation =
        QStringLiteral("Odoo unreachable — sign in resolves against the cached roster and queued orders stay queued.");
    c.signInTitle = QStringLiteral("Sign in");
    c.passwordLabel = QStringLiteral("Password");
    c.showPassword = QStringLiteral("Show");
    c.continueShift = QStringLiteral("Sign in and continue shift");
    c.useAnotherAccount = QStringLiteral("Use another account");
    c.forgotPassword = QStringLiteral("Forgot password");
    c.freshFormTitle = QStringLiteral("Sign in to this terminal");
    c.freshFormHintLead = QStringLiteral("Use the cashier account issued on");
    c.emailLabel = QStringLiteral("Email");
    c.rememberMe = QStringLiteral("Remember me on this terminal");
    c.backToRemembered = QStringLiteral("Back to remembered cashier");
    c.openShiftHeading = QStringLiteral("Shift left open");
    c.summaryOrders = QStringLiteral("Orders");
    c.summaryTaken = QStringLiteral("Taken");
    c.summaryDrafts = QStringLiteral("Draft");
    c.summaryOpeningFloat = QStringLiteral("Opening float");
    c.syncedLead = QStringLiteral("· synced ");
    c.syncedSeconds = QStringLiteral("s ago");
    c.syncedMinutes = QStringLiteral("m ago");
    c.syncedHours = QStringLiteral("h ago");
    c.lastSignedInToday = QStringLiteral("last signed in today ");
    c.lastSignedInOn = QStringLiteral("last signed in ");
    c.shiftOpenedLead = QStringLiteral("opened ");
    c.shiftOpenedBy = QStringLiteral(" by ");
    c.odooRowLabel = QStringLiteral("Odoo");
    c.supportLink = QStringLiteral("Support & setup guide");
    c.launcherTitle = QStringLiteral("Launcher");
    c.navFloor = QStringLiteral("Floor");
    c.navSchedule = QStringLiteral("Schedule");
    c.navOrders = QStringLiteral("Orders");
    c.navPurchasing = QStringLiteral("Purchasing");
    c.navShift = QStringLiteral("Shift");
    c.navRegister = QStringLiteral("Register");
    c.lockTerminal = QStringLiteral("Lock terminal");
    c.signOut = QStringLiteral("Sign out");
    c.greetingMorning = QStringLiteral("Good morning, {name}.");
    c.greetingAfternoon = QStringLiteral("Good afternoon, {name}.");
    c.greetingEvening = QStringLiteral("Good evening, {name}.");
    c.shiftOpenSince = QStringLiteral("Shift open since");
    c.signedInOffline = QStringLiteral("Signed in offline, against this till's copy of your account");
    c.tiles = {
        {QStringLiteral("pos_app"), QStringLiteral("POS"), QStringLiteral("Ring sales, refunds and barcode scanning")},
        {QStringLiteral("sales_app"), QStringLiteral("Sales"), QStringLiteral("Quotations, orders and invoices")},
        {QStringLiteral("inventory_app"), QStringLiteral("Inventory"),
         QStringLiteral("Counts, transfers and price lists")},
        {QStringLiteral("accounting_app"), QStringLiteral("Accounting"),
         QStringLiteral("Journals, ledgers and reports")},
        {QStringLiteral("purchases_app"), QStringLiteral("Purchase"), QStringLiteral("Vendor orders and approvals")},
        {QStringLiteral("cloud_analytics_app"), QStringLiteral("Analytics"),
         QStringLiteral("Sales and stock dashboards")},
        {QStringLiteral("settings_app"), QStringLiteral("Settings"),
         QStringLiteral("Branch server, hardware and users")},
    };
    c.languageEnglish = QStringLiteral("English");
    c.languageArabic = QStringLiteral("العربية");
    return c;
}

PosCopy makeArabicCopy()
{
    PosCopy c = makeEnglishCopy();  // the product and language names are the same
    c.editionRetail = QStringLiteral("التجزئة");
    c.editionRestaurant = QStringLiteral("المطاعم");
    c.editionWellness = QStringLiteral("الصحة");
    c.taglineRetail = QStringLiteral("امسح الباركود. سجّل البيع. طابق الحساب.");
    c.taglineRestaurant = QStringLiteral("أجلس الضيف. أرسل للمطبخ. أغلق الفاتورة.");
    c.taglineWellness = QStringLiteral("احجز الغرفة. نفّذ الجلسة. استلم الدفعة.");
    c.ledgerPromise = QStringLiteral("طرفية واحدة، وردية واحدة، دفتر واحد — تتم مطابقته مع أودو لحظة عودة الشبكة.");
    c.ledgerTerminal = QStringLiteral("الطرفية");
    c.ledgerStore = QStringLiteral("الفرع");
    c.ledgerBackend = QStringLiteral("الخدمة الخلفية");
    c.ledgerBuild = QStringLiteral("الإصدار");
    c.connectionOnline = QStringLiteral("متصل بأودو");
    c.backendPillOnline = QStringLiteral("أودو متصل");
    c.offlineWord = QStringLiteral("دون اتصال");
    c.connectionOffline = QStringLiteral("العمل دون اتصال.");
    c.offlineExplanation = QStringLiteral(
        "أودو غير متاح — يتم التحقق من الدخول عبر القائمة المحفوظة محليًا، والطلبات تبقى في قائمة الانتظار.");
    c.signInTitle = QStringLiteral("تسجيل الدخول");
    c.passwordLabel = QStringLiteral("كلمة المرور");
    c.showPassword = QStringLiteral("إظهار");
    c.continueShift = QStringLiteral("ادخل وأكمل الوردية");
    c.useAnotherAccount = QStringLiteral("استخدام حساب آخر");
    c.forgotPassword = QStringLiteral("نسيت كلمة المرور");
    c.freshFormTitle = QStringLiteral("تسجيل الدخول إلى هذه الطرفية");
    c.freshFormHintLead = QStringLiteral("استخدم حساب الكاشير الصادر من");
    c.emailLabel = QStringLiteral("البريد الإلكتروني");
    c.rememberMe = QStringLiteral("تذكّرني على هذه الطرفية");
    c.backToRemembered = QStringLiteral("العودة إلى الكاشير المحفوظ");
    c.openShiftHeading = QStringLiteral("وردية بقيت مفتوحة");
    c.summaryOrders = QStringLiteral("الطلبات");
    c.summaryTaken = QStringLiteral("المحصّل");
    c.summaryDrafts = QStringLiteral("مسودة");
    c.summaryOpeningFloat = QStringLiteral("رصيد الافتتاح");
    c.syncedLead = QStringLiteral("· آخر مزامنة قبل ");
    c.syncedSeconds = QStringLiteral(" ثانية");
    c.syncedMinutes = QStringLiteral(" دقيقة");
    c.syncedHours = QStringLiteral(" ساعة");
    c.lastSignedInToday = QStringLiteral("آخر دخول اليوم ");
    c.lastSignedInOn = QStringLiteral("آخر دخول ");
    c.shiftOpenedLead = QStringLiteral("فُتحت ");
    c.shiftOpenedBy = QStringLiteral(" بواسطة ");
    c.supportLink = QStringLiteral("الدعم ودليل الإعداد");
    c.launcherTitle = QStringLiteral("الرئيسية");
    c.navFloor = QStringLiteral("الصالة");
    c.navSchedule = QStringLiteral("الجدول");
    c.navOrders = QStringLiteral("الطلبات");
    c.navPurchasing = QStringLiteral("المشتريات");
    c.navShift = QStringLiteral("الوردية");
    c.navRegister = QStringLiteral("الكاشير");
    c.lockTerminal = QStringLiteral("قفل الطرفية");
    c.signOut = QStringLiteral("تسجيل الخروج");
    c.greetingMorning = QStringLiteral("صباح الخير، {name}.");
    c.greetingAfternoon = QStringLiteral("مساء الخير، {name}.");
    c.greetingEvening = QStringLiteral("مساء الخير، {name}.");
    c.shiftOpenSince = QStringLiteral("الوردية مفتوحة من");
    c.signedInOffline = QStringLiteral("دخول دون اتصال، عبر النسخة المحفوظة من حسابك على هذه الطرفية");
    c.tiles = {
        {QStringLiteral("pos_app"), QStringLiteral("الكاشير"), QStringLiteral("مبيعات ومرتجعات ومسح باركود")},
        {QStringLiteral("sales_app"), QStringLiteral("المبيعات"), QStringLiteral("عروض الأسعار والطلبات والفواتير")},
        {QStringLiteral("inventory_app"), QStringLiteral("المخزون"), QStringLiteral("الجرد والتحويلات وقوائم الأسعار")},
        {QStringLiteral("accounting_app"), QStringLiteral("المحاسبة"),
         QStringLiteral("القيود ودفاتر الأستاذ والتقارير")},
        {QStringLiteral("purchases_app"), QStringLiteral("المشتريات"), QStringLiteral("طلبات الموردين والموافقات")},
        {QStringLiteral("cloud_analytics_app"), QStringLiteral("التحليلات"), QStringLiteral("لوحات المبيعات والمخزون")},
        {QStringLiteral("settings_app"), QStringLiteral("الإعدادات"),
         QStringLiteral("خادم الفرع والأجهزة والمستخدمون")},
    };
    return c;
}

}  // namespace

const PosCopy& PosCopy::english()
{
    static const PosCopy copy = makeEnglishCopy();
    return copy;
}

const PosCopy& PosCopy::arabic()
{
    static const PosCopy copy = makeArabicCopy();
    return copy;
}

const PosCopy& PosCopy::of(const QObject* context)
{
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
    QString text = hour <= 11 ? greetingMorning : hour <= 17 ? greetingAfternoon : greetingEvening;
    const QString placeholder = QStringLiteral("{name}");
    if (!name.trimmed().isEmpty()) {
        const qsizetype at = text.indexOf(placeholder);
        if (at >= 0) text.replace(at, placeholder.size(), name);
        return text;
    }
    static const QRegularExpression withComma(QStringLiteral("[,\u060C]\\s*\\{name\\}"));
    const QRegularExpressionMatch m = withComma.match(text);
    if (m.hasMatch()) text.remove(m.capturedStart(), m.capturedLength());
    return text;
}

QString PosCopy::offlineWithQueue(int count, bool arabicSuffix) const
{
    return offlineWord + QStringLiteral(" · ") + QString::number(count) +
           (arabicSuffix ? QStringLiteral(" في الانتظار") : QStringLiteral(" queued"));
}
