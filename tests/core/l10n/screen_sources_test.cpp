// The back-office screens take every word they show from the text table: a
// literal English text reaches a widget or a message only as the fallback of
// a table text (textOr, catalogText), never by itself.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The English texts that code hands straight to a widget's text, a message
// or a question: a literal with a word of three letters or more (names of
// icons and objects aside) as an argument of a call that shows it.
QStringList wordsSetDirectly(QString code)
{
    code.replace(QRegularExpression(QStringLiteral(R"(\s+)")), QStringLiteral(" "));
    code.replace(QStringLiteral("\" \""), QString());  // "a" "b" is one literal
    static const QRegularExpression shown(QStringLiteral(
        R"re((?<!Log::)\b(?:setText|setToolTip|setPlaceholderText|setWindowTitle|setTitle|setTexts|setEmptyTexts|)re"
        R"re(addItem|addAction|add|showColored|showMessage|showColoredUntilDismissed|showError|refuse|fail|failed|)re"
        R"re(finishAction|QPushButton|QLabel|QAction|ConfirmationDialog|ask|information|warning|critical|question|)re"
        R"re(text)\( ?(?:(?:[\w>.\-:]+(?:\(\))?|true|false) ?, ?)*QStringLiteral\( ?"([^"]*)" ?\))re"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    static const QRegularExpression name(QStringLiteral("^[a-z][A-Za-z0-9_]*$"));
    QStringList found;
    for (auto it = shown.globalMatch(code); it.hasNext();) {
        const QString text = it.next().captured(1);
        if (word.match(text).hasMatch() && !name.match(text).hasMatch()) found << text;
    }
    return found;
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
        {R"(reset_->setText(L::textOr(this, &L::resetToDraft, QStringLiteral("Reset to Draft")));)", ""},
        {R"(add(catalogText(this, &L::archive, "Archive"), "archive", "archive", kOrange);)", ""},
        {R"(Log::fail(QStringLiteral("Error loading dashboard data: ") + message);)", ""},
        {R"(label->setObjectName(QStringLiteral("invoiceBadge"));)", ""},
        {R"(MaterialIcons::label(card, QStringLiteral("check_circle"), 18, kGreen);)", ""},
        {R"(total_->setText(QStringLiteral(": ") + amount);)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wordsSetDirectly(QString::fromUtf8(c.code)).join(QLatin1Char('|')).toStdString(), c.found) << c.code;
}

// The screens a shop walks through on its first days in Arabic.
TEST(ScreenSources, TheBackOfficeScreensSetNoEnglishTextOnTheirWidgets)
{
    const char* screens[] = {
        "sales/sale_order_details_screen.cpp",
        "sales/customer_invoice_details_screen.cpp",
        "sales/customer_invoices_screen.cpp",
        "sales/sale_order_form_screen.cpp",
        "sales/customer_invoice_form_screen.cpp",
        "sales/sale_order_line_row.cpp",
        "purchasing/purchase_order_details_screen.cpp",
        "purchasing/purchase_order_form_screen.cpp",
        "catalog/product_template_list_screen.cpp",
        "catalog/product_template_form_screen.cpp",
        "catalog/sales_tab.cpp",
        "catalog/category_screen.cpp",
        "manufacturing/manufacturing_order_form_screen.cpp",
        "manufacturing/recipe_form_screen.cpp",
        "inventory/uom_screen.cpp",
        "inventory/stock_adjustment_screen.cpp",
        "inventory/inventory_dashboard_screen.cpp",
        "accounting/journal_entry_form_screen.cpp",
        "accounting/journal_entry_list_screen.cpp",
        "accounting/journal_form_screen.cpp",
        "accounting/account_form_screen.cpp",
        "accounting/ledger_report_page.cpp",
    };
    for (const char* screen : screens) {
        QFile file(QStringLiteral(VAXEL_SOURCE_DIR "/ui/") + QString::fromLatin1(screen));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << screen;
        EXPECT_EQ(wordsSetDirectly(QString::fromUtf8(file.readAll())).join(QLatin1Char('|')).toStdString(), "")
            << screen;
    }
}
