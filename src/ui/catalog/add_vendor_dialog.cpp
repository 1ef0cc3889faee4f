/*
 * Collects a supplier and three numbers and turns them into one JSON row for the product form.
 * readAndOffer() fetches the suppliers and passes them to offer(), which opens the dialog without
 * waiting for it. Add then runs add(), which builds the row with vendorRow() and accepts; that
 * signal brings the row to the caller's callback. Cancel closes the dialog without calling it.
 */
#include "ui/catalog/add_vendor_dialog.h"

#include "core/catalog/form_numbers.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/product_form_widgets.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/snack_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// A whole number written without a fraction ("2", not "2.5").
std::optional<long long> wholeNumber(const QString& text)
{
    // ok turns false for "2.5", for empty text and for values beyond the long long range; " 7 "
    // gives 7.
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}

}  // namespace

AddVendorDialog::AddVendorDialog(QWidget* parent, std::vector<Json> suppliers)
    : QDialog(parent),
      suppliers_(std::move(suppliers))
{
    setObjectName(QStringLiteral("addVendorDialog"));
    CatalogLook::followTheme(this, QStringLiteral("addVendorDialog"), true);
    setWindowTitle(L::in(this).addVendorInfo());
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    QLabel* title = ProductFormWidgets::label(this, "title");
    title->setText(L::in(this).addVendorInfo());
    column->addWidget(title);

    // Puts a label above its control at the end of the column, so the order of the calls is the
    // order on screen.
    const auto field = [&](const QString& label, QWidget* control) {
        QLabel* l = ProductFormWidgets::label(this);
        l->setText(label);
        column->addWidget(l);
        column->addWidget(control);
    };
    vendor_ = new QComboBox(this);
    vendor_->setObjectName(QStringLiteral("vendorBox"));
    vendor_->setPlaceholderText(L::in(this).selectVendor());
    // The id is stored as JSON text so that its type survives: the number 7 becomes 7, the string
    // "7" keeps its quotes. add() parses it back.
    for (const Json& s : suppliers_)
        vendor_->addItem(JsonFields::textOr(s, "name", QString()),
                         QString::fromStdString(JsonFields::valueOf(s, "id").dump()));
    // Index -1 means nothing is chosen: the placeholder shows, and add() refuses until a supplier
    // is picked.
    vendor_->setCurrentIndex(-1);
    field(L::in(this).vendorRequired(), vendor_);
    minQty_ = ProductFormWidgets::numberField(this, "minQuantityField");
    // The starting values 1.0, 0.0 and 1 equal the fallbacks in vendorRow(), so an unreadable
    // entry counts as an untouched one.
    minQty_->setText(QStringLiteral("1.0"));
    field(L::in(this).minQuantity(), minQty_);
    price_ = ProductFormWidgets::numberField(this, "unitPriceField");
    price_->setText(QStringLiteral("0.0"));
    field(L::in(this).unitPrice(), price_);
    delay_ = ProductFormWidgets::numberField(this, "leadTimeField");
    delay_->setText(QStringLiteral("1"));
    field(L::in(this).leadTimeDays(), delay_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(L::in(this).cancel(), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setFlat(true);
    add_ = new QPushButton(L::in(this).buttonAdd(), this);
    add_->setObjectName(QStringLiteral("addButton"));
    add_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }").arg(CatalogLook::kBlue.name()));
    buttons->addWidget(cancel_);
    buttons->addWidget(add_);
    column->addLayout(buttons);
    LeadingAlignment::apply(this);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Connected to add() rather than accept(), so the dialog is accepted with a row already built.
    connect(add_, &QPushButton::clicked, this, &AddVendorDialog::add);
}

AddVendorDialog* AddVendorDialog::offer(QWidget* host, const std::vector<Json>& suppliers,
                                        std::function<void(const Json& row)> added)
{
    if (suppliers.empty()) {
        SnackBar::showMessage(host, L::in(host).noSuppliersFoundCreateFirst());
        return nullptr;
    }
    auto* dialog = new AddVendorDialog(host, suppliers);
    // The dialog deletes itself after closing, so a caller must not use the returned pointer
    // beyond that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Reading row() here is possible because deletion on close is deferred to the event loop,
    // after accepted() has been delivered.
    connect(dialog, &QDialog::accepted, host, [dialog, added = std::move(added)] { added(dialog->row()); });
    dialog->open();
    return dialog;
}

QFuture<void> AddVendorDialog::readAndOffer(QWidget* host, std::function<std::vector<Json>()> suppliers,
                                            std::function<void(const Json& row)> added,
                                            std::function<void(AddVendorDialog* dialog)> opened)
{
    if (!suppliers) {
        // Without a reader, `opened` is called before this function returns, and the future handed
        // back already counts as finished.
        opened(offer(host, {}, std::move(added)));
        return QFuture<void>();
    }
    const auto open = [host, added, opened](const std::vector<Json>& rows) {
        // The user may have left the screen during the read. In that case neither dialog nor
        // message appears, and `opened` gets null.
        opened(host->isVisible() ? offer(host, rows, added) : nullptr);
    };
    return AsyncRun::run(host, std::move(suppliers), open, [open](const QString& message) {
        Log::error(QStringLiteral("Error fetching suppliers: ") + PosError::displayOfMessage(message));
        // Takes the same path as an empty list, so a host still on screen shows the message about
        // creating a supplier.
        open({});
    });
}

Json AddVendorDialog::vendorRow(const Json& partnerId, const QString& partnerName, const QString& minQty,
                                const QString& price, const QString& delay)
{
    // The fallbacks apply field by field. A lead time of "2.5" gives 1, not 2, because
    // wholeNumber() rejects it rather than rounding.
    return Json{{"partner_id", partnerId},
                {"partner_name", partnerName},
                {"min_qty", FormNumbers::parse(minQty).value_or(1.0)},
                {"price", FormNumbers::parse(price).value_or(0.0)},
                {"delay", wholeNumber(delay).value_or(1)}};
}

void AddVendorDialog::add()
{
    const int index = vendor_->currentIndex();
    if (index < 0) {
        SnackBar::showColored(parentWidget() ? parentWidget() : this, L::in(this).pleaseSelectVendorFirst(),
                              CatalogLook::kOrange);
        return;
    }
    const Json id = Json::parse(vendor_->itemData(index).toString().toStdString());
    // The name of the first supplier with that id.
    QString name;
    for (const Json& s : suppliers_)
        if (JsonFields::valueOf(s, "id") == id) {
            name = JsonFields::textOr(s, "name", QString());
            break;
        }
    // The row has to be stored before accept(), whose signal makes the receiver read row().
    row_ = vendorRow(id, name, minQty_->text(), price_->text(), delay_->text());
    accept();
}
