/*
 * Turns the fields of one network printer into a record and hands it either to the printer service
 * to be stored or to a pool job to be tried out. The constructor fills the fields from edited_,
 * which is afterwards read just for its id. Both save and runTest pass checkAddress before they
 * take the record from typedPrinter, so neither goes on with a refused address or port. A write
 * runs on the calling thread and ends in accept; a test runs on the print queue's pool and comes
 * back as a snack bar and testEnded.
 */
#include "ui/settings/network_printer_dialog.h"

#include "core/common/async_run.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using W = SettingsWidgets;

constexpr int kTestPageMessageMs = 3000;

// A field's label above it.
void labelled(QVBoxLayout* column, QWidget* parent, const QString& label, QWidget* field, QLabel* error = nullptr)
{
    column->addWidget(W::label(parent, label));
    column->addWidget(field);
    if (error) column->addWidget(error);
}

// The line starts hidden, so it takes no room in the column until showError gives it a text.
QLabel* errorLine(QWidget* parent, const char* name)
{
    QLabel* error = W::label(parent, {}, "error");
    error->setObjectName(QString::fromLatin1(name));
    error->hide();
    return error;
}

// An empty text hides the line, so the same call raises a refusal and clears an earlier one.
void showError(QLabel* line, const QString& text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

}  // namespace

// The printer argument is moved into edited_, so the body must read edited_ and not the argument,
// which is left moved-from.
NetworkPrinterDialog::NetworkPrinterDialog(NetworkPrinterService& printers, PrintQueue& queue,
                                           std::optional<NetworkPrinter> printer, QWidget* parent)
    : QDialog(parent),
      printers_(printers),
      queue_(queue),
      edited_(std::move(printer)),
      name_(new QLineEdit(this)),
      address_(new QLineEdit(this)),
      addressError_(errorLine(this, "addressError")),
      port_(new QLineEdit(this)),
      portError_(errorLine(this, "portError")),
      paperWidth_(new QComboBox(this)),
      description_(new QPlainTextEdit(this)),
      active_(new QCheckBox(this)),
      save_(new QPushButton(this))
{
    setObjectName(QStringLiteral("networkPrinterDialog"));
    const AppLocalizations* shared = &AppLocalizations::in(parent);
    const W::Texts texts = shared;
    setWindowTitle(edited_ ? texts->editPrinter() : texts->addNetworkPrinter());
    setMinimumWidth(440);

    name_->setObjectName(QStringLiteral("printerNameField"));
    name_->setPlaceholderText(texts->printerNameExample());
    address_->setObjectName(QStringLiteral("ipAddressField"));
    address_->setPlaceholderText(texts->ipAddressExample());
    port_->setObjectName(QStringLiteral("portField"));
    port_->setPlaceholderText(QStringLiteral("9100"));
    // Addresses and ports are typed left to right in both languages.
    for (QLineEdit* field : {address_, port_}) {
        field->setLayoutDirection(Qt::LeftToRight);
        field->setAlignment(Qt::AlignLeft);
    }
    paperWidth_->setObjectName(QStringLiteral("paperWidthChoice"));
    // The number stored beside the label is what typedPrinter reads back and what findData
    // searches, so the label can change without touching the stored width.
    paperWidth_->addItem(QStringLiteral("58mm"), 58);
    paperWidth_->addItem(QStringLiteral("80mm"), 80);
    description_->setObjectName(QStringLiteral("descriptionField"));
    // Without this the Tab key would type a tab character into the description instead of moving
    // on to the next field.
    description_->setTabChangesFocus(true);
    description_->setPlaceholderText(texts->optionalDescription());
    description_->setFixedHeight(description_->fontMetrics().lineSpacing() * 2 + 16);
    active_->setObjectName(QStringLiteral("activeSwitch"));
    active_->setText(texts->active());

    // A new printer takes its port and paper width from the defaults of NetworkPrinter, while the
    // name and address are forced empty and the active box is forced on below.
    const NetworkPrinter start = edited_.value_or(NetworkPrinter{});
    name_->setText(edited_ ? start.name : QString());
    address_->setText(edited_ ? start.ipAddress : QString());
    port_->setText(QString::number(start.port));
    // findData gives -1 for a width that is not offered, and max turns that into index 0: a stored
    // 72 would show as 58mm, a stored 80 as index 1.
    paperWidth_->setCurrentIndex(std::max(0, paperWidth_->findData(start.paperWidth)));
    description_->setPlainText(start.description.value_or(QString()));
    active_->setChecked(edited_ ? start.isActive : true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(6);
    labelled(column, this, texts->printerName() + QStringLiteral(" *"), name_);
    labelled(column, this, texts->ipAddress() + QStringLiteral(" *"), address_, addressError_);
    labelled(column, this, texts->port() + QStringLiteral(" *"), port_, portError_);
    labelled(column, this, texts->paperWidth(), paperWidth_);
    labelled(column, this, texts->description(), description_);
    column->addWidget(active_);
    column->addSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = W::textButton(this, texts->cancel(), "cancelButton");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    // For a new printer test_ stays null, so code that uses testButton must check it.
    if (edited_) {
        test_ = W::textButton(this, texts->testPrinter(), "testPrinterButton");
        connect(test_, &QPushButton::clicked, this, &NetworkPrinterDialog::showTestChoice);
        buttons->addWidget(test_);
    }
    save_->setObjectName(QStringLiteral("savePrinterButton"));
    save_->setText(edited_ ? texts->paymentMethodFormSave() : texts->buttonAdd());
    // As the default button, Save is also pressed by Enter in one of the line edits.
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, &NetworkPrinterDialog::save);
    buttons->addWidget(save_);
    column->addLayout(buttons);
}

QDialog* NetworkPrinterDialog::testChoice() const { return testChoice_; }

// Reads the widgets afresh at each call and checks nothing itself. Spaces around the name, address
// and description are cut off. A description left blank becomes an empty string, not a missing
// value, so readers of the record have to test for both.
NetworkPrinter NetworkPrinterDialog::typedPrinter() const
{
    NetworkPrinter printer;
    // A new printer keeps the id that NetworkPrinter starts with; an edited one carries its own
    // along.
    if (edited_) printer.id = edited_->id;
    printer.name = name_->text().trimmed();
    printer.ipAddress = address_->text().trimmed();
    printer.port = NetworkPrinter::portFromText(port_->text());
    printer.printerType = QStringLiteral("ESC/POS");
    printer.paperWidth = paperWidth_->currentData().toInt();
    printer.isActive = active_->isChecked();
    printer.description = description_->toPlainText().trimmed();
    return printer;
}

// Both texts are worked out and shown before the result is formed, so a bad address and a bad port
// are reported together, and a field corrected since the last try loses its old message.
bool NetworkPrinterDialog::checkAddress()
{
    const NetworkPrinter typed = typedPrinter();
    const QString addressError = NetworkPrinter::addressError(typed.ipAddress);
    const QString portError = NetworkPrinter::portError(typed.port);
    showError(addressError_, addressError);
    showError(portError_, portError);
    return addressError.isEmpty() && portError.isEmpty();
}

// Missing fields are caught first with one general message; only then are the address and port
// judged. The name is tested after trimming, so a name of spaces alone counts as missing.
void NetworkPrinterDialog::save()
{
    const AppLocalizations* shared = &AppLocalizations::in(this);
    const W::Texts texts = shared;
    if (name_->text().trimmed().isEmpty() || address_->text().trimmed().isEmpty()) {
        SnackBar::showMessage(this, texts->pleaseFillRequiredFields());
        return;
    }
    if (!checkAddress()) return;
    const NetworkPrinter printer = typedPrinter();
    try {
        // An edited printer without an id has no row to update and is therefore stored as a new
        // one.
        if (edited_ && edited_->id) {
            // A false answer means that no row was updated. Throwing here sends that case through
            // the same handler as a failed write, so both leave the form open with the typed
            // values.
            if (!printers_.updatePrinter(*edited_->id, printer))
                throw PosError(QStringLiteral("The printer is no longer in the list"));
        } else {
            (void)printers_.createPrinter(printer);
        }
    } catch (const std::exception& e) {
        SnackBar::showColored(this, PosError::messageOf(e), W::kRed);
        return;
    }
    // Reached only after the write went through; the printers page reloads its list on the
    // accepted signal.
    accept();
}

void NetworkPrinterDialog::showTestChoice()
{
    // One choice at a time. Closing deletes the dialog, which empties the QPointer and lets the
    // next click open a new one.
    if (testChoice_) return;
    const AppLocalizations* shared = &AppLocalizations::in(this);
    const W::Texts texts = shared;
    auto* choice = new QDialog(this);
    choice->setObjectName(QStringLiteral("testChoiceDialog"));
    choice->setAttribute(Qt::WA_DeleteOnClose);
    choice->setWindowTitle(texts->testPrinter());
    auto* column = new QVBoxLayout(choice);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(W::label(choice, texts->chooseTestType()));
    column->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = W::textButton(choice, texts->cancel(), "cancelTestButton");
    connect(cancel, &QPushButton::clicked, choice, &QDialog::reject);
    auto* connection = W::textButton(choice, texts->testConnection(), "testConnectionButton");
    // The choice closes first, so that a refusal from runTest shows on the form and not behind
    // another dialog. Its deletion on close is deferred to the event loop, so the pointer is still
    // good during this handler.
    connect(connection, &QPushButton::clicked, this, [this, choice] {
        choice->accept();
        runTest(false);
    });
    auto* page = new QPushButton(texts->printTestPage(), choice);
    page->setObjectName(QStringLiteral("printTestPageButton"));
    page->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }").arg(W::kGreen.name()));
    connect(page, &QPushButton::clicked, this, [this, choice] {
        choice->accept();
        runTest(true);
    });
    buttons->addWidget(cancel);
    buttons->addWidget(connection);
    buttons->addWidget(page);
    column->addLayout(buttons);
    testChoice_ = choice;
    choice->open();
}

// The address and port are checked here again because the fields may have been changed since the
// form was opened. The name is not looked at, so a test works even while it is empty.
void NetworkPrinterDialog::runTest(bool page)
{
    if (!checkAddress()) return;
    const NetworkPrinter typed = typedPrinter();
    // The job captures this reference and copies of the values instead of the dialog, because it
    // runs on another thread where widgets must not be touched. The service has to outlive the
    // job.
    NetworkPrinterService& printers = printers_;
    const AppLocalizations* localized = &AppLocalizations::in(this);
    // The language of the test page is settled here, before the job starts: Arabic gives "ar", and
    // any other language gives "en".
    const QString language =
        localized->locale().language() == QLocale::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
    AsyncRun::onPool(
        queue_.pool(), this,
        [&printers, typed, page, language] {
            return page ? printers.testPrinterWithPrint(typed.ipAddress, typed.port, typed.paperWidth, language)
                        : printers.testPrinterConnection(typed.ipAddress, typed.port);
        },
        [this, page](const PrintResult& result) {
            // The texts are fetched when the answer arrives, so they follow the language in use by
            // then.
            const AppLocalizations* shared = &AppLocalizations::in(this);
            const W::Texts texts = shared;
            if (page) {
                SnackBar::showColored(this, result.ok ? texts->testPagePrinted() : texts->printTestFailed(),
                                      result.ok ? W::kGreen : W::kRed, kTestPageMessageMs);
            } else {
                SnackBar::showColored(this, result.ok ? texts->connectionSuccessful() : texts->connectionFailed(),
                                      result.ok ? W::kGreen : W::kRed);
            }
            Q_EMIT testEnded(result.ok);
        });
}
