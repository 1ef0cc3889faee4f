/*
 * Edits the local printing settings in memory and draws them as a column of cards. Stored values
 * are read into state_, every card is built from state_, and each control passes its edit through
 * change(), which alters state_ and has showState() build the cards again. Nothing is written
 * until saveSettings(), which splits the state between the printer service's row and the settings
 * service. Listing printers and the sample print run as jobs on the print queue's pool, and their
 * callbacks refresh the screen and emit a signal on success and on failure. A load has to succeed
 * before Save or the test print will do anything.
 */
#include "ui/settings/local_printer_settings_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/printing/print_result.h"
#include "core/printing/sale_receipt.h"
#include "core/settings/settings_service.h"
#include "ui/settings/settings_section.h"
#include "ui/settings/settings_widgets.h"
#include "ui/shell/navigator.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using W = SettingsWidgets;
using State = LocalPrinterSettingsScreen::State;

// Reads a switch strictly: a missing key, a null, or a number such as 1 counts as off; only a JSON
// true turns it on.
bool storedSwitch(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_boolean() && it->get<bool>();
}

std::optional<long long> storedWhole(const Json& row, const char* key)
{
    const auto it = row.find(key);
    if (it == row.end() || !it->is_number()) return std::nullopt;
    return it->is_number_integer() ? it->get<long long>() : static_cast<long long>(it->get<double>());
}

// Compares the language alone, so Arabic of any country counts as Arabic.
bool arabicLocale(const QWidget* widget)
{
    const AppLocalizations* texts = &AppLocalizations::in(widget);
    return texts->locale().language() == QLocale::Arabic;
}

// A title with its grey subtitle under it.
QVBoxLayout* titled(QWidget* parent, const QString& title, const QString& subtitle)
{
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(W::label(parent, title));
    texts->addWidget(W::label(parent, subtitle, "secondary"));
    return texts;
}

// A switch line: title and subtitle, the switch at the end.
QCheckBox* switchLine(QVBoxLayout* body, QWidget* parent, const char* name, const QString& title,
                      const QString& subtitle, bool on)
{
    auto* row = new QHBoxLayout;
    row->addLayout(titled(parent, title, subtitle), 1);
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The value is set before the caller connects to toggled. Building a card therefore never
    // reports an edit, which would otherwise call change() and rebuild the cards from inside their
    // own construction.
    box->setChecked(on);
    box->setAccessibleName(title);
    row->addWidget(box);
    body->addLayout(row);
    return box;
}

// A radio choice: the button with its title, the subtitle under it.
QRadioButton* choiceLine(QVBoxLayout* body, QWidget* parent, QButtonGroup* group, const QString& title,
                         QLabel* subtitle, bool chosen)
{
    auto* radio = new QRadioButton(title, parent);
    // As in switchLine, the initial choice is made before the caller connects, so drawing the
    // stored choice is not taken for a new one.
    radio->setChecked(chosen);
    group->addButton(radio);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(radio);
    // The indent sets the subtitle in from the radio button's edge; having it on both sides makes
    // it work in left-to-right and right-to-left layouts alike.
    subtitle->setContentsMargins(26, 0, 26, 0);
    column->addWidget(subtitle);
    body->addLayout(column);
    return radio;
}

// The style sheet names QLabel and takes the colour as #rrggbb, so any transparency in the colour
// is dropped.
QLabel* coloured(QWidget* parent, const QString& text, const QColor& color)
{
    QLabel* label = W::label(parent, text);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(color.name()));
    return label;
}

// The empty state of a printer list: a greyed icon and its lines.
void emptyList(QVBoxLayout* body, QWidget* parent, const QList<QLabel*>& lines)
{
    auto* icon = W::icon(parent, QStringLiteral("print_disabled"), 40, W::kGrey);
    body->addWidget(icon, 0, Qt::AlignHCenter);
    for (QLabel* line : lines) {
        line->setAlignment(Qt::AlignCenter);
        body->addWidget(line);
    }
}

// "Arabic (English)": the sample shows both scripts at once.
QString bothLanguages(QString (AppLocalizations::*text)() const)
{
    // The pointer to a text method is called on both the Arabic and the English texts, so the
    // result does not depend on the interface's language.
    return (AppLocalizations::arabic().*text)() + QStringLiteral(" (") + (AppLocalizations::english().*text)() +
           QLatin1Char(')');
}

SaleReceipt sampleReceipt()
{
    SaleReceipt receipt;
    receipt.cashierName = bothLanguages(&AppLocalizations::sampleReceiptCashier);
    receipt.items = {Json{{"name", bothLanguages(&AppLocalizations::sampleReceiptCheeseBurger)},
                          {"quantity", 2},
                          {"price", 10.0},
                          {"subtotal", 20.0}},
                     Json{{"name", bothLanguages(&AppLocalizations::sampleReceiptPepsi)},
                          {"quantity", 1},
                          {"price", 15.5},
                          {"subtotal", 15.5}}};
    receipt.orderDate = Clock::now();
    receipt.orderNumber = QStringLiteral("TEST-AR-001");
    receipt.customerAddress = QStringLiteral("Cairo, Egypt");
    receipt.change = 4.5;
    receipt.amountPaid = 40;
    receipt.subtotal = 35.5;
    receipt.taxAmount = 0;
    receipt.total = 35.5;
    receipt.customerName = bothLanguages(&AppLocalizations::sampleReceiptCustomer);
    receipt.customerPhone = QStringLiteral("01012345678");
    receipt.paymentLabel = bothLanguages(&AppLocalizations::sampleReceiptCash);
    return receipt;
}

}  // namespace

// Builds the state from three sources: the stored row, the receipt direction and the printer type.
// Bad or missing entries fall back one by one instead of failing the load, so an empty row gives
// printing off, 80 wide paper, one copy and no printer chosen.
State State::fromStored(const Json& row, bool receiptRtl, const QString& printerType)
{
    State state;
    state.enabled = storedSwitch(row, "enabled");
    state.autoPrint = storedSwitch(row, "auto_print");
    state.paperWidth = static_cast<int>(storedWhole(row, "paper_width").value_or(80));
    state.copies = static_cast<int>(storedWhole(row, "copies").value_or(1));
    // A null or non-text name leaves printerName unset, which is how row() writes "no printer
    // chosen".
    const auto name = row.find("printer_name");
    if (name != row.end() && name->is_string()) state.printerName = QString::fromStdString(name->get<std::string>());
    state.useNetworkPrinter = storedSwitch(row, "use_network_printer");
    if (const auto id = storedWhole(row, "network_printer_id")) state.networkPrinterId = static_cast<int>(*id);
    state.receiptRtl = receiptRtl;
    // Only the exact text "receipt" turns this on; any other type reads as off. saveSettings()
    // writes "receipt" or "standard" to match.
    state.reportsAsReceipts = printerType == QLatin1String("receipt");
    return state;
}

// The counterpart of fromStored(): the keys must stay the same in both. An unset printer name or
// id becomes null and reads back as unset. receiptRtl and reportsAsReceipts are not in the row,
// because saveSettings() stores them through the settings service.
Json State::row() const
{
    Json row = Json::object();
    row["enabled"] = enabled;
    row["auto_print"] = autoPrint;
    row["paper_width"] = paperWidth;
    row["copies"] = copies;
    row["printer_name"] = printerName ? Json(printerName->toStdString()) : Json(nullptr);
    row["use_network_printer"] = useNetworkPrinter;
    row["network_printer_id"] = networkPrinterId ? Json(*networkPrinterId) : Json(nullptr);
    return row;
}

// The order matters: retranslate() sets texts on the buttons and fills the layout that
// buildFrame() creates. loadSettings() finishes before the constructor returns, while the printer
// lists come later through the pool. The four services are held by reference and must outlive the
// screen.
LocalPrinterSettingsScreen::LocalPrinterSettingsScreen(LocalPrinterService& printers,
                                                       NetworkPrinterService& networkPrinters,
                                                       SettingsService& settings, PrintQueue& queue, QWidget* parent)
    : QWidget(parent),
      printers_(printers),
      networkPrinters_(networkPrinters),
      settings_(settings),
      queue_(queue)
{
    setObjectName(QStringLiteral("localPrinterSettingsScreen"));
    buildFrame();
    retranslate();
    // The cards take their colours when they are built, as infoCard() does with its background, so
    // a change of theme needs them built again.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, this, [this] { showState(); });
    loadSettings();
    loadPrinters();
}

// Creates the parts that live as long as the screen: the button bar and the two pages. The cards
// are not made here, since showState() replaces them at each change.
void LocalPrinterSettingsScreen::buildFrame()
{
    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("saveSettingsButton"));
    save_->setIcon(MaterialIcons::icon(QStringLiteral("save"), 18, Qt::white));
    // The result is dropped because saveSettings() shows its own message; testPrint() is the
    // caller that needs it.
    connect(save_, &QPushButton::clicked, this, [this] { (void)saveSettings(); });
    testPrint_ = new QPushButton(this);
    testPrint_->setObjectName(QStringLiteral("testPrintButton"));
    testPrint_->setIcon(MaterialIcons::icon(QStringLiteral("print"), 18, Qt::white));
    connect(testPrint_, &QPushButton::clicked, this, &LocalPrinterSettingsScreen::testPrint);
    refresh_ = ListPages::refreshButton(this, W::kGrey);
    // Reading the settings again replaces the whole state, so edits that were not saved are lost
    // when the read succeeds. If it fails, they stay.
    connect(refresh_, &QToolButton::clicked, this, [this] {
        loadSettings();
        loadPrinters();
    });
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 4);
    bar->setSpacing(8);
    bar->addWidget(save_);
    bar->addWidget(testPrint_);
    bar->addStretch(1);
    bar->addWidget(refresh_);

    pages_ = new QStackedWidget(this);
    // The order of the pages is fixed: showState() picks index 0 for the loading page and index 1
    // for the cards.
    pages_->addWidget(ListPages::loading(W::kBlue, pages_));
    auto* scroll = ListPages::scrollArea(pages_);
    content_ = new QWidget;
    cards_ = new QVBoxLayout(content_);
    cards_->setContentsMargins(16, 8, 16, 16);
    cards_->setSpacing(16);
    scroll->setWidget(content_);
    pages_->addWidget(scroll);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(bar);
    outer->addWidget(pages_, 1);
}

// Only the bar's texts are set here. The cards get theirs while being built, so showState() is
// what translates them.
void LocalPrinterSettingsScreen::retranslate()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    save_->setText(texts->saveSettings());
    testPrint_->setText(texts->testPrint());
    refresh_->setToolTip(texts->refresh());
    showState();
}

void LocalPrinterSettingsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// The one way for a control to edit the state. The edit touches memory only, and the rebuild then
// brings dependent parts into line, such as the cards that appear when printing is switched on or
// the A4 note for width 210.
void LocalPrinterSettingsScreen::change(const std::function<void(State&)>& edit)
{
    edit(state_);
    showState();
}

// Rebuilds everything that depends on the state, so it can be called after any change without
// knowing what changed. With printing off, only the first card and the info card are shown; with
// it on, four more come between them, one of which is either the network or the system printer
// list.
void LocalPrinterSettingsScreen::showState()
{
    save_->setEnabled(read_ && !loading_);
    // The test print has one condition more than Save: the edited state must have printing
    // switched on, even if that has not been saved yet.
    testPrint_->setEnabled(read_ && !loading_ && state_.enabled);
    pages_->setCurrentIndex(loading_ ? 0 : 1);
    // The old cards must go first, or each call would add another full set below them.
    W::clearLayout(cards_);
    cards_->addWidget(localPrinterCard());
    if (state_.enabled) {
        cards_->addWidget(layoutCard());
        cards_->addWidget(printerTypeCard());
        cards_->addWidget(state_.useNetworkPrinter ? networkPrintersCard() : systemPrintersCard());
        cards_->addWidget(paperCard());
    }
    cards_->addWidget(infoCard());
    cards_->addStretch(1);
    // Runs last, once the new cards are in place, because widgets made by this rebuild have not
    // been through it before.
    LeadingAlignment::apply(content_);
}

QWidget* LocalPrinterSettingsScreen::localPrinterCard()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    auto* card = new SettingsSection(QStringLiteral("print"), W::kBlue, content_);
    card->setTitle(texts->localPrinter());
    QCheckBox* enabled = switchLine(card->body(), card, "enableLocalPrintingSwitch", texts->enableLocalPrinting(),
                                    texts->printReceiptsToConnectedPrinter(), state_.enabled);
    connect(enabled, &QCheckBox::toggled, this, [this](bool on) { change([on](State& s) { s.enabled = on; }); });
    if (state_.enabled) {
        card->body()->addWidget(W::divider(card));
        QCheckBox* autoPrint = switchLine(card->body(), card, "autoPrintSwitch", texts->autoPrintReceipts(),
                                          texts->automaticallyPrintAfterPayment(), state_.autoPrint);
        connect(autoPrint, &QCheckBox::toggled, this,
                [this](bool on) { change([on](State& s) { s.autoPrint = on; }); });
    }
    return card;
}

// Both switches here are kept outside the printer row: saveSettings() hands them to the settings
// service one by one.
QWidget* LocalPrinterSettingsScreen::layoutCard()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    auto* card = new SettingsSection(QStringLiteral("format_textdirection_r_to_l"), W::kPurple, content_);
    card->setTitle(texts->formatAndLayout());
    QCheckBox* rtl = switchLine(card->body(), card, "receiptRtlSwitch", texts->forceArabicRtlLayout(),
                                texts->forceReceiptArabicRtlSubtitle(), state_.receiptRtl);
    connect(rtl, &QCheckBox::toggled, this, [this](bool on) { change([on](State& s) { s.receiptRtl = on; }); });
    QCheckBox* reports = switchLine(card->body(), card, "reportsAsReceiptsSwitch", texts->printReportsAsReceipts(),
                                    texts->printReportsAsReceiptsSubtitle(), state_.reportsAsReceipts);
    connect(reports, &QCheckBox::toggled, this,
            [this](bool on) { change([on](State& s) { s.reportsAsReceipts = on; }); });
    return card;
}

QWidget* LocalPrinterSettingsScreen::printerTypeCard()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    auto* card = new SettingsSection(QStringLiteral("settings_input_component"), W::kTeal, content_);
    card->setTitle(texts->printerType());
    auto* group = new QButtonGroup(card);
    QRadioButton* system = choiceLine(card->body(), card, group, texts->systemPrinter(),
                                      W::label(card, texts->usePrinterConfiguredInSystemSettings(), "secondary"),
                                      !state_.useNetworkPrinter);
    system->setObjectName(QStringLiteral("systemPrinterChoice"));
    QRadioButton* network =
        choiceLine(card->body(), card, group, texts->networkPrinterESCPOS(),
                   W::label(card, texts->useNetworkPrinterViaIPAddress(), "secondary"), state_.useNetworkPrinter);
    network->setObjectName(QStringLiteral("networkPrinterChoice"));
    // One connection is enough. The group is exclusive, so choosing the system printer switches
    // this button off and the handler gets false; connecting both buttons would apply each choice
    // twice.
    connect(network, &QRadioButton::toggled, this,
            [this](bool on) { change([on](State& s) { s.useNetworkPrinter = on; }); });
    return card;
}

QWidget* LocalPrinterSettingsScreen::systemPrintersCard()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    auto* card = new SettingsSection(QStringLiteral("print"), W::kBlue, content_);
    card->setObjectName(QStringLiteral("systemPrintersCard"));
    card->setTitle(texts->systemPrinters());
    if (systemPrinters_.empty()) {
        emptyList(card->body(), card,
                  {coloured(card, texts->noSystemPrintersFound(), W::kGrey),
                   coloured(card, texts->tryUsingNetworkPrinterOptionInstead(), W::kOrange)});
        return card;
    }
    auto* group = new QButtonGroup(card);
    for (const SystemPrinter& printer : systemPrinters_) {
        QLabel* subtitle = printer.isDefault ? coloured(card, texts->defaultPrinter(), W::kGreen)
                                             : coloured(card, texts->available(), W::kGrey);
        // printerName is optional, so with no stored name no button is checked. The same holds
        // when the stored printer is not in the current list; the state keeps its name until
        // another is picked.
        QRadioButton* radio =
            choiceLine(card->body(), card, group, printer.name, subtitle, state_.printerName == printer.name);
        radio->setObjectName(QStringLiteral("systemPrinter:") + printer.name);
        // Picking a printer toggles two buttons, the new one on and the old one off; only the one
        // going on may write its name. The name is captured by value because loadPrinters() can
        // replace the list that printer refers to.
        connect(radio, &QRadioButton::toggled, this, [this, name = printer.name](bool on) {
            if (on) change([name](State& s) { s.printerName = name; });
        });
    }
    return card;
}

QWidget* LocalPrinterSettingsScreen::networkPrintersCard()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    auto* card = new SettingsSection(QStringLiteral("wifi"), W::kBlue, content_);
    card->setObjectName(QStringLiteral("networkPrintersCard"));
    card->setTitle(texts->menuNetworkPrinters());
    if (activeNetworkPrinters_.empty()) {
        emptyList(card->body(), card, {coloured(card, texts->noNetworkPrintersConfigured(), W::kGrey)});
        auto* add = new QPushButton(texts->addNetworkPrinter(), card);
        add->setObjectName(QStringLiteral("addNetworkPrinterButton"));
        // The button goes back one page in the navigator rather than opening a form, and does
        // nothing when the screen is not inside a navigator.
        connect(add, &QPushButton::clicked, this, [this] {
            if (Navigator* navigator = Navigator::of(this)) navigator->pop();
        });
        card->body()->addWidget(add, 0, Qt::AlignHCenter);
        return card;
    }
    auto* group = new QButtonGroup(card);
    for (const NetworkPrinter& printer : activeNetworkPrinters_) {
        // Addresses and widths read left to right in both languages.
        QLabel* subtitle = coloured(card,
                                    QStringLiteral("\u2066") + printer.ipAddress + QStringLiteral(":") +
                                        QString::number(printer.port) + QStringLiteral(" • ") +
                                        QString::number(printer.paperWidth) + QStringLiteral("mm\u2069"),
                                    W::kGrey);
        // The check on printer.id is needed because two empty optionals compare equal: without it,
        // a printer with no id would appear chosen whenever no network printer is stored.
        QRadioButton* radio = choiceLine(card->body(), card, group, printer.name, subtitle,
                                         printer.id && state_.networkPrinterId == printer.id);
        // A printer without an id gets 0 in its object name; this affects the name only, not the
        // id stored by the handler below.
        radio->setObjectName(QStringLiteral("networkPrinter:") + QString::number(printer.id.value_or(0)));
        connect(radio, &QRadioButton::toggled, this, [this, id = printer.id](bool on) {
            if (on) change([id](State& s) { s.networkPrinterId = id; });
        });
    }
    return card;
}

QWidget* LocalPrinterSettingsScreen::paperCard()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const bool arabic = arabicLocale(this);
    auto* card = new SettingsSection(QStringLiteral("straighten"), W::kOrange, content_);
    card->setTitle(texts->paperSettings());

    auto* widthRow = new QHBoxLayout;
    widthRow->addLayout(titled(card, texts->paperWidth(), texts->selectReceiptPaperWidth()), 1);
    auto* width = new QComboBox(card);
    width->setObjectName(QStringLiteral("paperWidthChoice"));
    width->addItem(QStringLiteral("58mm"), 58);
    width->addItem(QStringLiteral("80mm"), 80);
    width->addItem(L::inArabic(arabic).printerSettingsA4FullPage(), 210);
    // A stored width other than 58, 80 or 210 is not found, which gives index -1 and an empty box.
    // The state keeps that width until the user picks one.
    width->setCurrentIndex(width->findData(state_.paperWidth));
    // activated is sent for the user's choice only, unlike currentIndexChanged, so setting the
    // index in code does not count as an edit. The width is read from the item's data, not from
    // its text, which for A4 depends on the language.
    connect(width, &QComboBox::activated, this, [this, width](int index) {
        const int chosen = width->itemData(index).toInt();
        change([chosen](State& s) { s.paperWidth = chosen; });
    });
    widthRow->addWidget(width);
    card->body()->addLayout(widthRow);
    if (state_.paperWidth == 210) {
        QLabel* note = W::label(card, L::inArabic(arabic).printerSettingsReceiptsPrintOnAFullA4(), "secondary");
        note->setObjectName(QStringLiteral("a4Note"));
        card->body()->addWidget(note);
    }
    card->body()->addWidget(W::divider(card));

    auto* copiesRow = new QHBoxLayout;
    copiesRow->addLayout(titled(card, texts->numberOfCopies(), texts->copiesToPrintPerReceipt()), 1);
    auto* minus = new QToolButton(card);
    minus->setObjectName(QStringLiteral("copiesMinus"));
    minus->setIcon(MaterialIcons::icon(QStringLiteral("remove"), 18, W::kBlue));
    // The limits are kept by the buttons alone: minus is off at kMinCopies and plus is off at
    // kMaxCopies, so the handlers need no check. Each click moves the count by one and rebuilds
    // the card, which works out both buttons again.
    minus->setEnabled(state_.copies > kMinCopies);
    connect(minus, &QToolButton::clicked, this, [this] { change([](State& s) { s.copies -= 1; }); });
    auto* count = W::heading(card, QString::number(state_.copies), 16);
    count->setObjectName(QStringLiteral("copiesCount"));
    count->setWordWrap(false);
    auto* plus = new QToolButton(card);
    plus->setObjectName(QStringLiteral("copiesPlus"));
    plus->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, W::kBlue));
    plus->setEnabled(state_.copies < kMaxCopies);
    connect(plus, &QToolButton::clicked, this, [this] { change([](State& s) { s.copies += 1; }); });
    copiesRow->addWidget(minus);
    copiesRow->addWidget(count);
    copiesRow->addWidget(plus);
    card->body()->addLayout(copiesRow);
    return card;
}

QWidget* LocalPrinterSettingsScreen::infoCard()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const bool dark = ThemeNotifier::instance().mode() == ThemeMode::dark;
    auto* card = new QFrame(content_);
    card->setObjectName(QStringLiteral("localPrinterInfoCard"));
    // The rule names this one frame by its object name. QLabel is itself a QFrame, so a plain
    // QFrame rule would also give the labels inside the card this background and rounding.
    card->setStyleSheet(QStringLiteral("QFrame#localPrinterInfoCard { background: %1; border-radius: 12px; }")
                            .arg(dark ? QStringLiteral("#0D2A45") : QStringLiteral("#E3F2FD")));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(W::icon(card, QStringLiteral("info"), 22, W::kBlue), 0, Qt::AlignTop);
    auto* texts_ = new QVBoxLayout;
    texts_->setSpacing(4);
    QLabel* title = W::label(card, texts->localPrinterInfo());
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts_->addWidget(title);
    texts_->addWidget(W::label(card, texts->localPrinterInfoMessage()));
    row->addLayout(texts_, 1);
    return card;
}

// Reads on the calling thread and ends with settingsLoaded whether it worked or not. loading_ has
// to be cleared before the last showState() on both paths, or the screen would stay on the loading
// page with its buttons off.
void LocalPrinterSettingsScreen::loadSettings()
{
    loading_ = true;
    showState();
    try {
        // All three values are read before state_ is touched. If the last read throws, the state
        // is still entirely the old one and not a mix of old and new.
        const Json row = printers_.readLocalPrinterSettings();
        const bool rtl = settings_.getReceiptRtl();
        const QString type = settings_.getPrinterType();
        state_ = State::fromStored(row, rtl, type);
        read_ = true;
    } catch (const std::exception& e) {
        // The state keeps what it held, and Save stays off until a read works.
        read_ = false;
        loading_ = false;
        showState();
        const AppLocalizations* shared = &AppLocalizations::in(this);
        SnackBar::showColored(this, shared->errorLoadingSettings(PosError::messageOf(e)), W::kRed);
        Q_EMIT settingsLoaded();
        return;
    }
    loading_ = false;
    showState();
    Q_EMIT settingsLoaded();
}

// Fetches both lists in one job, so they are replaced together; if either call throws, the lists
// from the last good load stay. printersLoaded is emitted in both cases. loading_ is not used
// here, so the settings can be edited while the job runs.
void LocalPrinterSettingsScreen::loadPrinters()
{
    struct Lists {
        std::vector<SystemPrinter> system;
        std::vector<NetworkPrinter> network;
    };
    // The job captures the services and not the screen, so the work on the pool touches none of
    // the screen's members. The lists are assigned in the callback.
    LocalPrinterService& printers = printers_;
    NetworkPrinterService& networkPrinters = networkPrinters_;
    // Listing the system's printers waits on CUPS: on the print queue.
    AsyncRun::onPool(
        queue_.pool(), this,
        [&printers, &networkPrinters] {
            return Lists{printers.getAvailablePrinters(), networkPrinters.getActivePrinters()};
        },
        [this](Lists lists) {
            systemPrinters_ = std::move(lists.system);
            activeNetworkPrinters_ = std::move(lists.network);
            showState();
            Q_EMIT printersLoaded();
        },
        [this](const QString& message) {
            Log::error(QStringLiteral("Error loading printers: ") + message);
            Q_EMIT printersLoaded();
        });
}

// Returns true only when all three writes went through. A throw skips the writes after it and is
// shown as a message. saved is emitted after a failed attempt too, so a listener can't take it as
// proof of success; with no settings read, the method returns at once with neither signal nor
// message.
bool LocalPrinterSettingsScreen::saveSettings()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    // Without a successful read the state may hold only defaults, and writing them would replace
    // the stored settings.
    if (!read_) return false;
    try {
        printers_.saveLocalPrinterSettings(state_.row());
        settings_.setReceiptRtl(state_.receiptRtl);
        settings_.setPrinterType(state_.reportsAsReceipts ? QStringLiteral("receipt") : QStringLiteral("standard"));
    } catch (const std::exception& e) {
        SnackBar::showColored(this, texts->errorSavingSettings(PosError::messageOf(e)), W::kRed);
        Q_EMIT saved();
        return false;
    }
    SnackBar::showColored(this, texts->settingsSavedSuccessfully(), W::kGreen);
    Q_EMIT saved();
    return true;
}

// Saves first and stops if that fails. The job is given only the sample receipt, so edits that are
// still unsaved would have no way to reach it.
void LocalPrinterSettingsScreen::testPrint()
{
    if (!saveSettings()) return;
    // Keeps a second click from queueing another sample straight away. Both callbacks call
    // showState(), which sets the button again by its usual conditions.
    testPrint_->setEnabled(false);
    LocalPrinterService& printers = printers_;
    // The sample prints in the interface's language, as every document does.
    SaleReceipt sample = sampleReceipt();
    // The language is read here, before the job starts, because it comes from the widget; the job
    // then works on its own copy of the sample.
    sample.language = arabicLocale(this) ? QStringLiteral("ar") : QStringLiteral("en");
    AsyncRun::onPool(
        queue_.pool(), this, [&printers, sample] { return printers.printReceiptDirect(sample); },
        [this](const PrintResult& result) {
            const AppLocalizations* texts = &AppLocalizations::in(this);
            showState();
            // A print can fail in two ways: the service returns a result that is not ok, handled
            // here with a general message, or the job ends in an error, whose text the second
            // callback shows. testPrintEnded follows in either case.
            if (result.ok) {
                SnackBar::showColored(this, texts->testPrintSuccessful(), W::kGreen);
            } else {
                SnackBar::showColored(this, texts->testPrintFailed(), W::kRed);
            }
            Q_EMIT testPrintEnded();
        },
        [this](const QString& message) {
            const AppLocalizations* shared = &AppLocalizations::in(this);
            showState();
            SnackBar::showColored(this, shared->error() + QStringLiteral(": ") + message, W::kRed);
            Q_EMIT testPrintEnded();
        });
}
