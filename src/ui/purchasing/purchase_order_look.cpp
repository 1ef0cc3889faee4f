/*
 * Turns the stored state strings of a bill into a translated text, an icon name and a colour, and
 * draws such a look as a rounded chip. The two lookups only choose values and build no widgets, so
 * a caller can use the text and colour without the chip.
 */
#include "ui/purchasing/purchase_order_look.h"

#include "core/l10n/app_localizations.h"
#include "core/purchasing/purchase_order.h"
#include "ui/documents/document_look.h"
#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace PurchaseOrderLook {

namespace {

using L = AppLocalizations;

}  // namespace

StateLook stateLook(const QObject* context, const QString& state)
{
    if (state == QLatin1String(PurchaseOrder::kDraft))
        return {L::in(context).posOrdersFilterDraft(), QStringLiteral("edit_note"), DocumentLook::kGrey};
    if (state == QLatin1String(PurchaseOrder::kReceived))
        return {L::in(context).poStateReceived(), QStringLiteral("local_shipping"), DocumentLook::kBlue};
    if (state == QLatin1String("complete"))
        return {L::in(context).poStateComplete(), QStringLiteral("check_circle"), DocumentLook::kGreen};
    if (state == QLatin1String(PurchaseOrder::kCancel))
        return {L::in(context).poStateCancel(), QStringLiteral("cancel"), DocumentLook::kRed};
    // A state outside the list is shown as it is stored, so it stays visible on the screen instead
    // of turning into an empty chip.
    return {state, QStringLiteral("help_outline"), DocumentLook::kGrey};
}

StateLook paymentLook(const QObject* context, const QString& paymentState)
{
    if (paymentState == QLatin1String(PurchaseOrder::kNotPaid))
        return {L::in(context).notPaid(), QStringLiteral("money_off"), DocumentLook::kRed};
    if (paymentState == QLatin1String(PurchaseOrder::kPartial))
        return {L::in(context).partiallyPaid(), QStringLiteral("payment"), DocumentLook::kOrange};
    if (paymentState == QLatin1String(PurchaseOrder::kPaid))
        return {L::in(context).posOrdersFilterPaid(), QStringLiteral("check_circle"), DocumentLook::kGreen};
    return {paymentState, QStringLiteral("help_outline"), DocumentLook::kGrey};
}

QFrame* chip(QWidget* parent, const StateLook& look, bool small)
{
    auto* pill = new QFrame(parent);
    pill->setObjectName(QStringLiteral("stateChip"));
    const QColor& c = look.color;
    // The selector names the pill because QLabel is itself a QFrame: a bare QFrame rule would also
    // draw the border round the icon and the text. The fill's alpha of 36 out of 255 is about 14
    // percent, while name() gives the border the full colour.
    pill->setStyleSheet(QStringLiteral("QFrame#stateChip { background: rgba(%1, %2, %3, 36); border: 2px solid %4;"
                                       " border-radius: %5px; }")
                            .arg(c.red())
                            .arg(c.green())
                            .arg(c.blue())
                            .arg(c.name())
                            .arg(small ? 12 : 15));
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(small ? 8 : 12, small ? 2 : 4, small ? 10 : 14, small ? 2 : 4);
    row->setSpacing(6);
    row->addWidget(MaterialIcons::label(pill, look.icon, small ? 14 : 18, c));
    auto* text = new QLabel(look.text, pill);
    text->setObjectName(QStringLiteral("stateChipText"));
    text->setTextFormat(Qt::PlainText);
    // The label clears its own background and border, so the pill's pale fill shows through behind
    // the text. The second marker stays empty at normal size, which leaves the font size to the
    // surrounding style.
    text->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; background: transparent; border: none;%2")
                            .arg(c.name(), small ? QStringLiteral(" font-size: 11px;") : QString()));
    row->addWidget(text);
    return pill;
}

}  // namespace PurchaseOrderLook
