#include "ui/widgets/leading_alignment.h"

#include <QLabel>
#include <QVariant>

namespace {
// Set on a label the first time it is seen: whether its text starts at the
// leading edge (its alignment is changed from then on, so it is kept here).
const char* const kLeading = "leadingAligned";
}  // namespace

void LeadingAlignment::apply(QWidget* root)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        QVariant leading = label->property(kLeading);
        if (!leading.isValid()) {
            const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
            leading = horizontal == Qt::AlignLeft || horizontal == Qt::AlignLeading;
            label->setProperty(kLeading, leading);
        }
        if (!leading.toBool()) continue;
        const Qt::Alignment edge = label->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        label->setAlignment((label->alignment() & ~Qt::AlignHorizontal_Mask) | edge | Qt::AlignAbsolute);
    }
}
