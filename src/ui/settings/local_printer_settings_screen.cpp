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

bool arabicLocale(const QWidget* widget)
{
    const auto texts = AppLocalizations::of(widget);
    return texts && texts->locale().language() == QLocale::Arabic;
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
    radio->setChecked(chosen);
    group->addButton(radio);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(radio);
    subtitle->setContentsMargins(26, 0, 26, 0);
    column->addWidget(subtitle);
    body->addLayout(column);
    return radio;
}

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

SaleReceipt sampleReceipt()
{
    SaleReceipt receipt;
    receipt.cashierName = QStringLiteral("كاشير (Cashier)");
    receipt.items = {Json{{"name", "برجر جبن (Cheese Burger)"}, {"quantity", 2}, {"price", 10.0}, {"subtotal", 20.0}},
                     Json{{"name", "بيبسي (Pepsi)"}, {"quantity", 1}, {"price", 15.5}, {"subtotal", 15.5}}};
    receipt.orderDate = Clock::now();
    receipt.orderNumber = QStringLiteral("TEST-AR-001");
    receipt.customerAddress = QStringLiteral("Cairo, Egypt");
    receipt.change = 4.5;
    receipt.amountPaid = 40;
    receipt.subtotal = 35.5;
    receipt.taxAmount = 0;
    receipt.total = 35.5;
    receipt.customerName = QStringLiteral("عميل تجريبي (Test Customer)");
    receipt.customerPhone = QStringLiteral("01012345678");
    receipt.paymentLabel = QStringLiteral("نقد (Cash)");
    return receipt;
}

}  // namespace

State State::fromStored(const Json& row, bool receiptRtl, const QString& printerType)
{
    State state;
    state.enabled = storedSwitch(row, "enabled");
    state.autoPrint = storedSwitch(row, "auto_print");
    state.paperWidth = static_cast<int>(storedWhole(row, "paper_width").value_or(80));
    state.copies = static_cast<int>(storedWhole(row, "copies").value_or(1));
    const auto name = row.find("printer_name");
    if (name != row.end() && name->is_string()) state.printerName = QString::fromStdString(name->get<std::string>());
    state.useNetworkPrinter = storedSwitch(row, "use_network_printer");
    if (const auto id = storedWhole(row, "network_printer_id")) state.networkPrinterId = static_cast<int>(*id);
    state.receiptRtl = receiptRtl;
    state.reportsAsReceipts = printerType == QLatin1String("receipt");
    return state;
}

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
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, this, [this] { showState(); });
    loadSettings();
    loadPrinters();
}

void LocalPrinterSettingsScreen::buildFrame()
{
    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("saveSettingsButton"));
    save_->setIcon(MaterialIcons::icon(QStringLiteral("save"), 18, Qt::white));
    connect(save_, &QPushButton::clicked, this, [this] { (void)saveSettings(); });
    testPrint_ = new QPushButton(this);
    testPrint_->setObjectName(QStringLiteral("testPrintButton"));
    testPrint_->setIcon(MaterialIcons::icon(QStringLiteral("print"), 18, Qt::white));
    connect(testPrint_, &QPushButton::clicked, this, &LocalPrinterSettingsScreen::testPrint);
    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, W::kGrey));
    refresh_->setAutoRaise(true);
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

void LocalPrinterSettingsScreen::retranslate()
{
    const auto shared = AppLocalizations::of(this);
    const W::Texts texts = shared.get();
    save_->setText(W::text(texts, &L::saveSettings, "Save Settings"));
    testPrint_->setText(W::text(texts, &L::testPrint, "Test Print"));
    refresh_->setToolTip(W::text(texts, &L::refresh, "Refresh"));
    showState();
}

void LocalPrinterSettingsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void LocalPrinterSettingsScreen::change(const std::function<void(State&)>& edit)
{
    edit(state_);
    showState();
}

void LocalPrinterSettingsScreen::showState()
{
    save_->setEnabled(read_ && !loading_);
    testPrint_->setEnabled(read_ && !loading_ && state_.enabled);
    pages_->setCurrentIndex(loading_ ? 0 : 1);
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
    LeadingAlignment::apply(content_);
}

QWidget* LocalPrinterSettingsScreen::localPrinterCard()
{
    const auto shared = AppLocalizations::of(this);
    const W::Texts texts = shared.get();
    auto* card = new SettingsSection(QStringLiteral("print"), W::kBlue, content_);
    card->setTitle(W::text(texts, &L::localPrinter, "Local Printer"));
    QCheckBox* enabled = switchLine(
        card->body(), card, "enableLocalPrintingSwitch",
        W::text(texts, &L::enableLocalPrinting, "Enable Local Printing"),
        W::text(texts, &L::printReceiptsToConnectedPrinter, "Print receipts to connected printer"), state_.enabled);
    connect(enabled, &QCheckBox::toggled, this, [this](bool on) { change([on](State& s) { s.enabled = on; }); });
    if (state_.enabled) {
        card->body()->addWidget(W::divider(card));
        QCheckBox* autoPrint = switchLine(
            card->body(), card, "autoPrintSwitch", W::text(texts, &L::autoPrintReceipts, "Auto-Print Receipts"),
            W::text(texts, &L::automaticallyPrintAfterPayment, "Automatically print after payment"), state_.autoPrint);
        connect(autoPrint, &QCheckBox::toggled, this,
                [this](bool on) { change([on](State& s) { s.autoPrint = on; }); });
    }
    return card;
}

QWidget* LocalPrinterSettingsScreen::layoutCard()
{
    const auto shared = AppLocalizations::of(this);
    const W::Texts texts = shared.get();
    auto* card = new SettingsSection(QStringLiteral("format_textdirection_r_to_l"), W::kPurple, content_);
    card->setTitle(W::text(texts, &L::formatAndLayout, "Format & Layout"));
    QCheckBox* rtl = switchLine(
        card->body(), card, "receiptRtlSwitch", W::text(texts, &L::forceArabicRtlLayout, "Force Arabic/RTL Layout"),
        W::text(texts, &L::forceReceiptArabicRtlSubtitle, "Force receipt to print in Arabic format (Right-to-Left)"),
        state_.receiptRtl);
    connect(rtl, &QCheckBox::toggled, this, [this](bool on) { change([on](State& s) { s.receiptRtl = on; }); });
    QCheckBox* reports =
        switchLine(card->body(), card, "reportsAsReceiptsSwitch",
                   W::text(texts, &L::printReportsAsReceipts, "Print Reports as Receipts"),
                   W::text(texts, &L::printReportsAsReceiptsSubtitle,
                           "Print sales and liquidity reports on the thermal printer instead of generating PDF"),
                   state_.reportsAsReceipts);
    connect(reports, &QCheckBox::toggled, this,
            [this](bool on) { change([on](State& s) { s.reportsAsReceipts = on; }); });
    return card;
}

QWidget* LocalPrinterSettingsScreen::printerTypeCard()
{
    const auto shared = AppLocalizations::of(this);
    const W::Texts texts = shared.get();
    auto* card = new SettingsSection(QStringLiteral("settings_input_component"), W::kTeal, content_);
    card->setTitle(W::text(texts, &L::printerType, "Printer Type"));
    auto* group = new QButtonGroup(card);
    QRadioButton* system = choiceLine(
        card->body(), card, group, W::text(texts, &L::systemPrinter, "System Printer"),
        W::label(card,
                 W::text(texts, &L::usePrinterConfiguredInSystemSettings, "Use printer configured in system settings"),
                 "secondary"),
        !state_.useNetworkPrinter);
    system->setObjectName(QStringLiteral("systemPrinterChoice"));
    QRadioButton* network = choiceLine(
        card->body(), card, group, W::text(texts, &L::networkPrinterESCPOS, "Network Printer (ESC/POS)"),
        W::label(card, W::text(texts, &L::useNetworkPrinterViaIPAddress, "Use network printer via IP address"),
                 "secondary"),
        state_.useNetworkPrinter);
    network->setObjectName(QStringLiteral("networkPrinterChoice"));
    connect(network, &QRadioButton::toggled, this,
            [this](bool on) { change([on](State& s) { s.useNetworkPrinter = on; }); });
    return card;
}

QWidget* LocalPrinterSettingsScreen::systemPrintersCard()
{
    const auto shared = AppLocalizations::of(this);
    const W::Texts texts = shared.get();
    auto* card = new SettingsSection(QStringLiteral("print"), W::kBlue, content_);
    card->setObjectName(QStringLiteral("systemPrintersCard"));
    card->setTitle(W::text(texts, &L::systemPrinters, "System Printers"));
    if (systemPrinters_.empty()) {
        emptyList(card->body(), card,
                  {coloured(card, W::text(texts, &L::noSystemPrintersFound, "No system printers found"), W::kGrey),
                   coloured(card,
                            W::text(texts, &L::tryUsingNetworkPrinterOptionInstead,
                                    "Try using Network Printer option instead"),
                            W::kOrange)});
        return card;
    }
    auto* group = new QButtonGroup(card);
    for (const SystemPrinter& printer : systemPrinters_) {
        QLabel* subtitle = printer.isDefault
                               ? coloured(card, W::text(texts, &L::defaultPrinter, "Default Printer"), W::kGreen)
                               : coloured(card, W::text(texts, &L::available, "Available"), W::kGrey);
        QRadioButton* radio =
            choiceLine(card->body(), card, group, printer.name, subtitle, state_.printerName == printer.name);
        radio->setObjectName(QStringLiteral("systemPrinter:") + printer.name);
        connect(radio, &QRadioButton::toggled, this, [this, name = printer.name](bool on) {
            if (on) change([name](State& s) { s.printerName = name; });
        });
    }
    return card;
}

QWidget* LocalPrinterSettingsScreen::networkPrintersCard()
{
    const auto shared = AppLocalizations::of(this);
    const W::Texts texts = shared.get();
    auto* card = new SettingsSection(QStringLiteral("wifi"), W::kBlue, content_);
    card->setObjectName(QStringLiteral("networkPrintersCard"));
    card->setTitle(W::text(texts, &L::menuNetworkPrinters, "Network Printers"));
    if (activeNetworkPrinters_.empty()) {
        emptyList(card->body(), card,
                  {coloured(card, W::text(texts, &L::noNetworkPrintersConfigured, "No network printers configured"),
                            W::kGrey)});
        auto* add = new QPushButton(W::text(texts, &L::addNetworkPrinter, "Add Network Printer"), card);
        add->setObjectName(QStringLiteral("addNetworkPrinterButton"));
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
        QRadioButton* radio = choiceLine(card->body(), card, group, printer.name, subtitle,
                                         printer.id && state_.networkPrinterId == printer.id);
        radio->setObjectName(QStringLiteral("networkPrinter:") + QString::number(printer.id.value_or(0)));
        connect(radio, &QRadioButton::toggled, this, [this, id = printer.id](bool on) {
            if (on) change([id](State& s) { s.networkPrinterId = id; });
        });
    }
    return card;
}

QWidget* LocalPrinterSettingsScreen::paperCard()
{
    const auto shared = AppLocalizations::of(this);
    const W::Texts texts = shared.get();
    const bool arabic = arabicLocale(this);
    auto* card = new SettingsSection(QStringLiteral("straighten"), W::kOrange, content_);
    card->setTitle(W::text(texts, &L::paperSettings, "Paper Settings"));

    auto* widthRow = new QHBoxLayout;
    widthRow->addLayout(titled(card, W::text(texts, &L::paperWidth, "Paper Width"),
                               W::text(texts, &L::selectReceiptPaperWidth, "Select receipt paper width")),
                        1);
    auto* width = new QComboBox(card);
    width->setObjectName(QStringLiteral("paperWidthChoice"));
    width->addItem(QStringLiteral("58mm"), 58);
    width->addItem(QStringLiteral("80mm"), 80);
    width->addItem(arabic ? QStringLiteral("A4 (ورق كامل)") : QStringLiteral("A4 (full page)"), 210);
    width->setCurrentIndex(width->findData(state_.paperWidth));
    connect(width, &QComboBox::activated, this, [this, width](int index) {
        const int chosen = width->itemData(index).toInt();
        change([chosen](State& s) { s.paperWidth = chosen; });
    });
    widthRow->addWidget(width);
    card->body()->addLayout(widthRow);
    if (state_.paperWidth == 210) {
        QLabel* note =
            W::label(card,
                     arabic ? QStringLiteral("يُطبع الإيصال على صفحة A4 كاملة عبر طابعة النظام. طابعات الشبكة الحرارية "
                                             "تتجاهل هذا الخيار وتستمر بالرول.")
                            : QStringLiteral("Receipts print on a full A4 page via the system printer. Thermal network "
                                             "printers ignore this and keep using the roll."),
                     "secondary");
        note->setObjectName(QStringLiteral("a4Note"));
        card->body()->addWidget(note);
    }
    card->body()->addWidget(W::divider(card));

    auto* copiesRow = new QHBoxLayout;
    copiesRow->addLayout(titled(card, W::text(texts, &L::numberOfCopies, "Number of Copies"),
                                W::text(texts, &L::copiesToPrintPerReceipt, "Copies to print per receipt")),
                         1);
    auto* minus = new QToolButton(card);
    minus->setObjectName(QStringLiteral("copiesMinus"));
    minus->setIcon(MaterialIcons::icon(QStringLiteral("remove"), 18, W::kBlue));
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
    const auto shared = AppLocalizations::of(this);
    const W::Texts texts = shared.get();
    const bool dark = ThemeNotifier::instance().mode() == ThemeMode::dark;
    auto* card = new QFrame(content_);
    card->setObjectName(QStringLiteral("localPrinterInfoCard"));
    card->setStyleSheet(QStringLiteral("QFrame#localPrinterInfoCard { background: %1; border-radius: 12px; }")
                            .arg(dark ? QStringLiteral("#0D2A45") : QStringLiteral("#E3F2FD")));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(W::icon(card, QStringLiteral("info"), 22, W::kBlue), 0, Qt::AlignTop);
    auto* texts_ = new QVBoxLayout;
    texts_->setSpacing(4);
    QLabel* title = W::label(card, W::text(texts, &L::localPrinterInfo, "Local Printer Info"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts_->addWidget(title);
    texts_->addWidget(W::label(card, W::text(texts, &L::localPrinterInfoMessage,
                                             "The local printer is used for printing customer receipts. Make sure your "
                                             "printer is connected via USB or network and properly configured in your "
                                             "system settings.")));
    row->addLayout(texts_, 1);
    return card;
}

void LocalPrinterSettingsScreen::loadSettings()
{
    loading_ = true;
    showState();
    try {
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
        const auto shared = AppLocalizations::of(this);
        SnackBar::showColored(
            this, W::text(shared.get(), &L::errorLoadingSettings, "Error loading settings: ", PosError::messageOf(e)),
            W::kRed);
        Q_EMIT settingsLoaded();
        return;
    }
    loading_ = false;
    showState();
    Q_EMIT settingsLoaded();
}

void LocalPrinterSettingsScreen::loadPrinters()
{
    struct Lists {
        std::vector<SystemPrinter> system;
        std::vector<NetworkPrinter> network;
    };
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

bool LocalPrinterSettingsScreen::saveSettings()
{
    const auto shared = AppLocalizations::of(this);
    const W::Texts texts = shared.get();
    if (!read_) return false;
    try {
        printers_.saveLocalPrinterSettings(state_.row());
        settings_.setReceiptRtl(state_.receiptRtl);
        settings_.setPrinterType(state_.reportsAsReceipts ? QStringLiteral("receipt") : QStringLiteral("standard"));
    } catch (const std::exception& e) {
        SnackBar::showColored(
            this, W::text(texts, &L::errorSavingSettings, "Error saving settings: ", PosError::messageOf(e)), W::kRed);
        Q_EMIT saved();
        return false;
    }
    SnackBar::showColored(this, W::text(texts, &L::settingsSavedSuccessfully, "Settings saved successfully!"),
                          W::kGreen);
    Q_EMIT saved();
    return true;
}

void LocalPrinterSettingsScreen::testPrint()
{
    if (!saveSettings()) return;
    testPrint_->setEnabled(false);
    LocalPrinterService& printers = printers_;
    // The sample prints in the interface's language, as every document does.
    SaleReceipt sample = sampleReceipt();
    sample.language = arabicLocale(this) ? QStringLiteral("ar") : QStringLiteral("en");
    AsyncRun::onPool(
        queue_.pool(), this, [&printers, sample] { return printers.printReceiptDirect(sample); },
        [this](const PrintResult& result) {
            const auto shared = AppLocalizations::of(this);
            const W::Texts texts = shared.get();
            showState();
            if (result.ok) {
                SnackBar::showColored(this, W::text(texts, &L::testPrintSuccessful, "Test print successful!"),
                                      W::kGreen);
            } else {
                SnackBar::showColored(this, W::text(texts, &L::testPrintFailed, "Test print failed"), W::kRed);
            }
            Q_EMIT testPrintEnded();
        },
        [this](const QString& message) {
            const auto shared = AppLocalizations::of(this);
            showState();
            SnackBar::showColored(this, W::text(shared.get(), &L::error, "Error") + QStringLiteral(": ") + message,
                                  W::kRed);
            Q_EMIT testPrintEnded();
        });
}
