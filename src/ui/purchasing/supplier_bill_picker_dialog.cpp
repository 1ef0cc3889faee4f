/*
 * Lists the given bills as wide buttons in a scrolling column and remembers the one clicked. The
 * constructor builds everything once; a click stores a copy of its bill in picked_ and accepts the
 * dialog, while Cancel rejects it and leaves picked_ empty. The caller therefore reads picked()
 * after acceptance.
 */
#include "ui/purchasing/supplier_bill_picker_dialog.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

}  // namespace

SupplierBillPickerDialog::SupplierBillPickerDialog(std::vector<PurchaseOrder> bills, const CurrencyFormat& currency,
                                                   QWidget* parent)
    : QDialog(parent),
      bills_(std::move(bills))
{
    setObjectName(QStringLiteral("billPickerDialog"));
    setWindowTitle(L::in(this).selectInvoiceToReturn());
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    column->addWidget(heading);
    auto* scroll = ListPages::scrollArea(this);
    scroll->setFixedHeight(300);
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(4);
    // With no bills the loop below adds nothing, so the message stands alone and Cancel is the
    // button left to close the dialog.
    if (bills_.empty()) {
        auto* none = DocumentLook::text(content, L::in(this).noReturnableInvoicesFound(), "secondary");
        none->setObjectName(QStringLiteral("noReturnableBills"));
        none->setAlignment(Qt::AlignCenter);
        list->addWidget(none, 1);
    }
    for (std::size_t i = 0; i < bills_.size(); ++i) {
        const PurchaseOrder& bill = bills_[i];
        auto* entry = new QPushButton(content);
        entry->setObjectName(QStringLiteral("billEntry"));
        entry->setFlat(true);
        // A push button takes its size hint from its own text and icon and not from a layout
        // inside it, so without this height the entry would be too low for its two rows of text.
        entry->setMinimumHeight(52);
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(8, 4, 8, 4);
        row->addWidget(MaterialIcons::label(entry, QStringLiteral("receipt"), 22, DocumentLook::kBlue));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = DocumentLook::text(entry, BidiText::leftToRightIn(this, bill.name));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        texts->addWidget(name);
        const auto count = static_cast<qint64>(bill.lines.size());
        texts->addWidget(DocumentLook::text(entry,
                                            BidiText::leftToRightIn(this, Time::localDay(bill.orderDate.date())) +
                                                QStringLiteral(" • ") + L::in(this).itemsLabel(count),
                                            "secondary"));
        row->addLayout(texts, 1);
        auto* total = DocumentLook::text(entry, BidiText::leftToRightIn(this, currency.format(bill.amountTotal)));
        total->setStyleSheet(QStringLiteral("font-weight: 700;"));
        row->addWidget(total);
        // Lets hovering and clicks on the labels reach the button beneath. It has to follow the
        // creation of the labels, as findChildren sees just those that exist by then.
        for (QLabel* label : entry->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The index stays valid because bills_ does not change after the constructor. The bill is
        // stored before accept(), whose accepted signal makes the caller read it.
        connect(entry, &QPushButton::clicked, this, [this, i] {
            picked_ = bills_[i];
            accept();
        });
        list->addWidget(entry);
        // Entries keep the order of the bills, so entry 2 belongs to bills_[2].
        entries_ << entry;
    }
    list->addStretch(1);
    // The scroll area takes ownership of the content, which was made without a parent.
    scroll->setWidget(content);
    column->addWidget(scroll);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(L::in(this).cancel(), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel_);
    column->addLayout(buttons);
}
