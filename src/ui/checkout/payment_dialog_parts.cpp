/*
 * Three widgets of the checkout dialog: the grid of method tiles, the split card and the printer
 * row. Each builds its fixed frame in the constructor and is then refreshed from outside with data
 * passed in. Presses leave through callbacks, so no payment state is changed here. The tiles and
 * the split lines are thrown away and built anew on each redraw, while the printer row keeps its
 * label and fills it from an Info that is read on a worker and applied on the UI thread.
 */
#include "ui/checkout/payment_dialog_parts.h"

#include "core/checkout/checkout_payment.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/network_printer_service.h"
#include "core/settings/currency_format.h"
#include "ui/checkout/checkout_look.h"
#include "ui/checkout/payment_icons.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

PaymentMethodTiles::PaymentMethodTiles(std::function<void(int index)> chosen, std::function<void()> leave,
                                       QWidget* parent)
    : QWidget(parent),
      chosen_(std::move(chosen)),
      grid_(new QGridLayout),
      none_(CheckoutLook::text(this, AppLocalizations::in(parent).noActivePaymentMethods(), 14)),
      open_(new QPushButton(AppLocalizations::in(parent).openPaymentMethods(), this))
{
    using namespace LayoutBuilder;
    grid_->setSpacing(12);
    none_->setObjectName(QStringLiteral("noPaymentMethods"));
    none_->setAlignment(Qt::AlignCenter);
    none_->setWordWrap(true);
    none_->setMinimumHeight(60);
    none_->setStyleSheet(QStringLiteral("border: 1px dashed #B0BEC5; border-radius: 8px; color: #757575;"));
    none_->hide();
    open_->setObjectName(QStringLiteral("openPaymentMethodsButton"));
    open_->setAutoDefault(false);
    open_->hide();
    // The callback is copied before leave() runs, so that what follows reads a local and not a
    // member of a dialog that is closing. The order matters: the dialog closes first, then the
    // methods screen opens.
    connect(open_, &QPushButton::clicked, this, [this, leave = std::move(leave)] {
        const std::function<void()> open = help_;
        leave();
        if (open) open();
    });
    Column{grid_, none_, Aligned{open_, Qt::AlignHCenter}}.spacing(10).noMargins().attachTo(this);
}

void PaymentMethodTiles::setHelp(const QString& text, std::function<void()> open, bool offered)
{
    // The member is set first because the visibility below tests help_; the parameter has been
    // moved from by then. An empty text leaves the label's words as they are, and without a
    // callback the button stays hidden even when offered is true.
    help_ = std::move(open);
    if (!text.isEmpty()) none_->setText(text);
    open_->setVisible(offered && help_);
}

void PaymentMethodTiles::redraw(const CheckoutPayment& payment, bool hasCustomer)
{
    // A redraw can be reached from a tile's own click through chosen_, so the old tiles are
    // deleted later, once control is back in the event loop. Clearing the vector at once keeps
    // tiles() from handing out buttons that are about to go.
    for (QPushButton* tile : tiles_) tile->deleteLater();
    tiles_.clear();
    const auto& methods = payment.methods();
    none_->setVisible(methods.empty());
    open_->setVisible(methods.empty() && help_);
    constexpr int kColumns = 3;
    for (std::size_t i = 0; i < methods.size(); ++i) {
        const PaymentMethod& method = methods[i];
        // The chosen method is matched by id, and with none chosen no tile is marked. A click
        // toggles a checkable button by itself, so it is the next redraw that brings the marks
        // back in line with the payment.
        const bool selected = payment.selectedMethod() && payment.selectedMethod()->id == method.id;
        auto* tile = new QPushButton(this);
        tile->setObjectName(QStringLiteral("methodTile"));
        tile->setAutoDefault(false);
        tile->setCheckable(true);
        tile->setChecked(selected);
        // The taller minimum leaves room for the customer note under the name.
        tile->setMinimumSize(150, method.requiresCustomer ? 96 : 80);
        // A tint of the accent over the card, so that the name reads in either theme.
        tile->setStyleSheet(
            QStringLiteral("QPushButton { border: %1px solid %2; border-radius: 8px; background: %3; }")
                .arg(selected ? 3 : 1)
                .arg(selected ? CheckoutLook::kBlue.name() : QStringLiteral("#B0BEC5"),
                     selected ? QStringLiteral("rgba(25, 118, 210, 0.18)") : QStringLiteral("palette(base)")));
        auto* inside = new QVBoxLayout(tile);
        inside->setContentsMargins(10, 8, 10, 8);
        inside->setSpacing(4);
        auto* top = new QHBoxLayout;
        top->addStretch(1);
        top->addWidget(CheckoutLook::icon(tile, paymentIconName(method.type), 28,
                                          selected ? CheckoutLook::kBlue : CheckoutLook::kGrey));
        top->addStretch(1);
        if (selected) top->addWidget(CheckoutLook::icon(tile, QStringLiteral("check_circle"), 18, CheckoutLook::kBlue));
        inside->addLayout(top);
        auto* name = CheckoutLook::text(tile, method.name, 14, selected);
        name->setObjectName(QStringLiteral("methodName"));
        name->setAlignment(Qt::AlignCenter);
        inside->addWidget(name);
        if (method.requiresCustomer) {
            auto* status = new QHBoxLayout;
            status->addStretch(1);
            const QColor color = hasCustomer ? CheckoutLook::kGreen : CheckoutLook::kOrange;
            status->addWidget(CheckoutLook::icon(
                tile, hasCustomer ? QStringLiteral("check_circle") : QStringLiteral("warning"), 14, color));
            const AppLocalizations& texts = AppLocalizations::in(this);
            auto* note =
                CheckoutLook::text(tile, hasCustomer ? texts.customerRequired() : texts.customerNotSelected(), 11);
            note->setObjectName(QStringLiteral("customerNote"));
            CheckoutLook::setColor(note, color);
            status->addWidget(note);
            status->addStretch(1);
            inside->addLayout(status);
        }
        // Mouse presses pass through the labels to the button, so the whole tile is one target.
        // This has to come after the last label is added, since findChildren finds only those that
        // exist by now.
        for (QLabel* label : tile->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The index is captured by value and is a position in payment.methods() as of this redraw;
        // if that list changes, the tiles must be redrawn before it is used again.
        connect(tile, &QPushButton::clicked, this, [this, i] { chosen_(static_cast<int>(i)); });
        // Row and column come from the position: with three columns, index 4 lands in row 1,
        // column 1, counted from zero.
        grid_->addWidget(tile, static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns);
        // A child created under a parent that is already visible starts hidden, hence the explicit
        // show().
        tile->show();
        tiles_.push_back(tile);
    }
    LeadingAlignment::apply(this);
}

// card_ is initialised first because the button and the hint are created as its children, so the
// order of the members matters. currency_ is kept as a reference: the formatter must outlive the
// card. The button has no text or icon until the first redraw.
PaymentSplitCard::PaymentSplitCard(const CurrencyFormat& currency, std::function<void()> open, QWidget* parent)
    : QWidget(parent),
      currency_(currency),
      card_(CheckoutLook::card(this, QStringLiteral("splitCard"))),
      button_(new QPushButton(card_)),
      hint_(CheckoutLook::text(card_, AppLocalizations::in(parent).paymentSplitHint(), 13)),
      lines_(new QVBoxLayout)
{
    using namespace LayoutBuilder;
    auto* icon = CheckoutLook::icon(card_, QStringLiteral("call_split"), 22, CheckoutLook::kBlue);
    auto* title = CheckoutLook::text(card_, AppLocalizations::in(parent).paymentSplit(), 15, true);
    button_->setObjectName(QStringLiteral("splitButton"));
    CheckoutLook::secondary(button_);
    connect(button_, &QPushButton::clicked, this, std::move(open));
    hint_->setObjectName(QStringLiteral("splitHint"));
    CheckoutLook::setColor(hint_, CheckoutLook::kGrey);
    hint_->setWordWrap(true);
    Column{Row{icon, Stretched{title, 1}, button_}, hint_, lines_}.margins(16, 12, 16, 12).attachTo(card_);
    Column{card_}.noMargins().attachTo(this);
}

void PaymentSplitCard::redraw(const std::vector<PaymentLine>& lines)
{
    const AppLocalizations& texts = AppLocalizations::in(this);
    if (lines.empty()) {
        button_->setText(texts.paymentSplit());
        button_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, CheckoutLook::kBlue));
    } else {
        button_->setText(texts.paymentEditSplit(static_cast<qint64>(lines.size())));
        button_->setIcon(MaterialIcons::icon(QStringLiteral("edit"), 18, CheckoutLook::kBlue));
    }
    hint_->setVisible(lines.empty());
    // takeAt hands over the layout item but not its widget, which remains a child of card_; both
    // must be released, or old lines would stay on the card. The divider goes the same way, and
    // the loop ends when takeAt returns null.
    while (QLayoutItem* item = lines_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    // Leaving only after the clearing lets a removed split take its old lines off the card.
    if (lines.empty()) return;
    auto* divider = CheckoutLook::divider(card_);
    lines_->addWidget(divider);
    divider->show();
    for (const auto& line : lines) {
        auto* row = new QWidget(card_);
        row->setObjectName(QStringLiteral("splitLine"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 2, 0, 2);
        rowLayout->addWidget(CheckoutLook::icon(row, QStringLiteral("check_circle"), 18, CheckoutLook::kGreen));
        rowLayout->addWidget(CheckoutLook::text(row, line.paymentMethodName, 14), 1);
        rowLayout->addWidget(CheckoutLook::text(row, currency_.format(line.amount), 14, true));
        lines_->addWidget(row);
        row->show();
    }
    LeadingAlignment::apply(card_);
}

PaymentPrinterRow::PaymentPrinterRow(QWidget* parent) : QWidget(parent), bar_(CheckoutLook::text(this, {}, 13))
{
    using namespace LayoutBuilder;
    bar_->setObjectName(QStringLiteral("printerBar"));
    Row{
        CheckoutLook::icon(this, QStringLiteral("print"), 18, CheckoutLook::kGrey),
        Stretched{bar_, 1},
        CheckoutLook::icon(this, QStringLiteral("check_circle"), 18, CheckoutLook::kGreen),
    }
        .margins(20, 4, 20, 4)
        .attachTo(this);
    // Starts hidden, in line with a default Info, whose enabled is false; setInfo decides from
    // then on.
    hide();
}

// The worker fills an Info of its own and never touches the widget; the last callback applies it.
// Both services are captured as pointers, so they must live until the returned future has ended.
QFuture<void> PaymentPrinterRow::load(LocalPrinterService& printer, NetworkPrinterService& network,
                                      std::function<void()> done)
{
    return AsyncRun::run(
        this,
        [printer = &printer, network = &network]() -> Info {
            Info info;
            try {
                const Json settings = printer->getLocalPrinterSettings();
                // A missing key or a value that is not a JSON boolean counts as off, so the number
                // 1 or the text "true" does not switch anything on.
                const auto on = [&settings](const char* key) {
                    const auto it = settings.find(key);
                    return it != settings.end() && it->is_boolean() && it->get<bool>();
                };
                info.enabled = on("enabled");
                info.network = on("use_network_printer");
                info.hasPrinters = !network->getAllPrinters().empty();
                const auto id = settings.find("network_printer_id");
                // The printer is looked up only when network printing is on and the id is an
                // integer; otherwise it stays empty and the row names the system's printer.
                if (info.network && id != settings.end() && id->is_number_integer()) {
                    info.printer = network->getPrinterById(id->get<int>());
                }
            } catch (const std::exception& e) {
                // What was read before the failure is kept: if getPrinterById throws, enabled,
                // network and hasPrinters still hold their values and only the printer is missing.
                info.error = PosError::messageOf(e);
            }
            return info;
        },
        [this, done = std::move(done)](const Info& info) {
            // A failed read is logged and then treated like any other: the row is set and done
            // still runs, so whoever waits for the load is told in both cases.
            if (info.error) Log::fail(QStringLiteral("Error loading printer info: ") + *info.error);
            setInfo(info);
            done();
        });
}

void PaymentPrinterRow::setInfo(Info info)
{
    info_ = std::move(info);
    // Means that a read has ended, not that it succeeded; info().error tells the two apart.
    loaded_ = true;
    setVisible(info_.enabled);
    const AppLocalizations& texts = AppLocalizations::in(this);
    // Both are needed: network printing may be on while no printer was found, and then the
    // system's printer is named.
    if (info_.network && info_.printer) {
        bar_->setText(texts.paymentReceiptPrinterNetwork(info_.printer->name, info_.printer->ipAddress));
    } else {
        bar_->setText(texts.paymentReceiptPrinterSystem());
    }
}
