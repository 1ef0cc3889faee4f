/*
 * Supplies the common look of the delivery screens: dialog set-up, headings, buttons, choice
 * cards, empty pages and scrolling lists. The functions keep no state of their own; they build
 * widgets or style given ones, taking colours from UsersLook and texts from AppLocalizations. A
 * dialog typically calls setUpDialog first, then adds a title and its content to a column, and
 * ends with a buttonRow.
 */
#include "ui/delivery/delivery_look.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/shell/odoo_theme.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/literal_text.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Base shades; for use in a style sheet they go through accent, which passes them to
// UsersLook::tone first.
const QColor DeliveryLook::kOrange(0xEF, 0x6C, 0x00);
const QColor DeliveryLook::kRed(0xC6, 0x28, 0x28);
const QColor DeliveryLook::kGreen(0x2E, 0x7D, 0x32);

// The symbol is the texts' own; the digits are the format's.
QString DeliveryLook::money(const QWidget* where, const CurrencyFormat& currency, double amount)
{
    const QString symbol = AppLocalizations::in(where).priceSymbol();
    // The direction is fixed for the symbol and the number as one piece, so that right-to-left
    // text does not swap them. A symbol of $ and a number of 12.50 give "$ 12.50".
    return BidiText::leftToRightIn(where, symbol + QLatin1Char(' ') + currency.number(amount));
}

// Only prepares the dialog; showing it is left to the caller. The one name serves both as the
// object name and as the name given to followTheme.
void DeliveryLook::setUpDialog(QDialog* dialog, const QString& objectName, int minimumWidth)
{
    dialog->setObjectName(objectName);
    dialog->setModal(true);
    dialog->setMinimumWidth(minimumWidth);
    UsersLook::followTheme(dialog, objectName, UsersLook::Surface::dialog);
}

// Puts the same text in the window's title bar and in the returned heading, which the caller still
// has to add to a layout.
QLabel* DeliveryLook::title(QDialog* dialog, const QString& text)
{
    dialog->setWindowTitle(text);
    QLabel* heading = PlainLabel::make(text, dialog);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setProperty("role", QStringLiteral("heading"));
    return heading;
}

QLabel* DeliveryLook::label(const QString& text, QWidget* parent, const QString& style)
{
    return PlainLabel::make(text, parent, style, true);
}

// The row has no parent until the caller adds it to a layout, which then owns it. A null confirm
// gives a row with the cancel button alone, but cancel itself must not be null.
QHBoxLayout* DeliveryLook::buttonRow(QPushButton* cancel, QPushButton* confirm)
{
    auto* row = new QHBoxLayout;
    // The leading stretch pushes the buttons to the far end of the row.
    row->addStretch(1);
    row->addWidget(cancel);
    if (confirm) row->addWidget(confirm);
    return row;
}

// Already connected to reject, so callers need only place it.
QPushButton* DeliveryLook::cancelButton(QDialog* dialog)
{
    auto* cancel = new QPushButton(AppLocalizations::in(dialog).cancel(), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    UsersLook::tintTextButton(cancel, UsersLook::Tone::grey);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return cancel;
}

void DeliveryLook::choiceCard(QPushButton* card, const QIcon& icon, const QString& lines)
{
    card->setIcon(icon);
    card->setIconSize(QSize(28, 28));
    // QPushButton takes an ampersand as a shortcut marker, so the text is passed through
    // LiteralText first.
    card->setText(LiteralText::of(lines));
    card->setMinimumHeight(56);
    const OdooTheme::Colors& theme = UsersLook::colors();
    // The colours are written into the style sheet as they are at this moment; after a change of
    // theme the card keeps them until this is called again.
    card->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                       " text-align: left; padding: 6px 12px; font-weight: 600; }"
                       "QPushButton:hover { border-color: %4; }")
            .arg(UsersLook::css(theme.card), UsersLook::css(theme.text), UsersLook::css(theme.divider),
                 UsersLook::css(theme.primary)));
}

// Turns a colour into the text that a style sheet expects, after fitting it with UsersLook::tone.
QString DeliveryLook::accent(const QColor& color) { return UsersLook::css(UsersLook::tone(color)); }

// Builds a page with a large icon over one line of text, and a second line if asked for.
QWidget* DeliveryLook::emptyState(const QString& icon, const QString& text, QWidget* parent, bool withHint)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(MaterialIcons::label(page, icon, 64, UsersLook::kGrey), 0, Qt::AlignHCenter);
    QLabel* line = PlainLabel::make(
        text, page, QStringLiteral("color: %1; font-size: 16px;").arg(UsersLook::css(UsersLook::kGrey)));
    line->setObjectName(QStringLiteral("emptyText"));
    column->addWidget(line, 0, Qt::AlignHCenter);
    if (withHint) {
        // The hint starts without text; the caller finds the label by its object name and fills it
        // in.
        QLabel* hint = PlainLabel::make(
            QString(), page, QStringLiteral("color: %1; font-size: 13px;").arg(UsersLook::css(UsersLook::kGrey)));
        hint->setObjectName(QStringLiteral("emptyHint"));
        column->addWidget(hint, 0, Qt::AlignHCenter);
    }
    // With one part of stretch above and two below, the content sits above the middle: 300 spare
    // pixels split into 100 and 200.
    column->addStretch(2);
    return page;
}

// Builds a scrolling page and hands its inner layout back through list, for the caller to put
// entries in. The widgets empty and below become part of the page; below may be null, empty may
// not.
QWidget* DeliveryLook::listPage(QWidget* empty, QVBoxLayout*& list, QWidget* below, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = ListPages::scrollArea(page);
    auto* inner = new QWidget;
    list = new QVBoxLayout(inner);
    list->setContentsMargins(12, 8, 12, 12);
    list->setSpacing(8);
    list->addWidget(empty);
    if (below) list->addWidget(below, 0, Qt::AlignHCenter);
    // Keeps the entries at the top. New ones must be inserted before this stretch, which is item 2
    // when below is given and item 1 when not; a plain addWidget would land after it.
    list->addStretch(1);
    // Set only now because QScrollArea wants the layout in place before it receives the widget,
    // which it then owns.
    scroll->setWidget(inner);
    column->addWidget(scroll);
    return page;
}
