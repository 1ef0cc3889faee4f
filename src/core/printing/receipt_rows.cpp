/*
 * Prepares texts and wraps them in blocks with the fonts chosen at construction. Row and text
 * builders pass their strings through processText, which isolates runs of the opposite direction
 * and then reshapes the result; buildCell does not, so its callers prepare the text themselves.
 * The object holds nothing but the two family names, and its builders are const.
 */
#include "core/printing/receipt_rows.h"

#include "core/common/arabic_reshaper.h"
#include "core/common/log.h"
#include "core/printing/key_value_row_block.h"
#include "core/printing/text_block.h"
#include "core/printing/total_row_block.h"

namespace {

constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kRightToLeftIsolate = 0x2067;
constexpr char16_t kPopIsolate = 0x2069;

enum class Strong { none, left, right };

// Digits, blanks and punctuation count as none: they neither set a text's direction nor start a
// run, but are taken into a run when they stand between two of its letters.
Strong strongOf(QChar c)
{
    switch (c.direction()) {
        case QChar::DirL:
            return Strong::left;
        case QChar::DirR:
        case QChar::DirAL:
            return Strong::right;
        default:
            return Strong::none;
    }
}

}  // namespace

QString ReceiptRows::isolateForeignRuns(const QString& text)
{
    Strong base = Strong::none;
    for (QChar c : text) {
        if ((base = strongOf(c)) != Strong::none) break;
    }
    // With no strong letter, as in a phone number, there is no direction to be foreign to.
    if (base == Strong::none) return text;
    const Strong foreign = base == Strong::left ? Strong::right : Strong::left;
    const QChar opening(base == Strong::left ? kRightToLeftIsolate : kLeftToRightIsolate);
    QString out;
    out.reserve(text.size() + 8);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (strongOf(text[i]) != foreign) {
            out += text[i++];
            continue;
        }
        // The run: from this letter to the last letter of its direction
        // before one of the text's own, with what stands between them.
        qsizetype end = i;
        // For three Arabic letters followed by " (Test Customer)", the run starts at T (index 5)
        // and end advances to the last r (index 17). Blanks or digits after the last foreign
        // letter stay outside the run.
        for (qsizetype j = i + 1; j < n; ++j) {
            const Strong s = strongOf(text[j]);
            if (s == base) break;
            if (s == foreign) end = j;
        }
        // Brackets around the run go with it: they belong to its words.
        qsizetype start = i;
        // Both brackets must be present and match; in the example above the run widens from 5..17
        // to 4..18. A lone bracket stays with the surrounding text.
        if (start > 0 && end + 1 < n && text[start - 1].category() == QChar::Punctuation_Open &&
            text[start - 1].mirroredChar() == text[end + 1]) {
            // The opening bracket was already copied to out, so it is removed there before being
            // written again inside the isolate.
            out.chop(1);
            --start;
            ++end;
        }
        out += opening;
        out += QStringView(text).mid(start, end - start + 1);
        out += QChar(kPopIsolate);
        i = end + 1;
    }
    return out;
}

ReceiptRows ReceiptRows::withFonts(const QString& who)
{
    try {
        return ReceiptRows(ReceiptFonts::load());
    } catch (const std::exception& e) {
        Log::warn(who + QStringLiteral(": Error loading local fonts: ") + QString::fromUtf8(e.what()));
        Log::info(QStringLiteral("📄 ") + who + QStringLiteral(": Falling back to the application font"));
        const QString family = ReceiptFonts::fallbackFamily();
        // Both faces get the same family here, so bold text differs from regular by the flag that
        // font() passes on, not by its family.
        return ReceiptRows({family, family});
    }
}

QString ReceiptRows::processText(const QString& text)
{
    // This range alone decides: a text in another right-to-left script, or with Arabic letters
    // from outside this block, is returned without isolation or reshaping.
    const bool arabic =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
    return arabic ? ArabicReshaper::convert(isolateForeignRuns(text)) : text;
}

QFont ReceiptRows::font(double points, bool bold) const
{
    return TextBlock::font(bold ? fonts_.bold : fonts_.regular, points, bold);
}

ReceiptBlockPtr ReceiptRows::buildKvRow(const QString& label, const QString& value, bool isBold, bool keepWhole) const
{
    return std::make_shared<KeyValueRowBlock>(processText(label), font(9, true), processText(value), font(9, isBold), 2,
                                              1, keepWhole);
}

ReceiptBlockPtr ReceiptRows::buildTotalRow(const QString& label, const QString& value, double fontSize,
                                           bool isBold) const
{
    return std::make_shared<TotalRowBlock>(processText(label), font(fontSize, isBold), processText(value),
                                           font(fontSize, isBold));
}

TableBlock::Cell ReceiptRows::buildCell(const QString& text, Qt::Alignment alignment, bool isHeader) const
{
    // Preparing the text here would run it through the reshaper twice for callers that have
    // already done so.
    return {text, font(8, isHeader), alignment};
}

ReceiptBlockPtr ReceiptRows::text(const QString& text, double points, bool bold, Qt::Alignment alignment) const
{
    return std::make_shared<TextBlock>(processText(text), font(points, bold), alignment);
}
