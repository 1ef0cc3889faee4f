#pragma once

#include <Qt>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QRectF;

// One piece of a printed document (a line of text, a rule, a table row...),
// stretched across the printable width. Lengths are points.
//
// Threads: blocks are immutable once built and may be laid out on any thread.
class ReceiptBlock {
public:
    virtual ~ReceiptBlock() = default;

    // The height the block takes at this width, measured with the fonts of
    // the device it will be painted on.
    virtual double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const = 0;
    // The width the block needs, at most width: a block that shrinks to its
    // content (a line of text) gives less; one that fills its space, width.
    virtual double naturalWidth(double width, const QPaintDevice& /*device*/) const { return width; }
    // Paints into rect (the width it was measured at, the height it gave).
    virtual void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const = 0;
};

using ReceiptBlockPtr = std::shared_ptr<const ReceiptBlock>;
using ReceiptBlocks = std::vector<ReceiptBlockPtr>;
