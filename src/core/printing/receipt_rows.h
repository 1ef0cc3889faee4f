#pragma once

#include "core/printing/receipt_block.h"
#include "core/printing/receipt_fonts.h"
#include "core/printing/table_block.h"

#include <QFont>
#include <QString>

// The rows every roll document is built from (label-and-value rows, totals
// rows, table cells, lines of text), in the two faces of its fonts, and the
// preparation of the texts they print.
//
// Threads: any thread.
class ReceiptRows {
public:
    explicit ReceiptRows(ReceiptFonts::Families fonts) : fonts_(std::move(fonts)) {}

    // The Amiri fonts, or, when they cannot be loaded, the application's
    // font (logged as "⚠️ <who>: Error loading local fonts: ...").
    static ReceiptRows withFonts(const QString& who);

    // A text ready for printing: a text with an Arabic character (U+0600 to
    // U+06FF) has its runs of the other direction isolated
    // (isolateForeignRuns) and its letters joined into their presentation
    // forms, which Qt lays out as they stand and which a PDF reader reads
    // back as text; any other text is returned as it is.
    static QString processText(const QString& text);
    // Each run of words in the direction opposite to the text's own (its
    // first strong letter's), with the brackets around it, set apart as an
    // isolate of its direction, so that a line break inside the run keeps
    // its words and brackets in their order: an Arabic name followed by
    // "(Test Customer)" wraps as "(Test" and "Customer)", not "Test)" and
    // "(Customer".
    static QString isolateForeignRuns(const QString& text);

    QFont font(double points, bool bold = false) const;

    // A label (9 pt, bold), a 2 pt gap and the value (9 pt, bold or not),
    // wrapped when too long, with 1 pt of space below; a value kept whole
    // (an order number) stays on one line in a smaller size instead. Both
    // texts are prepared.
    ReceiptBlockPtr buildKvRow(const QString& label, const QString& value, bool isBold = false,
                               bool keepWhole = false) const;
    // The label at the start edge and the value at the end edge, both in the
    // same size and weight. Both texts are prepared.
    ReceiptBlockPtr buildTotalRow(const QString& label, const QString& value, double fontSize = 10,
                                  bool isBold = false) const;
    // A table cell in 8 pt, bold for a header, with the alignment; the text
    // is used as given. The table's cells have 2 pt of padding.
    TableBlock::Cell buildCell(const QString& text, Qt::Alignment alignment, bool isHeader = false) const;
    // A prepared text, wrapped across the width.
    ReceiptBlockPtr text(const QString& text, double points, bool bold = false,
                         Qt::Alignment alignment = Qt::AlignHCenter) const;

private:
    ReceiptFonts::Families fonts_;
};
