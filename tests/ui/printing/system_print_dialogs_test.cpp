/*
 * Drives the print dialog as a user would: a test hands SystemPrintDialogs a PDF or broken bytes,
 * finds the QPrintDialog opened for the window and accepts or rejects it. The answer comes back
 * later through a callback that fills result, so the tests keep the event loop running until that
 * optional has a value. Accepted jobs go to the dialog's PDF entry and into a temporary folder, so
 * no printer is needed.
 */
#include "ui/printing/system_print_dialogs.h"
#include "core/printing/pdf_pages.h"
#include "core/printing/print_queue.h"
#include "support/printed_text.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A one-page PDF holding the text.
QByteArray pdfSaying(const QString& text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The PDF is finished only when painting ends. The closing brace destroys the painter
        // first and then the writer, so bytes is complete only after this block.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(80, 120), QPageSize::Millimeter));
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(12);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, writer.width(), writer.height() / 2.0), Qt::AlignCenter, text);
    }
    return bytes;
}

class SystemPrintDialogsTest : public ::testing::Test {
public:
    PrintQueue queue;
    // Built from queue, so queue has to stay declared above it: members are constructed in order
    // and destroyed in reverse.
    SystemPrintDialogs dialogs{queue};
    QWidget window;
    std::optional<PrintDialogs::Result> result;

    void SetUp() override
    {
        window.resize(500, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QPrintDialog* print(const QByteArray& pdf)
    {
        // The callback may run long after this function returns, so it writes to a fixture member
        // and not to a local.
        dialogs.print(&window, {pdf, QStringLiteral("Delivery-Receipt-ORD-0001"), ReceiptPageFormat::roll(80, 10)},
                      [this](const PrintDialogs::Result& r) { result = r; });
        QPrintDialog* dialog = nullptr;
        // The assignment inside the lambda is also the condition: polling stops at the first
        // non-null dialog. After 5 seconds without one the pointer stays null, which is why
        // callers assert on it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = SystemPrintDialogs::openDialog(&window)); }, 5000));
        return dialog;
    }
};

TEST_F(SystemPrintDialogsTest, PrintingToAFileFromTheRealDialogPaintsEveryPageThere)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("receipt.pdf"));
    QPrintDialog* dialog = print(pdfSaying(QStringLiteral("Hello delivery")));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Delivery-Receipt-ORD-0001"));
    EXPECT_FALSE(result.has_value());  // nothing until the user answers
    // The printer list of the dialog, then the file to print into.
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    // findText gives -1 when no entry contains the word, and selecting -1 would leave the combo
    // box without a printer.
    const int pdfEntry = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
    ASSERT_GE(pdfEntry, 0);
    printers->setCurrentIndex(pdfEntry);
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(file, nullptr);
    file->setText(path);
    dialog->accept();

    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
    EXPECT_EQ(result->outcome, PrintDialogs::Outcome::Printed) << result->error.toStdString();
    QFile printed(path);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // The page as the document has it, its ink painted (as glyph outlines).
    const PdfPages pages(printed.readAll());
    ASSERT_EQ(pages.count(), 1);
    // At 72 points to the inch, 80 mm is about 226.8 points; one point of slack absorbs rounding.
    EXPECT_NEAR(pages.pageSize(0).width(), 80 * ReceiptPageFormat::kPointsPerMm, 1.0);
    const QImage page = pages.render(0, 72);
    int ink = 0;
    for (int y = 0; y < page.height(); ++y) {
        // Counts pixels darker than mid-grey, so a plain white page would give 0.
        for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(SystemPrintDialogs::openDialog(&window), nullptr);
}

TEST_F(SystemPrintDialogsTest, ClosingTheDialogIsACancelAndPrintsNothing)
{
    QPrintDialog* dialog = print(pdfSaying(QStringLiteral("Never")));
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(result->outcome, PrintDialogs::Outcome::Cancelled);
}

TEST_F(SystemPrintDialogsTest, APdfThatCannotBeReadFailsWithItsReason)
{
    QTemporaryDir folder;
    // The dialog still opens for unreadable bytes; the failure is reported only after it is
    // accepted.
    QPrintDialog* dialog = print(QByteArrayLiteral("not a pdf"));
    ASSERT_NE(dialog, nullptr);
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    printers->setCurrentIndex(printers->findText(QStringLiteral("PDF"), Qt::MatchContains));
    dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(folder.filePath(QStringLiteral("x.pdf")));
    dialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
    EXPECT_EQ(result->outcome, PrintDialogs::Outcome::Failed);
    EXPECT_FALSE(result->error.isEmpty());
}

}  // namespace
