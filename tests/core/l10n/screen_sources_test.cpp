// Every word a user reads comes from the text table (assets/l10n/texts.json):
// the sources hold no Arabic letter, and the screens hand no English text of
// their own to a widget or a message; they read the table's texts as members
// of AppLocalizations.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// The English texts that code hands straight to a widget's text, a message
// or a question: a literal with a word of three letters or more as an
// argument of a call that shows it. Names of icons and objects, addresses,
// file names and style sheets are no texts.
QStringList wordsSetDirectly(QString code)
{
    code.replace(QRegularExpression(QStringLiteral(R"(\s+)")), QStringLiteral(" "));
    code.replace(QStringLiteral("\" \""), QString());  // "a" "b" is one literal
    static const QRegularExpression shown(QStringLiteral(
        R"re((?<!Log::)(?<![\w.])(?:setText|setToolTip|setPlaceholderText|setWindowTitle|setTitle|setTexts|)re"
        R"re(setEmptyTexts|setStatusTip|setAccessibleName|setItemText|addItem|addAction|addTab|add|showColored|)re"
        R"re(showMessage|showColoredUntilDismissed|showError|refuse|fail|failed|finishAction|QPushButton|QLabel|)re"
        R"re(QAction|QCheckBox|QRadioButton|QGroupBox|ConfirmationDialog|ask|information|warning|critical|question|)re"
        R"re(text|make|plainLabel|heading|label|iconButton)\( ?(?:(?:[\w>.\-:]+(?:\(\))?|true|false) ?, ?)*)re"
        R"re((?:QStringLiteral\( ?)?"([^"]*)")re"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    static const QRegularExpression notText(
        QStringLiteral(R"re(^(?:[a-z][A-Za-z0-9_]*|[a-z]+://\S*|[\w.-]+\.(?:png|svg|json|csv|pdf|ttf|qss)|#[\w-]+.*|)re"
                       R"re([A-Z][A-Za-z]+(?:[A-Z][a-z]+)+)$)re"));
    static const QRegularExpression styleOrMarkup(QStringLiteral(R"re([\w-]+\s*:\s*[^;]*;|^<\w+)re"));
    QStringList found;
    for (auto it = shown.globalMatch(code); it.hasNext();) {
        const QString text = it.next().captured(1);
        if (word.match(text).hasMatch() && !notText.match(text).hasMatch() && !styleOrMarkup.match(text).hasMatch())
            found << text;
    }
    return found;
}

// The words of Arabic letters a source holds (Arabic digits and punctuation
// are no letters).
QStringList arabicWords(const QString& code)
{
    static const QRegularExpression arabic(QStringLiteral(R"((?:(?=\p{Arabic})[\p{L}\p{M}])+)"));
    QStringList found;
    for (auto it = arabic.globalMatch(code); it.hasNext();) found << it.next().captured(0);
    return found;
}

QString readSource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Every C++ source under src/, as its path below src/.
QStringList sources()
{
    QStringList found;
    const QString root = QStringLiteral(VAXEL_SOURCE_DIR "/");
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next().mid(root.size());
    found.sort();
    return found;
}

// The Arabic that is no text: words the code looks for in what users typed or
// stored, and what belongs to the text table itself.
struct ArabicAllowed {
    const char* file;
    std::set<std::string> words;  // empty: any word
};

const ArabicAllowed kArabicAllowed[] = {
    // The words that mark a payment method's kind in the names shops give
    // their methods ("cash", "bank", "card" and "on account" in Arabic).
    {"core/accounting/posting_rules.cpp", {"بنك", "بطاق", "شبكة"}},
    {"core/accounting/posting_rules.h", {"بنك", "بطاق", "شبكة"}},
    {"core/checkout/pos_order_service.cpp", {"حساب", "العميل", "ذمة", "آجل", "اجل"}},
    {"core/checkout/pos_order_service.h", {"حساب", "العميل", "ذمة", "آجل", "اجل"}},
    {"core/payments/payment_method.cpp", {"نقد"}},
    {"core/payments/payment_method.h", {"نقد"}},
    {"core/shifts/shift_cash_service.cpp", {"نقد"}},
    {"core/shifts/shift_cash_service.h", {"نقد"}},
    {"core/shifts/shift_figures.cpp", {"نقد", "فيزا", "تحويل", "بنكي", "بنك", "حساب", "ذمة", "آجل", "اجل"}},
    {"core/cloud_sync/pos_event_mapper.cpp", {"نقد"}},
    {"ui/till/close_session_dialog.cpp", {"نقد", "بطاق", "بنك", "عميل"}},
    // The start of the Arabic word for "hour" in the names of units sold by time.
    {"core/till/add_to_cart_rules.cpp", {"ساع"}},
    {"core/till/add_to_cart_rules.h", {"ساع"}},
    // The names the standard units and their categories are stored under, both
    // languages in one name, and the article the matching of stored names strips.
    {"core/inventory/standard_uoms.cpp", {}},
    {"core/inventory/standard_uoms.h", {}},
    {"core/inventory/uom_rules.cpp", {}},
    // The texts of the table whose result follows a hand-written rule.
    {"core/l10n/app_localizations_rules.cpp", {}},
};

// The Arabic words of a source that the file may not hold.
QStringList arabicTextsOf(const QString& path, const QString& code)
{
    const ArabicAllowed* allowed = nullptr;
    for (const ArabicAllowed& a : kArabicAllowed)
        if (path == QLatin1String(a.file)) allowed = &a;
    QStringList texts;
    for (const QString& w : arabicWords(code)) {
        if (allowed && (allowed->words.empty() || allowed->words.count(w.toStdString()))) continue;
        texts << w;
    }
    return texts;
}

}  // namespace

TEST(ScreenSources, TheScanFindsTextsSetStraightOnWidgets)
{
    const struct {
        const char* code;
        const char* found;  // empty: nothing to find
    } cases[] = {
        {R"(reset_->setText(QStringLiteral("Reset to Draft"));)", "Reset to Draft"},
        {R"(SnackBar::showColored(
                this, QStringLiteral("Error saving order: ") + message, kRed);)",
         "Error saving order: "},
        {R"(finishAction(false, QStringLiteral("Error: ") + message, kRed);)", "Error: "},
        {R"(ask->setText(QStringLiteral("⚠️ Insufficient materials! Check the table "
                                         "below for details."));)",
         "⚠️ Insufficient materials! Check the table below for details."},
        {R"(later_(new QPushButton(QStringLiteral("Later"), this)),)", "Later"},
        {R"(PlainLabel::make(QStringLiteral("Already Matched"), body_);)", "Already Matched"},
        {R"(box->setPlaceholderText("Select printer...");)", "Select printer..."},
        {R"(reset_->setText(L::in(this).resetToDraft());)", ""},
        {R"(Log::fail(QStringLiteral("Error loading dashboard data: ") + message);)", ""},
        {R"(label->setObjectName(QStringLiteral("invoiceBadge"));)", ""},
        {R"(MaterialIcons::label(card, QStringLiteral("check_circle"), 18, kGreen);)", ""},
        {R"(total_->setText(QStringLiteral(": ") + amount);)", ""},
        {R"(url_->setPlaceholderText(QStringLiteral("http://192.168.1.20:8080"));)", ""},
        {R"(PlainLabel::make(title, card, QStringLiteral("font-weight: 600;"));)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wordsSetDirectly(QString::fromUtf8(c.code)).join(QLatin1Char('|')).toStdString(), c.found) << c.code;
}

TEST(ScreenSources, TheScanFindsArabicLetters)
{
    const struct {
        const char* code;
        const char* found;  // empty: nothing to find
    } cases[] = {
        {R"(title_->setText(arabic ? QStringLiteral("درج النقدية") : QStringLiteral("Cash Drawer"));)", "درج|النقدية"},
        {R"(// "3:05 م" in Arabic)", "م"},
        {R"(if (n.contains(QStringLiteral("نقد"))) return kCash;)", "نقد"},
        {R"(digits.replace(QChar(u'٣'), QLatin1Char('3'));)", ""},
        {R"(title_->setText(L::in(this).menuCashDrawer());)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(arabicWords(QString::fromUtf8(c.code)).join(QLatin1Char('|')).toStdString(), c.found) << c.code;
    // A word the code looks for passes only in the file that looks for it.
    const QString lookup = QStringLiteral("name.contains(QStringLiteral(\"نقد\"))");
    EXPECT_TRUE(arabicTextsOf(QStringLiteral("core/payments/payment_method.cpp"), lookup).isEmpty());
    EXPECT_EQ(arabicTextsOf(QStringLiteral("ui/payments/payment_form_screen.cpp"), lookup).size(), 1);
    EXPECT_EQ(
        arabicTextsOf(QStringLiteral("core/payments/payment_method.cpp"), QStringLiteral("QStringLiteral(\"نقدي\")"))
            .size(),
        1);
}

// The screens take every word they show from the text table.
TEST(ScreenSources, TheBackOfficeScreensSetNoEnglishTextOnTheirWidgets)
{
    int scanned = 0;
    for (const QString& path : sources()) {
        if (!path.startsWith(QLatin1String("ui/"))) continue;
        ++scanned;
        EXPECT_EQ(wordsSetDirectly(readSource(QStringLiteral(VAXEL_SOURCE_DIR "/") + path))
                      .join(QLatin1Char('|'))
                      .toStdString(),
                  "")
            << path.toStdString();
    }
    EXPECT_GT(scanned, 300);
}

// No source holds an Arabic text: the Arabic of every text is in the table.
TEST(ScreenSources, NoSourceHoldsArabicText)
{
    int scanned = 0;
    for (const QString& path : sources()) {
        ++scanned;
        EXPECT_EQ(arabicTextsOf(path, readSource(QStringLiteral(VAXEL_SOURCE_DIR "/") + path))
                      .join(QLatin1Char('|'))
                      .toStdString(),
                  "")
            << path.toStdString();
    }
    EXPECT_GT(scanned, 600);
}
