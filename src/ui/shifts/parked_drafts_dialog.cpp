/*
 * Asks what to do with the parked orders of a shift and reports the answer through callbacks
 * instead of a return value. The static entry answers at once when there is nothing to ask;
 * otherwise it opens the dialog and returns while it is still showing. Carry and delete record a
 * choice and accept, cancel leaves the choice empty, and the handler of the finished signal turns
 * that into one of the two callbacks.
 */
#include "ui/shifts/parked_drafts_dialog.h"

#include "core/checkout/pos_order.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/shifts/close_notice_frame.h"
#include "ui/users/users_look.h"
#include "ui/widgets/leading_alignment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
using L = AppLocalizations;
}

ParkedDraftsDialog::ParkedDraftsDialog(const std::vector<PosOrder>& parked, const CurrencyFormat& currency,
                                       QWidget* parent)
    : QDialog(parent)
{
    setMinimumWidth(440);
    const AppLocalizations* texts = &AppLocalizations::in(parent);
    const int count = static_cast<int>(parked.size());
    QVBoxLayout* column =
        CloseNoticeFrame::build(*this, QStringLiteral("parkedDraftsDialog"), QStringLiteral("shopping_cart"),
                                QColor(0xEF, 0x6C, 0x00), L::in(parent).parkedOrdersTitle());
    message_ = CloseNoticeFrame::line(*this, texts->parkedOrdersMessage(count));
    message_->setObjectName(QStringLiteral("parkedMessage"));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("parkedOrders"));
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    for (const PosOrder& order : parked) {
        const int lines = static_cast<int>(order.lines.size());
        const QString total = currency.format(order.amountTotal);
        list_->addItem(texts->parkedOrdersLine(order.name, lines, total));
    }
    const int rows = std::min(count, 5);
    // The height is that of at most five rows, and a longer list scrolls. Every row is taken to be
    // as high as the first: with rows of 20 pixels and a frame of 1, eight orders give 20 * 5 + 2
    // * 1 + 4 = 106. This needs at least one row, which ask() ensures.
    list_->setFixedHeight(list_->sizeHintForRow(0) * rows + 2 * list_->frameWidth() + 4);

    cancel_ = new QPushButton(L::in(parent).cancel(), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    UsersLook::tintTextButton(cancel_, UsersLook::Tone::grey);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    delete_ = new QPushButton(L::in(parent).parkedOrdersDelete(), this);
    delete_->setObjectName(QStringLiteral("deleteParkedButton"));
    UsersLook::fill(delete_, UsersLook::Tone::red);
    connect(delete_, &QPushButton::clicked, this, [this] { choose(ParkedDrafts::discard); });
    carry_ = new QPushButton(L::in(parent).parkedOrdersCarry(), this);
    carry_->setObjectName(QStringLiteral("carryParkedButton"));
    UsersLook::fill(carry_, UsersLook::Tone::blue);
    // With the default mark here and the focus set below, Enter carries the orders over and does
    // not delete them.
    carry_->setDefault(true);
    connect(carry_, &QPushButton::clicked, this, [this] { choose(ParkedDrafts::carry); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(delete_);
    buttons->addWidget(carry_);
    column->addWidget(message_);
    column->addWidget(list_);
    column->addSpacing(8);
    column->addLayout(buttons);
    LeadingAlignment::apply(this);
    carry_->setFocus();
}

void ParkedDraftsDialog::choose(ParkedDrafts choice)
{
    // Stored before accept(), which emits finished; the handler in ask() reads the choice at that
    // moment.
    choice_ = choice;
    accept();
}

ParkedDraftsDialog* ParkedDraftsDialog::ask(QWidget* parent, const std::vector<PosOrder>& parked,
                                            const CurrencyFormat& currency, std::function<void(ParkedDrafts)> chosen,
                                            std::function<void()> left)
{
    if (parked.empty()) {
        // Runs before ask() returns, so the caller must be ready for the answer by the time it
        // makes the call.
        chosen(ParkedDrafts::keep);
        return nullptr;
    }
    auto* dialog = new ParkedDraftsDialog(parked, currency, parent);
    // The dialog deletes itself after closing, so the pointer given back must not be kept beyond
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The parent is the context of the connection, so it must not be null, and neither callback
    // runs once it is gone.
    QObject::connect(dialog, &QDialog::finished, parent,
                     [dialog, chosen = std::move(chosen), left = std::move(left)](int) {
                         if (const auto choice = dialog->choice()) {
                             chosen(*choice);
                         } else {
                             left();
                         }
                     });
    dialog->open();
    return dialog;
}
