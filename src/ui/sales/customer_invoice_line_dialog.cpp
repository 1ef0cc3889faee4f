/*
 * Edits one invoice line against rows read from the database. The constructor builds the widgets
 * from the line and starts a background read through loadProduct(); picking another product goes
 * through chooseProduct() into the same read. The result fills product_, variants_, variant_ and
 * units_, which showProduct() draws and add() checks and turns into the edited line. loading_
 * holds add() back until the rows are in, and generation_ lets a result that a newer read has
 * overtaken fall away. The caller takes the line from edited() once the dialog is accepted.
 */
#include "ui/sales/customer_invoice_line_dialog.h"

#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/money.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/product_picker_dialog.h"
#include "ui/documents/document_look.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/snack_bar.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

using L = AppLocalizations;

// What the editor reads of a product: its row (or the id and name alone when
// no row has the id), its variants and the units.
struct LineProductRows {
    Json product;
    std::vector<Json> variants;
    std::vector<Json> units;
};

QString rowName(const Json& row) { return JsonText::toText(JsonFields::valueOf(row, "name")); }

// Falls back from the name to default_code and then to a text made from the id, so a variant
// without a name can still be told apart in the box.
QString variantLabel(const QObject* context, const Json& row)
{
    const QString name = rowName(row);
    if (!name.isEmpty()) return name;
    const QString code = JsonText::toText(JsonFields::valueOf(row, "default_code"));
    if (!code.isEmpty()) return code;
    return L::in(context).variantWithId(JsonText::toText(JsonFields::valueOf(row, "id")));
}

double listPriceOf(const Json& row) { return ProductItem::safeDouble(JsonFields::valueOf(row, "list_price")); }

QString priceText(double value) { return DocumentLook::plainNumber(value); }

// The quantity on hand a row gives: its qty_available, else its stock, else 0.
double onHandOf(const Json& row)
{
    // A qty_available of 0 still counts as given: a row with qty_available 0 and stock 5 has 0 on
    // hand.
    if (!JsonFields::isMissing(row, "qty_available"))
        return ProductItem::safeDouble(JsonFields::valueOf(row, "qty_available"));
    return ProductItem::safeDouble(JsonFields::valueOf(row, "stock"));
}

// A number the field holds, 0 when it holds none.
double numberIn(const QLineEdit* field)
{
    bool ok = false;
    const double value = field->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

}  // namespace

CustomerInvoiceLineDialog::CustomerInvoiceLineDialog(const CustomerInvoiceLine& line, InvoiceScreenServices services,
                                                     QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      line_(line)
{
    setObjectName(QStringLiteral("invoiceLineDialog"));
    setWindowTitle(L::in(this).editProduct());
    setMinimumWidth(420);
    QVBoxLayout* column = DocumentLook::dialogColumn(this);

    column->addWidget(DocumentLook::text(this, L::in(this).product(), "secondary"));
    productButton_ = new QPushButton(this);
    productButton_->setObjectName(QStringLiteral("lineProduct"));
    productButton_->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 10px;"));
    connect(productButton_, &QPushButton::clicked, this, &CustomerInvoiceLineDialog::pickProduct);
    column->addWidget(productButton_);
    variantsRing_ = new BusyRing(DocumentLook::kPurple, 22, this);
    column->addWidget(variantsRing_, 0, Qt::AlignLeading);
    variantCaption_ = DocumentLook::text(this, L::in(this).variant() + QStringLiteral(" *"), "secondary");
    column->addWidget(variantCaption_);
    variantBox_ = new QComboBox(this);
    variantBox_->setObjectName(QStringLiteral("lineVariant"));
    // activated fires on the user's choice and not on setCurrentIndex(), so showProduct() can
    // refill the box without chooseVariant() overwriting the price.
    connect(variantBox_, &QComboBox::activated, this, &CustomerInvoiceLineDialog::chooseVariant);
    column->addWidget(variantBox_);

    auto* amounts = new QHBoxLayout;
    auto* qtyColumn = new QVBoxLayout;
    qtyColumn->addWidget(DocumentLook::text(this, L::in(this).quantity(), "secondary"));
    quantity_ = new QLineEdit(priceText(line.quantity), this);
    quantity_->setObjectName(QStringLiteral("lineQuantity"));
    quantity_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    qtyColumn->addWidget(quantity_);
    amounts->addLayout(qtyColumn, 1);
    auto* unitColumn = new QVBoxLayout;
    unitColumn->addWidget(DocumentLook::text(this, L::in(this).uomHeader(), "secondary"));
    unitBox_ = new QComboBox(this);
    unitBox_->setObjectName(QStringLiteral("lineUnit"));
    unitColumn->addWidget(unitBox_);
    amounts->addLayout(unitColumn, 1);
    column->addLayout(amounts);
    column->addWidget(DocumentLook::text(this, L::in(this).price(), "secondary"));
    price_ = new QLineEdit(priceText(line.priceUnit), this);
    price_->setObjectName(QStringLiteral("linePrice"));
    price_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(price_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(L::in(this).cancel(), this);
    cancel_->setObjectName(QStringLiteral("lineCancel"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    add_ = new QPushButton(L::in(this).buttonAdd(), this);
    add_->setObjectName(QStringLiteral("lineAdd"));
    add_->setDefault(true);
    connect(add_, &QPushButton::clicked, this, &CustomerInvoiceLineDialog::add);
    buttons->addWidget(cancel_);
    buttons->addWidget(add_);
    column->addLayout(buttons);

    // Until the read ends, this row of id and name gives the product button its text.
    product_ = Json{{"id", line.productId}, {"name", line.productName}};
    // Comes after the widgets are built, because loadProduct() calls showProduct() at once and
    // that touches them. With chosenAnew false, the price and unit of the line being edited are
    // kept.
    loadProduct(line.productId, line.productName, line.variantId, false);
    LeadingAlignment::apply(this);
}

CustomerInvoiceLineDialog::~CustomerInvoiceLineDialog()
{
    // The reads use the store through a pointer taken from services_, so the dialog waits for them
    // before its members go. Closing during a slow read blocks here until it ends.
    for (auto& f : work_) f.waitForFinished();
}

// Reads the product, its variants and the units, then applies them in one go. variantId names the
// variant to preselect. chosenAnew tells a product the user has just picked, which brings its own
// price and default unit, from the one the line already had.
void CustomerInvoiceLineDialog::loadProduct(long long productId, const QString& fallbackName,
                                            std::optional<long long> variantId, bool chosenAnew)
{
    loading_ = true;
    // Each read takes the next number. If read 1 is still running when another product starts read
    // 2, the result of read 1 finds generation_ at 2 and is dropped, whichever of them ends first.
    const int generation = ++generation_;
    showProduct();
    SimpleDatabaseService* store = &services_.picker.form.store;
    work_.push_back(AsyncRun::run(
        this,
        [store, productId, fallbackName] {
            LineProductRows rows;
            rows.product =
                store->findRecord("products", productId).value_or(Json{{"id", productId}, {"name", fallbackName}});
            rows.variants = store->findRecords("product_variants", "product_tmpl_id", productId);
            rows.units = store->readTable("product_uom");
            return rows;
        },
        [this, generation, variantId, chosenAnew](LineProductRows rows) {
            if (generation != generation_) return;
            loading_ = false;
            product_ = std::move(rows.product);
            variants_ = std::move(rows.variants);
            // The unit box is filled only while no units are held, so a unit the user has chosen
            // stays selected when another product is loaded.
            const bool firstUnits = units_.empty();
            units_ = std::move(rows.units);
            if (firstUnits) {
                unitBox_->clear();
                for (const Json& u : units_) unitBox_->addItem(rowName(u));
                // A combo box selects its first item when filled. Clearing that leaves a line
                // without a known unit showing none, instead of a unit it does not have.
                unitBox_->setCurrentIndex(-1);
                for (std::size_t i = 0; i < units_.size(); ++i) {
                    if (line_.uomId && JsonFields::lenientId(units_[i], "id") == line_.uomId)
                        unitBox_->setCurrentIndex(static_cast<int>(i));
                }
            }
            variant_.reset();
            // An id that is not among the variants falls back to the first one: with variants 7
            // and 8, asking for 9 selects 7. Without an id nothing is preselected, and add() then
            // asks for a choice if there are variants.
            if (variantId && !variants_.empty()) {
                variant_ = variants_.front();
                for (const Json& v : variants_) {
                    if (JsonFields::lenientId(v, "id") == variantId) variant_ = v;
                }
            }
            if (chosenAnew) {
                if (unitBox_->currentIndex() < 0 && !units_.empty()) {
                    // Applies when no unit is selected. With units 1, 2 and 3 in that order, a
                    // uom_id of 3 selects index 2; a product without one looks for id 1, and an id
                    // that matches no unit selects the first row.
                    const long long wanted = ProductItem::safeInt(JsonFields::valueOf(product_, "uom_id")).value_or(1);
                    int index = 0;
                    for (std::size_t i = 0; i < units_.size(); ++i) {
                        if (JsonFields::lenientId(units_[i], "id") == wanted) index = static_cast<int>(i);
                    }
                    unitBox_->setCurrentIndex(index);
                }
                // A sole variant leaves nothing to choose, so it is taken at once. With several
                // and none preselected, the price field keeps its old text until chooseVariant()
                // sets it.
                if (variants_.size() == 1) variant_ = variants_.front();
                if (variant_) {
                    price_->setText(priceText(listPriceOf(*variant_)));
                } else if (variants_.empty()) {
                    price_->setText(priceText(listPriceOf(product_)));
                }
            }
            showProduct();
            Q_EMIT productLoaded();
        },
        [this, generation](const QString& message) {
            // A failed read ends the loading state too, or add() would stay blocked. product_
            // keeps the id and name it had before the read, and productLoaded() is sent here as
            // well, so a listener is not left waiting.
            if (generation != generation_) return;
            loading_ = false;
            showProduct();
            SnackBar::showColored(this, L::in(this).errorLoadingData(message), DocumentLook::kRed);
            Q_EMIT productLoaded();
        }));
}

// Redraws the product button and the variant box from the members. It runs when a read starts and
// again when it ends, so the variant widgets are hidden while the ring shows. The selected row is
// found by comparing ids with variant_, and stays at -1 when no variant is chosen.
void CustomerInvoiceLineDialog::showProduct()
{
    productButton_->setText(rowName(product_));
    variantsRing_->setVisible(loading_);
    const bool hasVariants = !loading_ && !variants_.empty();
    variantCaption_->setVisible(hasVariants);
    variantBox_->setVisible(hasVariants);
    variantBox_->clear();
    int current = -1;
    for (std::size_t i = 0; i < variants_.size(); ++i) {
        variantBox_->addItem(variantLabel(this, variants_[i]));
        if (variant_ && JsonFields::lenientId(variants_[i], "id") == JsonFields::lenientId(*variant_, "id"))
            current = static_cast<int>(i);
    }
    variantBox_->setCurrentIndex(current);
}

void CustomerInvoiceLineDialog::pickProduct()
{
    auto* picker = new ProductPickerDialog(false, services_.picker, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this, [this, picker] {
        // The line holds one product, so the first of the picked items is used and an empty pick
        // changes nothing.
        if (!picker->chosen().empty()) chooseProduct(picker->chosen().front());
    });
    picker->open();
}

void CustomerInvoiceLineDialog::chooseProduct(const ProductItem& item)
{
    const bool isVariant = item.type == QLatin1String(ProductItem::kVariant);
    // A variant is loaded through its template: variant 12 of template 5 reads product 5 and
    // preselects variant 12.
    const long long productId = isVariant && item.productTmplId ? *item.productTmplId : item.id;
    product_ = Json{{"id", productId}, {"name", item.name}};
    // The old product's variants must go before the read starts. If it failed with them still in
    // place, add() could pair the new product with a variant of the old one.
    variants_.clear();
    variant_.reset();
    loadProduct(productId, item.name, isVariant ? std::optional<long long>(item.id) : std::nullopt, true);
}

void CustomerInvoiceLineDialog::chooseVariant(int index)
{
    // Rejects -1, the index of an empty selection, and anything past the end before it is used on
    // variants_.
    if (index < 0 || index >= static_cast<int>(variants_.size())) return;
    variant_ = variants_[static_cast<std::size_t>(index)];
    price_->setText(priceText(listPriceOf(*variant_)));
}

void CustomerInvoiceLineDialog::add()
{
    if (loading_) return;
    // A product with variants cannot be added by itself, since the stock check and the line's
    // variant fields both depend on which one is meant.
    if (!variants_.empty() && !variant_) {
        SnackBar::showMessage(this, L::in(this).pleaseSelectVariant());
        return;
    }
    const double quantity = numberIn(quantity_);
    const double price = numberIn(price_);
    // Written as a negated comparison so that zero, negative and unreadable quantities (which
    // numberIn() gives as 0) all stop here. A price of 0 passes.
    if (!(quantity > 0) || price < 0) return;
    // Stock and the negative-stock permission both come from the variant when one is chosen,
    // otherwise from the product.
    const Json& stockRow = variant_ ? *variant_ : product_;
    const double onHand = onHandOf(stockRow);
    const bool negativeAllowed = ProductItem::readsAsOne(JsonFields::valueOf(stockRow, "allow_negative_stock"));
    // Asking for exactly what is on hand passes: with 5 on hand, 5 is accepted and 5.5 is refused,
    // unless the row allows negative stock.
    if (!negativeAllowed && quantity > onHand) {
        SnackBar::showColored(this, L::in(this).insufficientStockAvailable(QString::number(onHand, 'f', 3)),
                              DocumentLook::kOrange);
        return;
    }
    CustomerInvoiceLine l;
    l.productId = JsonFields::lenientId(product_, "id").value_or(line_.productId);
    l.productName = rowName(product_);
    if (variant_) {
        l.variantId = JsonFields::lenientId(*variant_, "id");
        l.variantName = rowName(*variant_);
    }
    l.quantity = quantity;
    l.priceUnit = price;
    // The line keeps its tax rate (a line made from a sale order carries one).
    const double rate = line_.priceSubtotal != 0 ? line_.priceTax / line_.priceSubtotal : 0.0;
    // The rate is kept as a fraction and passed as a percentage: a line with subtotal 200 and tax
    // 30 has rate 0.15 and passes 15. A line whose subtotal was 0 has no rate to recover and gets
    // 0.
    const TaxedAmounts amounts = TaxedAmounts::ofLine(quantity, price, rate * 100, MoneyScale::branch());
    l.priceSubtotal = amounts.subtotal.toReal();
    l.priceTax = amounts.tax.toReal();
    l.priceTotal = amounts.total.toReal();
    const int unit = unitBox_->currentIndex();
    // With no unit selected the index is -1, and the line is left without a unit.
    if (unit >= 0 && unit < static_cast<int>(units_.size())) {
        l.uomId = JsonFields::lenientId(units_[static_cast<std::size_t>(unit)], "id");
        l.uomName = rowName(units_[static_cast<std::size_t>(unit)]);
    }
    // Must be set before accept(), whose accepted signal may lead a listener straight to edited().
    edited_ = l;
    accept();
}
