/*
 * Offers the address and the line quantities of an order for editing without touching the order
 * itself. The constructor copies the values into fields, one quantity field per order line, and
 * Save merely accepts. The caller then reads address and qtyTexts, and has to check and apply
 * them, since nothing is parsed here.
 */
#include "ui/delivery/delivery_edit_dialog.h"

#include "core/delivery/delivery_order_rules.h"
#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/leading_alignment.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

// The order is only read during construction and no reference to it is kept.
DeliveryEditDialog::DeliveryEditDialog(const PosOrder& order, QWidget* parent)
    : QDialog(parent),
      address_(new QPlainTextEdit(this)),
      save_(new QPushButton(this))
{
    DeliveryLook::setUpDialog(this, QStringLiteral("deliveryEditDialog"), 520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(DeliveryLook::title(this, L::in(parent).editOrder()));
    column->addWidget(DeliveryLook::label(
        L::in(parent).orderLabel() + QStringLiteral(": ") + BidiText::leftToRightIn(parent, order.name), this,
        QStringLiteral("font-weight: bold;")));
    column->addWidget(UsersLook::fieldLabel(L::in(parent).deliveryAddress(), this));
    address_->setObjectName(QStringLiteral("addressField"));
    // An order without an address starts with an empty field, so afterwards the text alone does
    // not tell a missing address from an empty one.
    address_->setPlainText(order.deliveryAddress.value_or(QString()));
    address_->setTabChangesFocus(true);
    address_->setFixedHeight(QFontMetrics(address_->font()).lineSpacing() * 2 + 16);
    column->addWidget(address_);
    column->addWidget(
        DeliveryLook::label(L::in(parent).items(), this, QStringLiteral("font-weight: bold; margin-top: 8px;")));

    // Created without a parent because the scroll area takes ownership in setWidget below.
    auto* lines = new QWidget;
    auto* grid = new QGridLayout(lines);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString qtyLabel = L::in(parent).qtyLabel();
    grid->addWidget(UsersLook::fieldLabel(qtyLabel, lines), 0, 1);
    for (std::size_t i = 0; i < order.lines.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        grid->addWidget(DeliveryLook::label(order.lines[i].productName, lines), row, 0);
        auto* field = new QLineEdit(DeliveryOrderRules::quantityText(order.lines[i].qty), lines);
        // The quantity fields share this one name, so they are told apart by their place in qty_.
        field->setObjectName(QStringLiteral("qtyField"));
        field->setPlaceholderText(qtyLabel);
        field->setToolTip(qtyLabel);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        field->setFixedWidth(110);
        grid->addWidget(field, row, 1);
        // Appended in the order of the lines; qtyTexts relies on that to match each text to its
        // line.
        qty_.push_back(field);
    }
    // The product name takes the spare width, while the quantity fields keep their fixed one.
    grid->setColumnStretch(0, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setProperty("plain", true);
    // Lets the grid follow the width of the scroll area; otherwise it would stay at its own size
    // and the stretch of column 0 would have no effect.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(lines);
    // An order with many lines scrolls within this height instead of pushing the buttons off the
    // screen.
    scroll->setMaximumHeight(280);
    column->addWidget(scroll, 1);

    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setText(L::in(parent).paymentMethodFormSave());
    save_->setDefault(true);
    UsersLook::fill(save_, UsersLook::Tone::blue);
    // Accepts whatever the fields hold, even an empty or non-numeric quantity.
    connect(save_, &QPushButton::clicked, this, &QDialog::accept);
    column->addLayout(DeliveryLook::buttonRow(DeliveryLook::cancelButton(this), save_));
    LeadingAlignment::apply(this);
}

QString DeliveryEditDialog::address() const { return address_->toPlainText(); }

// The text at index i belongs to order line i and is given exactly as typed.
std::vector<QString> DeliveryEditDialog::qtyTexts() const
{
    std::vector<QString> texts;
    for (const QLineEdit* field : qty_) texts.push_back(field->text());
    return texts;
}
