/*
 * Builds the vendor bill form's widgets and keeps them in step with state_, which holds the bill
 * being entered. Choices made in the widgets go into state_, and its signals bring the suppliers,
 * the header and the lines back to the screen. Changes to the set of lines, whether from the
 * picker, a scan or a removal, go to state_ first and then through showLines(), which makes the
 * rows anew. An event filter on the whole application passes key presses to state_, which reports
 * when a scanned code is complete. save() checks the header, then the lines, before it hands the
 * bill over to be stored.
 */
#include "ui/purchasing/purchase_order_form_screen.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/partners/supplier_form_screen.h"
#include "ui/purchasing/purchase_order_line_row.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/tab_walk.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

const QColor kBillPurple{0xFF714B67};
const QColor kBillGrey{0xFF757575};
const QColor kBillRed{0xFFD32F2F};
const QColor kBillGreen{0xFF388E3C};
constexpr int kScanMessageMs = 1000;

// The label starts empty: retranslate() fills the captions and the supplier error, showTotal() the
// sum.
QLabel* billText(QWidget* parent, const char* role = nullptr) { return DocumentLook::text(parent, {}, role); }

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter; either one counts.
bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

DocumentFormPage::Look billLook()
{
    // The strings are matched by position, so their order must follow the members of Look.
    DocumentFormPage::Look look{"saveBill", "discardBill", "billNumber",      "orderDate",         "expectedDate",
                                "event",    "billNotes",   "orderDatePicker", "expectedDatePicker"};
    look.disableDiscardWhileSaving = true;
    look.flatDiscard = true;
    return look;
}

}  // namespace

// services_ is declared before state_ in the class, so it is already filled when state_ is built
// from its references. Swapping the two declarations would hand state_ references that are not set
// yet.
PurchaseOrderFormScreen::PurchaseOrderFormScreen(std::optional<PurchaseOrder> order,
                                                 std::vector<PurchaseOrderLine> initialLines, Services services,
                                                 QWidget* parent)
    : DocumentFormPage("purchaseOrderFormScreen", billLook(), parent),
      services_(std::move(services)),
      state_({services_.bills, services_.store, services_.partners, services_.products, services_.settings},
             std::move(order), initialLines)
{
    // A click on an empty part of the page, or Tab, can now put the focus on the screen itself,
    // where eventFilter() accepts keys too.
    setFocusPolicy(Qt::StrongFocus);
    build();
    // The captions are written into widgets that build() has just made, so it has to run first.
    retranslate();
    connect(&state_, &DocumentScreenState::changed, this, [this] {
        showSuppliers();
        showHeader();
        showLines();
    });
    // A header change redraws the header alone and leaves the line rows, and any field being typed
    // in there, in place.
    connect(&state_, &DocumentFormState::headerChanged, this, &PurchaseOrderFormScreen::showHeader);
    connect(&state_, &DocumentScreenState::busyChanged, this, &PurchaseOrderFormScreen::showSaving);
    connect(&state_, &DocumentScreenState::loaded, this, &PurchaseOrderFormScreen::loaded);
    // Keys go to whichever child has the focus, so a filter on the screen alone would miss them;
    // one on the application sees them all.
    qApp->installEventFilter(this);
    // Comes after the connections, so that whatever the load reports finds its handlers in place.
    reload();
}

PurchaseOrderFormScreen::~PurchaseOrderFormScreen()
{
    // The filter goes before the members are destroyed, so no key reaches a state_ that is gone.
    // qApp is null once the application object has been destroyed.
    if (qApp) qApp->removeEventFilter(this);
}

void PurchaseOrderFormScreen::build()
{
    QVBoxLayout* body = frame(8);
    connect(saveButton(), &QPushButton::clicked, this, &PurchaseOrderFormScreen::save);
    QWidget* page = body->parentWidget();
    QLayout* header = makeHeader(page, [this, page] { return buildSupplier(page); });
    QWidget* lines = buildLines(page);
    makeNotes(page, 2, 18);
    for (const Entry& part :
         {Entry(header), Entry(lines), Entry(notesCaption()), Entry(notesField()), Entry(Stretch{})})
        part.addTo(body);
    // Stands last because showLines() needs the rows' layout, the total label, the add button and
    // the notes field for the Tab order.
    showLines();
}

LayoutBuilder::Column PurchaseOrderFormScreen::buildSupplier(QWidget* body)
{
    supplierCaption_ = billText(body, "secondary");
    supplier_ = new QComboBox(body);
    supplier_->setObjectName(QStringLiteral("billSupplier"));
    supplier_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // activated comes from the user's choice alone, so filling the list by code does not hide the
    // error.
    connect(supplier_, &QComboBox::activated, this, [this](int) { supplierError_->hide(); });
    // Unlike activated, this signal also follows changes made by code, which is why
    // showSuppliers() blocks it. Index -1 means no choice and clears the partner; otherwise the id
    // stored with the item goes to state_ with its name.
    connect(supplier_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            state_.setPartner(std::nullopt, QString());
        else
            state_.setPartner(supplier_->itemData(index).toLongLong(), supplier_->itemText(index));
    });
    newSupplier_ = new QToolButton(body);
    newSupplier_->setObjectName(QStringLiteral("newSupplier"));
    newSupplier_->setAutoRaise(true);
    newSupplier_->setIcon(MaterialIcons::icon(QStringLiteral("person_add"), 20, kBillPurple));
    connect(newSupplier_, &QToolButton::clicked, this, &PurchaseOrderFormScreen::createSupplier);
    supplierError_ = billText(body, "error");
    // Stays hidden until save() finds the supplier missing.
    supplierError_->hide();
    return Column{supplierCaption_, Row{Stretched{supplier_, 1}, newSupplier_}, supplierError_}.spacing(6);
}

QWidget* PurchaseOrderFormScreen::buildLines(QWidget* body)
{
    auto* linesCard = new QFrame(body);
    // A panel: its fields stand out from it in both themes.
    linesCard->setProperty("surface", QStringLiteral("panel"));
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    // Width 0 marks the product column, which takes the space left over; the other five are fixed
    // to the widths the rows publish, so the titles stand over their cells. The order here must
    // match the titles in retranslate().
    for (int width :
         {0, PurchaseOrderLineRow::kQuantityWidth, PurchaseOrderLineRow::kUnitWidth, PurchaseOrderLineRow::kPriceWidth,
          PurchaseOrderLineRow::kTaxWidth, PurchaseOrderLineRow::kAmountWidth}) {
        QLabel* label = billText(linesCard, "secondary");
        label->setStyleSheet(QStringLiteral("font-weight: 600;"));
        if (width > 0) label->setFixedWidth(width);
        header->addWidget(label, width > 0 ? 0 : 1);
        headers_.push_back(label);
    }
    headers_.back()->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // Keeps room at the end for the delete button's column, which has no title.
    header->addSpacing(PurchaseOrderLineRow::kDeleteWidth + 8);
    rowsHost_ = new QWidget(linesCard);
    // The cast relies on Column laying its parts out in a QVBoxLayout; showLines() adds the rows
    // to it.
    rowsLayout_ = static_cast<QVBoxLayout*>(Column{}.noMargins().spacing(2).attachTo(rowsHost_));
    addProducts_ = new QPushButton(linesCard);
    addProducts_->setObjectName(QStringLiteral("addProducts"));
    addProducts_->setIcon(MaterialIcons::icon(QStringLiteral("add_shopping_cart"), 18, Qt::white));
    connect(addProducts_, &QPushButton::clicked, this, [this] { pickProducts(std::nullopt); });
    totalCaption_ = billText(linesCard);
    totalCaption_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    total_ = billText(linesCard);
    total_->setObjectName(QStringLiteral("billTotal"));
    total_->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    Column{header, rowsHost_, Row{addProducts_, Stretch{}, totalCaption_, Space{12}, total_}}
        .margins(12, 8, 12, 8)
        .spacing(4)
        .attachTo(linesCard);
    return linesCard;
}

void PurchaseOrderFormScreen::retranslate()
{
    numberCaption()->setText(L::in(this).poNumber());
    const QString supplierWord = L::in(this).supplier();
    supplierCaption_->setText(supplierWord);
    supplier_->setPlaceholderText(L::in(this).selectX(supplierWord));
    newSupplier_->setToolTip(L::in(this).createX(supplierWord));
    dateCaption()->setText(L::in(this).orderDate());
    secondDateCaption()->setText(L::in(this).expectedDate());
    const QString titles[] = {
        L::in(this).product(),   L::in(this).quantity(),   L::in(this).uomHeader(),
        L::in(this).unitPrice(), L::in(this).taxPercent(), L::in(this).subtotal(),
    };
    // Titles and labels pair up by index, six of each. Another column in buildLines() needs a
    // title here too, or the loop would read past the array.
    for (std::size_t i = 0; i < headers_.size(); ++i) headers_[i]->setText(titles[i]);
    addProducts_->setText(L::in(this).addProducts());
    totalCaption_->setText(L::in(this).total());
    supplierError_->setText(L::in(this).required());
    retranslateFrame();
    // The sum is text as well: its format and direction are worked out again along with the
    // captions.
    showTotal();
}

// Runs at the start and again after a new supplier is saved. When the load ends, the focus moves
// to the screen unless a widget inside it already has it, so typing in a field is not interrupted.
void PurchaseOrderFormScreen::reload()
{
    state_.load([this](const DocumentScreenState::Outcome& outcome) {
        sayLoadFailure(outcome);
        // The scanner's keys arrive wherever nothing else holds the focus.
        if (!QApplication::focusWidget() || !isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
    });
}

void PurchaseOrderFormScreen::showSuppliers()
{
    // Without the blocker clear() would report index -1, and the handler in buildSupplier() would
    // wipe the partner from state_ before it is read below.
    const QSignalBlocker quiet(supplier_);
    supplier_->clear();
    for (const Partner& p : state_.suppliers()) {
        // A partner without an id could not be handed to state_ when picked, so it is left out.
        if (!p.id) continue;
        supplier_->addItem(p.name, QVariant::fromValue<qlonglong>(*p.id));
    }
    const std::optional<long long> chosen = state_.partnerId();
    // findData() gives -1 for an id that is not in the list; the menu then shows its placeholder,
    // while state_ keeps its partner because the signals are blocked.
    supplier_->setCurrentIndex(chosen ? supplier_->findData(QVariant::fromValue<qlonglong>(*chosen)) : -1);
}

void PurchaseOrderFormScreen::showLines()
{
    for (PurchaseOrderLineRow* row : rows_) {
        row->hide();
        // The call may come from a signal of this very row, so it must not be deleted on the spot.
        // It is hidden at once because the deletion waits for the event loop.
        row->deleteLater();
    }
    rows_.clear();
    for (std::size_t i = 0; i < state_.lines().size(); ++i) {
        auto* row = new PurchaseOrderLineRow(state_, i, rowsHost_);
        // An edit inside a row refreshes just the total; rebuilding here would take away the field
        // being typed in.
        connect(row, &PurchaseOrderLineRow::changed, this, &PurchaseOrderFormScreen::showTotal);
        connect(row, &PurchaseOrderLineRow::productRequested, this, [this, i] { pickProducts(i); });
        connect(row, &PurchaseOrderLineRow::unitChosen, this, [this, i](long long uomId) {
            state_.changeUnit(i, uomId);
            showLines();
        });
        connect(row, &PurchaseOrderLineRow::removeRequested, this, [this, i] {
            state_.removeLine(i);
            showLines();
        });
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }
    LeadingAlignment::apply(rowsHost_);
    // Tab walks the lines before the button and the notes under them.
    TabWalk::after(rowsHost_, {addProducts_, notesField()});
    showTotal();
}

void PurchaseOrderFormScreen::showTotal()
{
    total_->setText(BidiText::leftToRightIn(this, services_.currency.format(state_.total())));
}

// With no line given the picked products are appended; with a line, the first one picked replaces
// that line's product. open() returns at once, so the answer is handled in accepted, and the
// dialog deletes itself after closing.
void PurchaseOrderFormScreen::pickProducts(std::optional<std::size_t> line)
{
    auto* picker = new ProductPickerDialog(!line.has_value(), services_.picker, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this, [this, picker, line] {
        if (picker->chosen().empty()) return;
        if (line) {
            chooseProduct(*line, picker->chosen().front());
        } else {
            addItems(picker->chosen());
        }
    });
    picker->open();
}

void PurchaseOrderFormScreen::addItems(const std::vector<ProductItem>& items)
{
    // The rows are rebuilt once, after the last item, not for each one.
    for (const ProductItem& item : items) state_.addLine(state_.lineFor(item));
    showLines();
}

void PurchaseOrderFormScreen::chooseProduct(std::size_t line, const ProductItem& item)
{
    state_.chooseProduct(line, item);
    showLines();
}

// Does nothing outside a Navigator. When the supplier form closes with true, state_ is told to
// choose the newest supplier before the list is loaded again; closing with false changes nothing.
void PurchaseOrderFormScreen::createSupplier()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    auto* form = new SupplierFormScreen(std::nullopt, services_.partners, services_.cloud, services_.rights);
    connect(form, &SupplierFormScreen::closed, this, [this](bool saved) {
        if (!saved) return;
        state_.chooseNewestSupplier();
        reload();
    });
    navigator->push(new OdooScaffold(L::in(this).supplier(), QStringLiteral("purchases_app"), form, services_.frame));
}

// Returns false on every path, so a key that counts towards a scan still reaches the field it was
// typed in.
bool PurchaseOrderFormScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isVisible()) return false;
    // A key goes to the focused widget and, when it leaves it, to its parents: it counts once, at its
    // first stop inside the screen. It always goes on.
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    // The filter also sees the key at the native window object, which is no QWidget, so the cast
    // gives null and it is skipped. With no focused widget, the screen itself is the one target
    // accepted.
    if (!target || (focus ? target != focus : target != this)) return false;
    // isAncestorOf() stops at window borders, so keys typed in the product picker are left out
    // although the dialog is this screen's child.
    if (target != this && !isAncestorOf(target)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The result is empty while no code is complete, and showScanned() then does nothing.
    showScanned(state_.key(key->text(), isEnterKey(key->key()), Clock::nowMs()));
    return false;
}

// Takes a whole code at once, without the key timing, and shows the result just as for typed keys.
void PurchaseOrderFormScreen::processScannedBarcode(const QString& raw) { showScanned(state_.scanned(raw)); }

void PurchaseOrderFormScreen::showScanned(const std::optional<PurchaseOrderFormState::Scanned>& scanned)
{
    if (!scanned) return;
    if (!scanned->found) {
        SnackBar::showColored(this, L::in(this).productNotFound(scanned->code), kBillGrey, kScanMessageMs);
        return;
    }
    // state_ already holds the new line here; the rows have only to catch up.
    showLines();
    SnackBar::showColored(this, L::in(this).addedNamed(scanned->productName), kBillGreen, kScanMessageMs);
}

QString PurchaseOrderFormScreen::faultText(const PurchaseOrderFormState::LinesFault& fault) const
{
    using Kind = PurchaseOrderFormState::LinesFault::Kind;
    switch (fault.kind) {
        case Kind::noProduct:
            return L::in(this).pleaseSelectProductForAllLines();
        case Kind::badQuantity:
            return L::in(this).quantityMustBeGreaterThanZero();
        case Kind::wrongUnit:
            // Leaves the switch for the return below, so the function has a result on every path;
            // this is the one message that names the product.
            break;
    }
    return L::in(this).invalidUomForProduct(fault.productName);
}

void PurchaseOrderFormScreen::save()
{
    // A second press while the bill is being stored, or one before the data has arrived, is
    // ignored.
    if (isSaving() || isLoading()) return;
    // A field being typed in gives its value up first.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) setFocus(Qt::OtherFocusReason);
    const DocumentFormState::Check check = state_.check();
    showNumberCheck(check);
    // Both header marks are set before either can stop the save, so a missing number and a missing
    // supplier show together. This also hides a mark from an earlier try.
    supplierError_->setVisible(check.partnerMissing);
    // The message is empty because the marks on the fields already tell what is missing.
    if (check.numberMissing || check.partnerMissing) return refuseSave({});
    if (check.noLines) return refuseSave(L::in(this).poAddProducts());
    // Checked after the empty case, and only the first fault is told: with two bad lines the
    // second shows up at the next try.
    if (const auto fault = state_.linesFault()) return refuseSave(faultText(*fault), kBillRed);
    state_.save(whenSaved([this](const QString& message) { return L::in(this).errorSavingOrder(message); }));
}
