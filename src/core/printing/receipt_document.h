#pragma once

#include "core/printing/receipt_block.h"
#include "core/printing/receipt_page_format.h"

#include <QByteArray>
#include <QString>
#include <vector>

// A printed document made of blocks on roll or A4 pages, written as PDF.
// A roll section is one page as tall as its blocks (measured before it is
// painted); an A4 section flows over as many pages as its blocks need, a
// block that does not fit the rest of a page moving to the next one; its
// foot, when it has one, stands at the bottom of its last page (on a page of
// its own when the content leaves no room for it).
//
// Threads: build and write on any one thread at a time.
class ReceiptDocument {
public:
    // Adds the blocks, stacked top to bottom across the printable width.
    void addPages(const ReceiptPageFormat& format, ReceiptBlocks blocks, Qt::LayoutDirection direction,
                  ReceiptBlocks foot = {});
    bool isEmpty() const { return sections_.empty(); }

    // The PDF, one unit per point; throws PosError when it cannot be written.
    QByteArray toPdf(const QString& title = QString()) const;

private:
    struct Section {
        ReceiptPageFormat format;
        ReceiptBlocks blocks;
        Qt::LayoutDirection direction;
        ReceiptBlocks foot;
    };
    std::vector<Section> sections_;
};
