/*
 * Builds the modal list of delivery men and records how it was answered. A tap on an entry goes
 * through choose(), which stores a copy of the man, while the add button sets a flag; both then
 * accept the dialog. The caller must therefore read addRequested() and chosen() after acceptance
 * to tell the two apart, and a rejected dialog leaves both as they started.
 */
#include "ui/delivery/delivery_man_chooser_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

}  // namespace

// The list is moved into men_, so the body reads men_ and not the parameter.
DeliveryManChooserDialog::DeliveryManChooserDialog(std::vector<DeliveryMan> men, std::optional<std::size_t> batchCount,
                                                   QWidget* parent)
    : QDialog(parent),
      men_(std::move(men)),
      add_(new QPushButton(this))
{
    DeliveryLook::setUpDialog(this, QStringLiteral("deliveryManChooserDialog"), 420);
    QString title = L::in(parent).assignDeliveryMan();
    // The count is English only: kept left to right inside an Arabic title.
    if (batchCount)
        title += QLatin1Char(' ') + BidiText::leftToRightIn(parent, QStringLiteral("(") + QString::number(*batchCount) +
                                                                        QStringLiteral(" orders)"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(DeliveryLook::title(this, title));

    auto* list = new QWidget;
    auto* entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < men_.size(); ++i) {
        const DeliveryMan& man = men_[i];
        auto* entry = new QPushButton(list);
        entry->setObjectName(QStringLiteral("deliveryManEntry"));
        // The motorcycle mark shows also when the number is empty.
        DeliveryLook::choiceCard(
            entry, MaterialIcons::icon(QStringLiteral("delivery_dining"), 28, UsersLook::tone(UsersLook::kBlue)),
            man.name + QLatin1Char('\n') + QStringLiteral("🏍️ ") +
                BidiText::leftToRightIn(parent, man.motorcycleNumber));
        // The index is captured by value and stays right because men_ is not changed after
        // construction.
        connect(entry, &QPushButton::clicked, this, [this, i] { choose(i); });
        entries->addWidget(entry);
        entries_.push_back(entry);
    }
    entries->addStretch(1);
    QScrollArea* scroll = ListPages::scrollArea(this);
    scroll->setWidget(list);
    // 64 pixels an entry plus 8, capped at 360: three men ask for 200, five for 328, and six (392)
    // get 360 and can be scrolled.
    scroll->setMinimumHeight(std::min<int>(static_cast<int>(men_.size()) * 64 + 8, 360));
    column->addWidget(scroll, 1);

    add_->setObjectName(QStringLiteral("addDeliveryManButton"));
    add_->setText(L::in(parent).addDeliveryMan());
    add_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, UsersLook::tone(UsersLook::kBlue)));
    UsersLook::tintTextButton(add_, UsersLook::Tone::blue);
    connect(add_, &QPushButton::clicked, this, [this] {
        // Set before accept(), which emits accepted() at once, so that a slot on that signal
        // already sees it.
        addRequested_ = true;
        accept();
    });
    column->addSpacing(8);
    auto* buttons = DeliveryLook::buttonRow(DeliveryLook::cancelButton(this), add_);
    column->addLayout(buttons);
    LeadingAlignment::apply(this);
}

void DeliveryManChooserDialog::choose(std::size_t index)
{
    // An index past the end is ignored and the dialog stays open.
    if (index >= men_.size()) return;
    chosen_ = men_[index];
    accept();
}
