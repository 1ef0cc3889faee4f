/*
 * Shows the stored network printers as cards and lets the user add, edit, test and delete them.
 * loadPrinters copies the service's list into printers_, and showPrinters builds the cards from
 * that copy. An accepted form or a confirmed deletion goes back through loadPrinters instead of
 * patching a card, so what is shown comes from the service. Connection tests run on the print
 * queue's pool and leave the list alone; their answer ends in a snack bar and testEnded.
 */
#include "ui/settings/network_printers_screen.h"

#include "core/common/async_run.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "ui/settings/network_printer_dialog.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using W = SettingsWidgets;

// A round badge with a printer in it.
QLabel* printerBadge(QWidget* parent, bool active)
{
    // Green marks an active printer and grey an inactive one, the same pair that the status text
    // on the card uses.
    const QColor color = active ? W::kGreen : W::kGrey;
    auto* badge = new QLabel(parent);
    badge->setObjectName(QStringLiteral("printerBadge"));
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(MaterialIcons::pixmap(QStringLiteral("print"), 24, color, parent->devicePixelRatioF()));
    // The ground is the icon's own colour at alpha 40 of 255, about 16 percent. The radius of 22
    // is half of the 44 pixel side, which makes the square label a circle.
    QColor ground = color;
    ground.setAlpha(40);
    badge->setStyleSheet(
        QStringLiteral("QLabel#printerBadge { background: rgba(%1, %2, %3, %4); border-radius: 22px; }")
            .arg(ground.red())
            .arg(ground.green())
            .arg(ground.blue())
            .arg(ground.alpha()));
    return badge;
}

}  // namespace

// The order matters: retranslate writes into widgets that build creates, and loadPrinters switches
// the pages that build adds. The first load happens inside the constructor, so its loaded signal
// goes out before a caller can connect to it.
NetworkPrintersScreen::NetworkPrintersScreen(NetworkPrinterService& printers, PrintQueue& queue, QWidget* parent)
    : QWidget(parent),
      service_(printers),
      queue_(queue)
{
    setObjectName(QStringLiteral("networkPrintersScreen"));
    build();
    retranslate();
    loadPrinters();
}

void NetworkPrintersScreen::build()
{
    new_ = new QPushButton(this);
    new_->setObjectName(QStringLiteral("newPrinterButton"));
    new_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    new_->setText(AppLocalizations::in(this).newButton());
    connect(new_, &QPushButton::clicked, this, [this] { showPrinterDialog(); });
    refresh_ = ListPages::refreshButton(this, W::kGrey);
    connect(refresh_, &QToolButton::clicked, this, &NetworkPrintersScreen::loadPrinters);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 4);
    bar->addWidget(new_);
    bar->addStretch(1);
    bar->addWidget(refresh_);

    // The order in which pages are added is a contract: index 0 is the loading page, 1 the empty
    // page and 2 the column of cards. loadPrinters and showPrinters select 0 and 2 by number, so a
    // page put in between would break them.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(W::kBlue, pages_));

    empty_ = ListPages::emptyPage(pages_, QStringLiteral("noNetworkPrinters"), QStringLiteral("print"), W::kGrey);
    pages_->addWidget(empty_.page);
    pages_->addWidget(ListPages::cardColumn(pages_, QMargins(16, 8, 16, 16), 8, list_));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(bar);
    outer->addWidget(pages_, 1);
}

void NetworkPrintersScreen::retranslate()
{
    const AppLocalizations* shared = &AppLocalizations::in(this);
    const W::Texts texts = shared;
    refresh_->setToolTip(texts->refresh());
    empty_.title->setText(texts->noNetworkPrintersConfigured());
    empty_.hint->setText(texts->addAPrinterToStartPrintingToKitchen());
    // The cards carry translated texts fixed when they were built, so they are built again from
    // printers_ without asking the service. During a load this is skipped, since the load ends in
    // showPrinters anyway.
    if (!loading_) showPrinters();
}

void NetworkPrintersScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

NetworkPrinterDialog* NetworkPrintersScreen::printerDialog() const { return dialog_; }

ConfirmationDialog* NetworkPrintersScreen::deleteDialog() const { return deleteDialog_; }

// Gives the page only while it is the one on view, so null also tells the caller that cards or the
// loading page are showing.
QWidget* NetworkPrintersScreen::emptyState() const
{
    return pages_->currentWidget() == empty_.page ? empty_.page : nullptr;
}

// Used for the first load, the refresh button, an accepted form and a deletion. The service is
// read directly on the calling thread, and loaded is emitted once the new cards or the empty page
// are in place.
void NetworkPrintersScreen::loadPrinters()
{
    loading_ = true;
    pages_->setCurrentIndex(0);
    printers_ = service_.getAllPrinters();
    loading_ = false;
    showPrinters();
    Q_EMIT loaded();
}

void NetworkPrintersScreen::showPrinters()
{
    QList<QFrame*> fresh;
    for (const NetworkPrinter& printer : printers_) fresh << card(printer);
    // The swap comes before the test for an empty list, so that it also runs with no new cards, as
    // after the last printer was deleted.
    ListPages::replaceCards(list_, cards_, fresh);
    if (printers_.empty()) {
        pages_->setCurrentWidget(empty_.page);
        return;
    }
    // Applied after each rebuild, because the labels in the cards are new ones that have not been
    // aligned yet.
    LeadingAlignment::apply(list_->parentWidget());
    pages_->setCurrentIndex(2);
}

// The card is made without a parent; showPrinters passes it on to be placed in the list. It is a
// snapshot of one printer, so a change in the data shows only after a rebuild.
QFrame* NetworkPrintersScreen::card(const NetworkPrinter& printer)
{
    const AppLocalizations* shared = &AppLocalizations::in(this);
    const W::Texts texts = shared;
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("printerCard"));
    card->setProperty("surface", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(printerBadge(card, printer.isActive), 0, Qt::AlignTop);

    // Despite its underscore, texts_ is a local layout and no member; texts without it holds the
    // translated strings.
    auto* texts_ = new QVBoxLayout;
    texts_->setSpacing(2);
    QLabel* name = W::heading(card, printer.name, 15);
    name->setObjectName(QStringLiteral("printerName"));
    texts_->addWidget(name);
    // Addresses read left to right in both languages.
    QLabel* address = W::label(card,
                               QStringLiteral("IP: \u2066") + printer.ipAddress + QStringLiteral(":") +
                                   QString::number(printer.port) + QStringLiteral("\u2069"),
                               "secondary");
    address->setObjectName(QStringLiteral("printerAddress"));
    texts_->addWidget(address);
    // U+2066 opens a left-to-right isolate and U+2069 closes it. They keep a piece such as "80mm"
    // in that order inside an Arabic sentence; the address line above uses the same pair around
    // host and port.
    texts_->addWidget(W::label(card,
                               texts->printerPaper(QStringLiteral("\u2066") + QString::number(printer.paperWidth) +
                                                   QStringLiteral("mm\u2069")),
                               "secondary"));
    // Both tests are needed, since the form stores a blank description as an empty string and not
    // as a missing one.
    if (printer.description && !printer.description->isEmpty()) {
        QLabel* description = W::label(card, *printer.description, "small");
        QFont small = description->font();
        // Scales the label's own size, so 10 points become 9.
        small.setPointSizeF(small.pointSizeF() * 0.9);
        description->setFont(small);
        texts_->addWidget(description);
    }
    row->addLayout(texts_, 1);

    QLabel* status = W::label(card, printer.isActive ? texts->active() : texts->paymentMethodsInactive());
    status->setObjectName(QStringLiteral("printerStatus"));
    // The status stays on one line, and the text column, which has the stretch, takes up the
    // remaining width.
    status->setWordWrap(false);
    status->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }")
                              .arg((printer.isActive ? W::kGreen : W::kGrey).name()));
    row->addWidget(status, 0, Qt::AlignTop);

    auto* more = new QToolButton(card);
    more->setObjectName(QStringLiteral("printerMenuButton"));
    more->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), 20, W::kGrey));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    // Hides the small arrow that a tool button draws once it has a menu.
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // The menu is a child of the button because setMenu does not take ownership; this way it goes
    // when the card is replaced.
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("printerMenu"));
    QAction* edit =
        menu->addAction(MaterialIcons::icon(QStringLiteral("edit"), 18, W::kBlue), texts->paymentMethodsEdit());
    edit->setObjectName(QStringLiteral("editAction"));
    // The three actions capture the printer by value. The reference passed in points into
    // printers_, which the next load overwrites.
    connect(edit, &QAction::triggered, this, [this, printer] { editPrinter(printer); });
    QAction* test =
        menu->addAction(MaterialIcons::icon(QStringLiteral("wifi_tethering"), 18, W::kTeal), texts->testConnection());
    test->setObjectName(QStringLiteral("testConnectionAction"));
    connect(test, &QAction::triggered, this, [this, printer] { testConnection(printer); });
    QAction* remove =
        menu->addAction(MaterialIcons::icon(QStringLiteral("delete"), 18, W::kRed), texts->productTemplatesDelete());
    remove->setObjectName(QStringLiteral("deleteAction"));
    connect(remove, &QAction::triggered, this, [this, printer] { deletePrinter(printer); });
    more->setMenu(menu);
    row->addWidget(more, 0, Qt::AlignTop);
    return card;
}

// Does nothing while a form is already up. With a printer the form edits it; with an empty
// optional it adds a new one.
void NetworkPrintersScreen::showPrinterDialog(const std::optional<NetworkPrinter>& printer)
{
    if (dialog_) return;
    auto* dialog = new NetworkPrinterDialog(service_, queue_, printer, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    // The form accepts only after its write succeeded, so cancelling it causes no reload.
    connect(dialog, &QDialog::accepted, this, &NetworkPrintersScreen::loadPrinters);
    dialog->open();
}

// Tests the address and port the card was built with. Both are copied into the job because it may
// run after this call has returned, and the service is captured by reference so that the job does
// not touch the page from another thread.
void NetworkPrintersScreen::testConnection(const NetworkPrinter& printer)
{
    NetworkPrinterService& printers = service_;
    // Waits on the printer: on the print queue, answered only while the page is shown.
    AsyncRun::onPool(
        queue_.pool(), this,
        [&printers, address = printer.ipAddress, port = printer.port] {
            return printers.testPrinterConnection(address, port);
        },
        [this](const PrintResult& result) {
            const AppLocalizations* shared = &AppLocalizations::in(this);
            const W::Texts texts = shared;
            SnackBar::showColored(this, result.ok ? texts->connectionSuccessful() : texts->connectionFailed(),
                                  result.ok ? W::kGreen : W::kRed);
            Q_EMIT testEnded(result.ok);
        });
}

// A printer without an id cannot be named to the service, so the request is ignored, as it is
// while another confirmation is open.
void NetworkPrintersScreen::deletePrinter(const NetworkPrinter& printer)
{
    if (deleteDialog_ || !printer.id) return;
    const AppLocalizations* shared = &AppLocalizations::in(this);
    const W::Texts texts = shared;
    auto* dialog = new ConfirmationDialog(this, texts->deletePrinter(), texts->deletePrinterConfirmation(printer.name),
                                          texts->cancel(), texts->productTemplatesDelete(), true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    deleteDialog_ = dialog;
    // Only the id is copied into the handler, since the answer comes after this method has
    // returned and the printer reference may be gone by then.
    connect(dialog, &QDialog::accepted, this, [this, id = *printer.id] {
        const AppLocalizations* now = &AppLocalizations::in(this);
        // The service's return value is not looked at: only an exception counts as a failure, and
        // it leaves the list as it was.
        try {
            (void)service_.deletePrinter(id);
        } catch (const std::exception& e) {
            SnackBar::showColored(this, PosError::messageOf(e), W::kRed);
            return;
        }
        // The list is read again first, so the message appears over a page that no longer depends
        // on the old copy.
        loadPrinters();
        SnackBar::showMessage(this, now->printerDeleted());
    });
    dialog->open();
}
