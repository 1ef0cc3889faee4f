/*
 * Shows a modal form that records one cash movement (cash in, cash out or expense) and then queues
 * its voucher for printing. The static openers test the user's right and the open shift, and only
 * then create the dialog. The constructor builds a loading page and a form, and load() reads the
 * categories and, for an expense, the vendors on a worker. applyLists() fills the form and enables
 * recording, which save() refuses until then. save() validates the input, tests the right again,
 * stores the movement, queues the voucher and accepts. A failure to store leaves the dialog open
 * with its text shown.
 */
#include "ui/shifts/cash_movement_dialog.h"

#include "core/cloud_seams/cashier_session.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/partner_store.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/settings/currency_format.h"
#include "core/shifts/cash_category_service.h"
#include "core/shifts/cash_movement_kind.h"
#include "core/shifts/cash_movement_service.h"
#include "core/shifts/drawer_shortfall_exception.h"
#include "core/shifts/no_open_shift_exception.h"
#include "core/users/signed_in_user.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>

namespace {

using namespace LayoutBuilder;

// Green accents cash in and red the other kinds; red also marks a refused right in the snack bar,
// and orange a missing shift.
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kRed(0xC6, 0x28, 0x28);
const QColor kOrange(0xEF, 0x6C, 0x00);

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& style = {})
{
    return PlainLabel::make(text, parent, style, true);
}

// Starts hidden, so a field shows no error until save() finds one. The object name lets the label
// be looked up from outside.
QLabel* errorLabel(QWidget* parent, const char* name)
{
    auto* label = plainLabel(QString(), parent, QStringLiteral("color: #c62828; font-size: 12px;"));
    label->setObjectName(QString::fromLatin1(name));
    label->hide();
    return label;
}

// Visibility is asked relative to the parent, so the answer depends on the label's own hidden
// state and not on whether the dialog is on screen. A hidden label gives an empty string even when
// it still holds the text of an earlier failure.
QString shownText(const QLabel* label) { return label->isVisibleTo(label->parentWidget()) ? label->text() : QString(); }

bool arabicAt(const QWidget* widget)
{
    const AppLocalizations* texts = &AppLocalizations::in(widget);
    return texts->locale().language() == QLocale::Arabic;
}

}  // namespace

// Only cash in has a right of its own; expense, cash out and any other kind fall to the expense
// right. Both the opener and save() ask here, so the two tests can't drift apart.
QString CashMovementDialog::rightFor(const QString& kind)
{
    return QString::fromLatin1(kind == QLatin1String(CashMovementKind::cashIn) ? kCashInRight : kExpenseRight);
}

CashMovementDialog* CashMovementDialog::showCashInDialog(QWidget* context, Services services)
{
    return showCashMovementDialog(context, QString::fromLatin1(CashMovementKind::cashIn), services);
}

CashMovementDialog* CashMovementDialog::showCashOutDialog(QWidget* context, Services services)
{
    return showCashMovementDialog(context, QString::fromLatin1(CashMovementKind::cashOut), services);
}

CashMovementDialog* CashMovementDialog::showExpenseDialog(QWidget* context, Services services)
{
    return showCashMovementDialog(context, QString::fromLatin1(CashMovementKind::expense), services);
}

// Returns null without a context, without the right or without an open shift; the last two also
// tell the user in a snack bar. The right is tested first, so a user lacking it learns nothing
// about the shift. Any other exception from the shift test goes on to the caller.
CashMovementDialog* CashMovementDialog::showCashMovementDialog(QWidget* context, const QString& kind, Services services)
{
    if (!context) return nullptr;
    const bool arabic = arabicAt(context);
    if (!services.signedIn.hasAccess(rightFor(kind))) {
        SnackBar::showColored(context, AppLocalizations::inArabic(arabic).cashMovementYouDoNotHavePermissionFor(),
                              kRed);
        return nullptr;
    }
    try {
        services.movements.requireOpenSession();
    } catch (const NoOpenShiftException&) {
        SnackBar::showColored(context, AppLocalizations::inArabic(arabic).cashMovementNoOpenShiftOpenASession(),
                              kOrange);
        return nullptr;
    }
    auto* dialog = new CashMovementDialog(kind, services, context);
    // The dialog deletes itself once closed, and open() returns at once. A caller that keeps the
    // returned pointer therefore needs a guarded one, such as QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// In Arabic a built-in category is named by its code; where the code has no Arabic name, and in
// every other language, the stored name is shown.
QString CashMovementDialog::categoryLabel(const CashCategory& category, bool arabic)
{
    if (arabic) {
        const QString name = CashCategory::builtInArabicName(category.code);
        if (!name.isEmpty()) return name;
    }
    return category.name;
}

bool CashMovementDialog::arabic() const { return arabicAt(this); }

CashMovementDialog::CashMovementDialog(const QString& kind, Services services, QWidget* parent)
    : QDialog(parent),
      kind_(kind),
      services_(services),
      pages_(new QStackedWidget(this)),
      amount_(new QLineEdit(this)),
      amountError_(errorLabel(this, "amountError")),
      category_(new QComboBox(this)),
      categoryError_(errorLabel(this, "categoryError")),
      note_(new QPlainTextEdit(this)),
      noteError_(errorLabel(this, "noteError")),
      vendorBox_(new QComboBox(this)),
      vendorField_(new QLineEdit(this)),
      cashierLine_(plainLabel(QString(), this, QStringLiteral("color: grey; font-size: 12px;"))),
      error_(errorLabel(this, "errorText")),
      cancel_(new QPushButton(this)),
      record_(new QPushButton(this))
{
    setObjectName(QStringLiteral("cashMovementDialog"));
    setModal(true);
    const bool in = kind_ == QLatin1String(CashMovementKind::cashIn);
    const bool expense = kind_ == QLatin1String(CashMovementKind::expense);
    const QColor colour = in ? kGreen : kRed;
    const QString title = expense ? AppLocalizations::in(this).recordExpenseAction()
                          : in    ? AppLocalizations::in(this).cashMovementCashIn()
                                  : AppLocalizations::in(this).cashMovementCashOut();
    setWindowTitle(title);

    auto* icon = new QLabel(this);
    icon->setPixmap(MaterialIcons::pixmap(expense ? QStringLiteral("receipt_long")
                                          : in    ? QStringLiteral("add_circle")
                                                  : QStringLiteral("remove_circle"),
                                          24, colour));
    auto* heading = plainLabel(title, this, QStringLiteral("font-size: 18px; font-weight: bold;"));

    // The loading page, then the form.
    auto* loadingPage = new QWidget(pages_);
    // The loading page must be added first: the stack opens on index 0, and applyLists() switches
    // to index 1 for the form.
    Column{Aligned{new BusyRing(colour, 32, loadingPage), Qt::AlignCenter}}.attachTo(loadingPage);
    QWidget* form = buildForm(in, expense);
    pages_->addWidget(loadingPage);
    pages_->addWidget(form);
    buildButtons(colour);

    Column{
        Row{icon, Stretched{heading, 1}},
        pages_,
        Row{Stretch{1}, cancel_, record_},
    }
        .margins(24, 20, 24, 14)
        .attachTo(this);
    // Comes last because the result ends in applyLists(), which needs the form, the buttons and
    // the pages in place.
    load();
}

// Lays out the fields the constructor created. Only an expense gets a vendor row; applyLists()
// tests vendorRow_ to know whether vendors matter.
QWidget* CashMovementDialog::buildForm(bool in, bool expense)
{
    auto* form = new QWidget(pages_);
    form->setFixedWidth(420);
    const QString symbol = services_.currency.symbol();
    QLabel* amountLabel = plainLabel(AppLocalizations::in(this).amount(), form);
    amount_->setObjectName(QStringLiteral("amountField"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amount_->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    QLabel* symbolLabel = symbol.isEmpty() ? nullptr : plainLabel(symbol, form);
    QLabel* categoryLabel = plainLabel(
        in ? AppLocalizations::in(this).cashMovementReason() : AppLocalizations::in(this).cashMovementExpenseCategory(),
        form);
    category_->setObjectName(QStringLiteral("categoryBox"));
    QLabel* noteLabel = plainLabel(AppLocalizations::in(this).cashMovementNoteRequired(), form);
    note_->setObjectName(QStringLiteral("noteField"));
    // Tab would otherwise type a tab character into the note instead of moving to the next field.
    note_->setTabChangesFocus(true);
    if (expense) note_->setPlaceholderText(AppLocalizations::in(this).cashMovementWhatWasItFor());
    // Room for two lines of text plus 16 pixels for the frame and padding: a line spacing of 17
    // gives 50.
    note_->setFixedHeight(note_->fontMetrics().lineSpacing() * 2 + 16);

    vendorBox_->setObjectName(QStringLiteral("vendorBox"));
    vendorField_->setObjectName(QStringLiteral("vendorField"));
    if (expense) {
        vendorRow_ = new QWidget(form);
        vendorBox_->setParent(vendorRow_);
        vendorField_->setParent(vendorRow_);
        Column{plainLabel(AppLocalizations::in(this).cashMovementVendorOptional(), vendorRow_), vendorBox_,
               vendorField_}
            .noMargins()
            .attachTo(vendorRow_);
    }
    // Both vendor inputs start hidden, and applyLists() shows at most one of them. For cash in and
    // cash out they are in no layout and stay hidden for good.
    vendorBox_->hide();
    vendorField_->hide();

    cashierLine_->setObjectName(QStringLiteral("cashierLine"));
    const auto email = services_.cashier.email;
    if (email && !email->isEmpty()) {
        cashierLine_->setText(AppLocalizations::in(this).receiptCashier() + QStringLiteral(": ") + *email);
    } else {
        cashierLine_->hide();
    }
    Column{amountLabel,  Row{Stretched{amount_, 1}, symbolLabel},
           amountError_, categoryLabel,
           category_,    categoryError_,
           noteLabel,    note_,
           noteError_,   vendorRow_,
           cashierLine_, error_}
        .noMargins()
        .attachTo(form);
    return form;
}

void CashMovementDialog::buildButtons(const QColor& colour)
{
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setText(AppLocalizations::in(this).cancel());
    cancel_->setFlat(true);
    record_->setObjectName(QStringLiteral("recordButton"));
    record_->setText(AppLocalizations::in(this).cashMovementRecord());
    record_->setIcon(MaterialIcons::icon(QStringLiteral("check"), 18, Qt::white));
    record_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: 6px 14px; "
                                          "border-radius: 4px; } QPushButton:disabled { background: #bdbdbd; }")
                               .arg(colour.name()));
    // Stays disabled until applyLists() has filled the categories.
    record_->setEnabled(false);
    // Enter records (once the record may be made), as the button says; it never cancels.
    record_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(record_, &QPushButton::clicked, this, [this] { save(); });
}

// Waits for the worker, so closing during a slow read blocks here until the read ends.
CashMovementDialog::~CashMovementDialog() { loader_.waitForFinished(); }

QString CashMovementDialog::errorText() const { return shownText(error_); }
QString CashMovementDialog::amountError() const { return shownText(amountError_); }
QString CashMovementDialog::categoryError() const { return shownText(categoryError_); }
QString CashMovementDialog::noteError() const { return shownText(noteError_); }

void CashMovementDialog::load()
{
    const QString direction =
        kind_ == QLatin1String(CashMovementKind::cashIn) ? QStringLiteral("in") : QStringLiteral("out");
    const bool expense = kind_ == QLatin1String(CashMovementKind::expense);
    // The worker gets pointers to the services and plain values, not the dialog, so it touches no
    // widget. The services must outlive the read.
    CashCategoryService* categories = &services_.categories;
    PartnerStore* partners = &services_.partners;
    loader_ = AsyncRun::run(
        this,
        [categories, partners, direction, expense] {
            Lists lists;
            try {
                lists.categories = categories->forDirection(direction);
            } catch (const std::exception& e) {
                // Without categories nothing can be recorded, so the read stops here and hands the
                // error on; failing vendors, below, don't stop it.
                lists.error = QString::fromUtf8(e.what());
                return lists;
            }
            if (expense) {
                try {
                    for (Partner& p : partners->suppliers()) {
                        // Inactive suppliers are left out, so they can't be picked for a new
                        // expense.
                        if (p.isActive) lists.vendors.push_back(std::move(p));
                    }
                    std::sort(lists.vendors.begin(), lists.vendors.end(),
                              [](const Partner& a, const Partner& b) { return a.name < b.name; });
                } catch (const std::exception&) {
                    lists.vendors.clear();  // the vendor becomes free text
                }
            }
            return lists;
        },
        [this](const Lists& lists) { applyLists(lists); });
}

void CashMovementDialog::applyLists(const Lists& lists)
{
    if (!lists.error.isEmpty()) {
        // The dialog stays loading; Cancel still closes it.
        Log::fail(QStringLiteral("Error loading cash categories: ") + lists.error);
        return;
    }
    categories_ = lists.categories;
    vendors_ = lists.vendors;
    const bool ar = arabic();
    // Items go in the order of categories_, so the box's index is also the index into that vector;
    // save() relies on this.
    for (const CashCategory& c : categories_) category_->addItem(categoryLabel(c, ar));
    // With no categories the index is -1, which save() reports as a category not picked.
    category_->setCurrentIndex(categories_.empty() ? -1 : 0);
    if (vendorRow_) {
        if (vendors_.empty()) {
            vendorField_->show();
        } else {
            // The first item means no vendor, so each vendor sits one place later in the box than
            // in vendors_.
            vendorBox_->addItem(AppLocalizations::in(this).cashMovementNone());
            for (const Partner& v : vendors_) vendorBox_->addItem(v.name);
            vendorBox_->show();
        }
    }
    // loading_ must be cleared before the user can press Record, as save() returns at once while
    // it is set. loaded() goes out last, when the form is complete.
    loading_ = false;
    pages_->setCurrentIndex(1);
    record_->setEnabled(true);
    amount_->setFocus();
    Q_EMIT loaded();
}

void CashMovementDialog::setSaving(bool saving)
{
    saving_ = saving;
    record_->setEnabled(!saving && !loading_);
    cancel_->setEnabled(!saving);
    record_->setIcon(
        MaterialIcons::icon(saving ? QStringLiteral("hourglass_empty") : QStringLiteral("check"), 18, Qt::white));
}

// Runs on the UI thread from the Record button. All three fields are checked before returning, so
// the user sees every mistake at once.
void CashMovementDialog::save()
{
    if (loading_ || saving_) return;
    bool ok = false;
    const double amount = amount_->text().trimmed().toDouble(&ok);
    const bool amountValid = ok && std::isfinite(amount) && amount > 0;
    amountError_->setText(AppLocalizations::in(this).cashMovementEnterAValidAmount());
    amountError_->setVisible(!amountValid);
    const int index = category_->currentIndex();
    const bool categoryValid = index >= 0 && index < static_cast<int>(categories_.size());
    categoryError_->setText(AppLocalizations::in(this).cashMovementPickACategory());
    categoryError_->setVisible(!categoryValid);
    const QString note = note_->toPlainText().trimmed();
    noteError_->setText(AppLocalizations::in(this).cashMovementANoteIsRequired());
    noteError_->setVisible(note.isEmpty());
    if (!amountValid || !categoryValid || note.isEmpty()) return;

    setSaving(true);
    error_->hide();
    // The right may have changed since the dialog was opened, so it is tested again just before
    // recording.
    if (!services_.signedIn.hasAccess(rightFor(kind_))) {
        setSaving(false);
        error_->setText(AppLocalizations::in(this).cashMovementYouDoNotHavePermissionFor());
        error_->show();
        return;
    }
    const CashCategory& category = categories_[static_cast<std::size_t>(index)];
    try {
        CashMovement stored;
        if (kind_ == QLatin1String(CashMovementKind::expense)) {
            std::optional<long long> partnerId;
            std::optional<QString> partnerName;
            // Takes off the "none" item: box index 3 is vendors_[2], and index 0 gives -1, no
            // vendor. A hidden box also gives -1.
            const int vendor = vendorBox_->isVisibleTo(this) ? vendorBox_->currentIndex() - 1 : -1;
            if (vendor >= 0 && vendor < static_cast<int>(vendors_.size())) {
                partnerId = vendors_[static_cast<std::size_t>(vendor)].id;
                partnerName = vendors_[static_cast<std::size_t>(vendor)].name;
            } else if (vendors_.empty() && !vendorField_->text().trimmed().isEmpty()) {
                // Free text counts only when there was no vendor list to pick from; the expense
                // then carries a name without a partner id.
                partnerName = vendorField_->text().trimmed();
            }
            stored = services_.movements.recordExpense(category, note, partnerId, partnerName, amount);
        } else if (kind_ == QLatin1String(CashMovementKind::cashIn)) {
            stored = services_.movements.recordCashIn(category, note, amount);
        } else {
            stored = services_.movements.recordCashOut(category, note, amount);
        }
        movement_ = stored;
    } catch (const NoOpenShiftException&) {
        // The shift was open when the dialog was shown but can end before Record is pressed. The
        // typed values stay, so the user can try again.
        setSaving(false);
        error_->setText(AppLocalizations::in(this).cashMovementNoOpenShift());
        error_->show();
        return;
    } catch (const DrawerShortfallException& e) {
        setSaving(false);
        const QString symbol = services_.currency.symbol();
        // The amount available goes into the message, followed by a space and the currency symbol
        // when there is one.
        const QString available =
            services_.currency.number(e.available()) + (symbol.isEmpty() ? QString() : QStringLiteral(" ") + symbol);
        error_->setText(AppLocalizations::in(this).cashMovementNotEnoughCash(available));
        error_->show();
        return;
    } catch (const std::exception& e) {
        setSaving(false);
        error_->setText(QString::fromUtf8(e.what()));
        error_->show();
        return;
    }
    // The movement is already stored here, so a printing failure is only logged and the dialog
    // still accepts.
    printVoucher(services_.printer, services_.printQueue, arabic() ? QStringLiteral("ar") : QStringLiteral("en"),
                 *movement_, QStringLiteral("Cash movement voucher print failed: "));
    accept();
}

// Reads the business details on the calling thread, then queues the printing. The job holds its
// own copies of the details, language, movement and log prefix, so it doesn't depend on the
// dialog; the printer is held by pointer and must outlive the job.
void CashMovementDialog::printVoucher(LocalPrinterService& printer, PrintQueue& queue, const QString& language,
                                      const CashMovement& movement, const QString& failure)
{
    LocalPrinterService* printing = &printer;
    try {
        const CashMovementVoucher::Business business = printing->voucherBusiness();
        queue.run([printing, business, language, movement, failure] {
            // The job needs its own handler, since the outer one covers only reading the details
            // and queuing.
            try {
                printing->printCashMovementVoucher(business, language, movement);
            } catch (const std::exception& e) {
                Log::warn(failure + QString::fromUtf8(e.what()));
            }
        });
    } catch (const std::exception& e) {
        Log::warn(failure + QString::fromUtf8(e.what()));
    }
}
