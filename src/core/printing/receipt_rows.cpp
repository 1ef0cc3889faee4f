#include "core/printing/receipt_rows.h"

#include "core/common/arabic_reshaper.h"
#include "core/common/log.h"
#include "core/printing/key_value_row_block.h"
#include "core/printing/text_block.h"
#include "core/printing/total_row_block.h"

ReceiptRows ReceiptRows::withFonts(const QString& who)
{
    try {
        return ReceiptRows(ReceiptFonts::load());
    } catch (const std::exception& e) {
        Log::warn(who + QStringLiteral(": Error loading local fonts: ") + QString::fromUtf8(e.what()));
        Log::info(QStringLiteral("📄 ") + who + QStringLiteral(": Falling back to the application font"));
        const QString family = ReceiptFonts::fallbackFamily();
        return ReceiptRows({family, family});
    }
}

QString ReceiptRows::processText(const QString& text)
{
    const bool arabic =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
    return arabic ? ArabicReshaper::convert(text) : text;
}

QFont ReceiptRows::font(double points, bool bold) const
{
    return TextBlock::font(bold ? fonts_.bold : fonts_.regular, points, bold);
}

ReceiptBlockPtr ReceiptRows::buildKvRow(const QString& label, const QString& value, bool isBold) const
{
    return std::make_shared<KeyValueRowBlock>(processText(label), font(9, true), processText(value), font(9, isBold), 2,
                                              1);
}

ReceiptBlockPtr ReceiptRows::buildTotalRow(const QString& label, const QString& value, double fontSize,
                                           bool isBold) const
{
    return std::make_shared<TotalRowBlock>(processText(label), font(fontSize, isBold), processText(value),
                                           font(fontSize, isBold));
}

TableBlock::Cell ReceiptRows::buildCell(const QString& text, Qt::Alignment alignment, bool isHeader) const
{
    return {text, font(8, isHeader), alignment};
}

ReceiptBlockPtr ReceiptRows::text(const QString& text, double points, bool bold, Qt::Alignment alignment) const
{
    return std::make_shared<TextBlock>(processText(text), font(points, bold), alignment);
}
