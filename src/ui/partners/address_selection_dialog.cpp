/*
 * Shows a list of addresses as tappable rows and remembers the position of the one tapped. The
 * constructor does nearly all the work: it builds either a notice for an empty list or one row per
 * address, with the marked state worked out from the ids. A tap stores the index in chosen_ and
 * accepts, after which chosenIndex() and chosen() give the answer. The indexes stay valid because
 * addresses_ is not changed after construction.
 */
#include "ui/partners/address_selection_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/partners/clickable_row.h"
#include "ui/partners/dialog_header.h"
#include "ui/partners/partner_look.h"
#include "ui/widgets/leading_alignment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

AddressSelectionDialog::AddressSelectionDialog(std::vector<PartnerAddress> addresses,
                                               std::optional<PartnerAddress> selected, QWidget* parent)
    : QDialog(parent),
      addresses_(std::move(addresses)),
      selected_(std::move(selected))
{
    setObjectName(QStringLiteral("addressSelectionDialog"));
    setModal(true);
    setWindowTitle(AppLocalizations::in(this).addressSelectTitle());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    outer->setSpacing(12);
    auto* header = new DialogHeader(windowTitle(), QStringLiteral("location_on"), this);
    closeButton_ = header->closeButton();
    outer->addWidget(header);

    // Without addresses rows_ and marked_ stay empty and empty_ is set; in the other case empty_
    // stays null. No row exists to accept the dialog, so it can only end without a choice.
    if (addresses_.empty()) {
        auto* box = new QWidget(this);
        auto* column = new QVBoxLayout(box);
        column->setSpacing(8);
        column->addStretch(1);
        auto* icon = PartnerLook::iconLabel(QStringLiteral("location_off"), 48, PartnerLook::grey(), box);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        empty_ = new QLabel(AppLocalizations::in(this).addressNoneAvailable(), box);
        empty_->setObjectName(QStringLiteral("emptyLabel"));
        empty_->setProperty("role", QStringLiteral("secondary"));
        empty_->setAlignment(Qt::AlignCenter);
        column->addWidget(empty_);
        column->addStretch(1);
        outer->addWidget(box, 1);
        return;
    }

    // A missing selected address counts as an absent id; two absent ids are equal.
    const bool selectedHasId = selected_ && selected_->id;
    // The 0 is a filler and is not compared, since selectedHasId is tested first.
    const long long selectedId = selectedHasId ? *selected_->id : 0;
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (std::size_t i = 0; i < addresses_.size(); ++i) {
        if (i > 0) {
            auto* divider = new QFrame(list);
            divider->setProperty("surface", QStringLiteral("divider"));
            rows->addWidget(divider);
        }
        const auto& id = addresses_[i].id;
        // With selected id 7 and rows of ids 7, none and 9, only the first is marked. With nothing
        // selected, only the second is. Several addresses without an id would all be marked then.
        const bool marked = id ? selectedHasId && *id == selectedId : !selectedHasId;
        ClickableRow* row = buildRow(addresses_[i], marked);
        rows->addWidget(row);
        // rows_ and marked_ grow together, so one index means the same address in both and in
        // addresses_.
        rows_.push_back(row);
        marked_.push_back(marked);
        // The index is captured by value and identifies the address even when it has no id. It is
        // stored before accept() so that slots run by accept() can already read the choice.
        connect(row, &ClickableRow::clicked, this, [this, i] {
            chosen_ = i;
            accept();
        });
    }
    rows->addStretch(1);
    QScrollArea* scroll = PartnerLook::scrollArea(list, this, true);
    outer->addWidget(scroll, 1);
}

// The row is made without a parent and gets one when the caller adds it to the list's layout. The
// check mark is appended after whatever PartnerLook::addressRow() put into the line.
ClickableRow* AddressSelectionDialog::buildRow(const PartnerAddress& address, bool marked)
{
    auto* row = new ClickableRow;
    row->setObjectName(QStringLiteral("addressRow"));
    QHBoxLayout* line = PartnerLook::addressRow(address, row);
    line->setContentsMargins(8, 10, 8, 10);
    if (marked) {
        auto* check = PartnerLook::iconLabel(QStringLiteral("check"), 22, PartnerLook::blue(), row);
        check->setObjectName(QStringLiteral("checkMark"));
        line->addWidget(check, 0, Qt::AlignVCenter);
    }
    return row;
}

void AddressSelectionDialog::showEvent(QShowEvent* event)
{
    DialogHeader::fitToWindow(this, 0.9, 500, 1.0, 500);
    LeadingAlignment::apply(this);
    QDialog::showEvent(event);
}

// Returns a copy, so the result outlives the dialog.
std::optional<PartnerAddress> AddressSelectionDialog::chosen() const
{
    if (!chosen_) return std::nullopt;
    return addresses_[*chosen_];
}

// An index past the end, or any index for an empty list, gives false.
bool AddressSelectionDialog::isMarked(std::size_t index) const { return index < marked_.size() && marked_[index]; }
