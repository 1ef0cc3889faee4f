/*
 * Makes the widgets and texts that document screens have in common, as free functions that keep no
 * state between calls. Widgets are created as children of the widget passed in, which therefore
 * owns them, while the caller places them in a layout. The larger pieces are put together from the
 * smaller: lineCard() from card() and text(), dialogColumn() and emptyState() from text().
 * Functions that take a context use it to find the language of their texts.
 */
#include "ui/documents/document_look.h"

#include "core/l10n/app_localizations.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

namespace DocumentLook {

using L = AppLocalizations;

// A state outside these four is returned unchanged, so the badge still shows something for it.
QString paymentRecordStateText(const QObject* context, const QString& state)
{
    if (state == QLatin1String(Payment::kDraft)) return L::in(context).posOrdersFilterDraft();
    if (state == QLatin1String(Payment::kPosted)) return L::in(context).posted();
    if (state == QLatin1String(Payment::kReconciled)) return L::in(context).reconciled();
    if (state == QLatin1String(Payment::kCancel)) return L::in(context).cancelled();
    return state;
}

QString unreconcileQuestion(const QObject* context, const QString& amount, const QString& document)
{
    return L::in(context).unreconcileQuestion(amount, document);
}

QString itemsText(const QObject* context, std::size_t count)
{
    const auto n = static_cast<qint64>(count);
    return AppLocalizations::in(context).itemsCount(n);
}

QLabel* badge(QWidget* parent, const QString& text, const QColor& color)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("invoiceBadge"));
    // The border and text take the full colour and the background the same colour at alpha 36 of
    // 255, about 14%. For kRed the background becomes rgba(211, 47, 47, 36).
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 36);"
                                        " border: 1px solid %1; border-radius: 4px; padding: 1px 6px;"
                                        " font-size: 11px; font-weight: 600; }")
                             .arg(color.name())
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue()));
    return label;
}

QLabel* text(QWidget* parent, const QString& text, const char* role)
{
    auto* label = new QLabel(text, parent);
    // Left to itself, QLabel guesses whether a text is rich text; this way a product or payment
    // name containing tags appears exactly as written.
    label->setTextFormat(Qt::PlainText);
    // Style sheets can select on this dynamic property. It is set before the label is first shown
    // because Qt does not restyle a widget when such a property changes later.
    if (role) label->setProperty("role", QString::fromLatin1(role));
    return label;
}

QToolButton* barIcon(QWidget* parent, const char* name, const char* icon, const QColor& color)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIcon(MaterialIcons::icon(QString::fromLatin1(icon), 20, color));
    return button;
}

QPushButton* filledButton(QWidget* parent, const char* name, const QColor& color, int padding, const char* disabled)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // The disabled rules are put in last, so percent signs inside them are not taken for places to
    // fill. They must be bare declarations, since the braces are already here.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                         " padding: %2px 14px; font-weight: 600; }"
                                         "QPushButton:disabled { %3 }")
                              .arg(color.name())
                              .arg(padding)
                              .arg(QString::fromLatin1(disabled)));
    return button;
}

QFrame* card(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setProperty("surface", QStringLiteral("card"));
    if (name) frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

QFrame* lineCard(QWidget* parent, const char* name, const QString& product, const QString& amounts,
                 const QString& total, const char* amountsName)
{
    QFrame* line = card(parent, name);
    QLabel* productLabel = text(line, product);
    productLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
    QLabel* amountsLabel = text(line, amounts, "secondary");
    if (amountsName) amountsLabel->setObjectName(QString::fromLatin1(amountsName));
    QLabel* totalLabel = text(line, total);
    totalLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    using namespace LayoutBuilder;
    // Only the product's column stretches, which pushes the total to the line's end.
    Row{Stretched{Column{productLabel, amountsLabel}, 1}, totalLabel}.margins(14, 8, 14, 8).attachTo(line);
    return line;
}

// The returned column belongs to the body inside the scroll area, so what the caller adds to it
// scrolls, while what it adds to outer stays in place.
QVBoxLayout* scrolledBody(QWidget* page, QVBoxLayout* outer, int spacing)
{
    auto* scroll = new QScrollArea(page);
    scroll->setProperty("plain", true);
    // Lets the body follow the width of the view; otherwise the scroll area would keep the body at
    // its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 8, 24, 24);
    layout->setSpacing(spacing);
    // The body has its layout by now, as QScrollArea requires: a layout added after setWidget()
    // could leave the body invisible.
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    return layout;
}

// The row has no parent yet, so the caller must add it to a layout, which then owns it. The
// buttons belong to form from the start.
FormBar formBar(QWidget* form, const char* saveName, const char* discardName)
{
    // The initialisers follow the order of FormBar's fields, and creating save before discard also
    // puts it first in the Tab order.
    FormBar bar{new QHBoxLayout, new QPushButton(form), new BusyRing(kPurple, 22, form), new QPushButton(form)};
    bar.row->setContentsMargins(16, 10, 16, 6);
    bar.save->setObjectName(QString::fromLatin1(saveName));
    bar.save->setStyleSheet(
        QStringLiteral("QPushButton { background: #714B67; color: white; border: none;"
                       " border-radius: 4px; padding: 6px 16px; font-weight: 600; }"
                       "QPushButton:disabled { background: #B9A5B4; }"));
    // A hidden widget takes no room in the row, so DISCARD sits right beside SAVE until a save
    // runs.
    bar.saving->hide();
    bar.discard->setObjectName(QString::fromLatin1(discardName));
    bar.row->addWidget(bar.save);
    bar.row->addWidget(bar.saving);
    bar.row->addWidget(bar.discard);
    bar.row->addStretch(1);
    return bar;
}

void clearRows(QLayout* rows)
{
    // takeAt() hands over ownership of the item, and taking index 0 each time empties the layout
    // without skipping any.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Deleted later rather than now, since the rows may be cleared from a click on one of
            // their own buttons. Until then hide() keeps the old widget from showing among the new
            // rows.
            w->deleteLater();
        }
        // Frees only the layout item; a widget item does not own its widget.
        delete item;
    }
}

SettledBy settledBy(const QObject* context, const PaymentReconciliation& row, const std::vector<Payment>& payments)
{
    // Starts with the fallback texts, which stay when no payment has the row's id. For a row of
    // payment 7 missing from payments, the name is the numbered text for 7.
    SettledBy by{L::in(context).paymentNumber(static_cast<qint64>(row.paymentId)), L::in(context).reconciliation()};
    for (const Payment& p : payments) {
        if (p.id != row.paymentId) continue;
        by.name = p.name;
        by.method = p.paymentMethodName;
    }
    return by;
}

QVBoxLayout* dialogColumn(QDialog* dialog)
{
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(8);
    // The title is copied once, so the dialog's window title must be set before this call.
    auto* title = text(dialog, dialog->windowTitle());
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(17);
    title->setFont(bold);
    column->addWidget(title);
    return column;
}

// The result is a child of pages but not yet one of its pages; the caller has to add it. The text
// label is handed back empty through emptyText for the caller to fill.
QWidget* emptyState(QStackedWidget* pages, const char* objectName, QLabel*& emptyText)
{
    auto* empty = new QWidget(pages);
    empty->setObjectName(QString::fromLatin1(objectName));
    auto* column = new QVBoxLayout(empty);
    column->addStretch(1);
    column->addWidget(MaterialIcons::label(empty, QStringLiteral("receipt_long"), 72, kGrey), 0, Qt::AlignHCenter);
    emptyText = text(empty, {}, "secondary");
    emptyText->setAlignment(Qt::AlignCenter);
    column->addWidget(emptyText);
    // Twice the stretch used above the icon, so the content sits above the middle: of 300 spare
    // pixels, about 100 go above and 200 below.
    column->addStretch(2);
    return empty;
}

QString plainNumber(double value)
{
    // Whole numbers below 1e15 get one decimal, so 2 gives 2.0. The rest use up to 15 significant
    // digits, which hides binary rounding: 0.1 + 0.2 gives 0.3. From 1e15 on, that form may switch
    // to an exponent, as in 1e+15. QString::number() writes a point in any language.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', 15);
}

}  // namespace DocumentLook
