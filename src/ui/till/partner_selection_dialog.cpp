/*
 * Lets the cashier search, page through and pick a customer, with an address where the customer
 * has any, or open the form to add or edit one. Typing and opening start a first-page read on a
 * worker; scrolling to the end makes the model ask for the next page. Answers return to the UI
 * thread and are matched against loadGeneration_, so an older read cannot replace the rows of a
 * newer first page. A chosen row passes through chooseCustomer() to finishWith(), which stores the
 * choice and ends the dialog.
 */
#include "ui/till/partner_selection_dialog.h"

#include "core/common/async_run.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/partner_listing.h"
#include "core/partners/partner_store.h"
#include "ui/partners/address_selection_dialog.h"
#include "ui/partners/clickable_row.h"
#include "ui/partners/customer_form_screen.h"
#include "ui/partners/dialog_header.h"
#include "ui/partners/partner_look.h"
#include "ui/shell/navigator.h"
#include "ui/till/partner_list_model.h"
#include "ui/till/partner_row_delegate.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

using L = AppLocalizations;

// Customers read at a time: a few screens of rows.
constexpr std::size_t kPickerPage = 100;

// The outcome of a read of the customers on the worker thread.
struct LoadOutcome {
    // Set when the read succeeded, even if no customer matched; empty when it failed, and then
    // error holds the message.
    std::optional<PartnerListing::Page> page;
    QString error;
};

// Reads the page of the customers that match `text` after `after` off the UI
// thread and hands it to apply on the receiver's. The read holds a listing of
// its own over the shared table store: it may outlive the picker.
void readPickerPage(QObject* receiver, SimpleDatabaseService& store, const QString& text,
                    std::optional<RecordPageCursor> after, std::function<void(LoadOutcome)> apply)
{
    AsyncRun::run(
        receiver,
        [listing = PartnerListing(store), text, after = std::move(after)]() mutable -> LoadOutcome {
            // Failures are caught on the worker and travel as data, so that apply can show the
            // message on the receiver's thread.
            try {
                return {listing.activeCustomers(text, after, kPickerPage), {}};
            } catch (const std::exception& e) {
                return {std::nullopt, PosError::messageOf(e)};
            }
        },
        std::move(apply));
}

}  // namespace

PartnerSelectionDialog::PartnerSelectionDialog(std::optional<Partner> selectedPartner, PartnerStore& store,
                                               CloudOperations& cloud, QWidget* parent)
    : QDialog(parent),
      selected_(std::move(selectedPartner)),
      store_(store),
      cloud_(cloud)
{
    using namespace LayoutBuilder;
    setObjectName(QStringLiteral("partnerSelectionDialog"));
    setModal(true);
    auto* header = new DialogHeader(QString(), QStringLiteral("people"), this);
    title_ = header->title();
    closeButton_ = header->closeButton();

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("searchField"));
    search_->setMinimumHeight(40);
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 20, PartnerLook::grey()),
                       QLineEdit::LeadingPosition);

    noCustomer_ = new ClickableRow(this);
    noCustomer_->setObjectName(QStringLiteral("noCustomerRow"));
    noCustomerText_ = new QLabel(noCustomer_);
    noCustomerMark_ = PartnerLook::iconLabel(QStringLiteral("check_circle"), 22, PartnerLook::blue(), noCustomer_);
    // Shown only when the order has no customer yet.
    noCustomerMark_->setVisible(!selected_.has_value());
    Row{
        PartnerLook::iconLabel(QStringLiteral("person_off"), 22, PartnerLook::grey(), noCustomer_),
        Stretched{noCustomerText_, 1},
        noCustomerMark_,
    }
        .spacing(12)
        .margins(16, 10, 16, 10)
        .attachTo(noCustomer_);
    auto* divider = new QFrame(this);
    divider->setProperty("surface", QStringLiteral("divider"));
    // Creates the model, list and delegate as well, so it must run before the connections below.
    QStackedWidget* body = buildBody();

    addButton_ = new QPushButton(this);
    addButton_->setObjectName(QStringLiteral("addNewCustomerButton"));
    addButton_->setMinimumHeight(44);
    // As an auto-default button of a QDialog it could take the Enter pressed in the search field
    // and open the customer form.
    addButton_->setAutoDefault(false);
    Column{header, search_, noCustomer_, divider, Stretched{body, 1}, addButton_}
        .spacing(12)
        .margins(20, 16, 20, 16)
        .attachTo(this);

    // Every change of the text starts a read at once. The rows shown stay until the answer comes,
    // so the list does not flicker to the ring while typing.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { readFirstPage(text, false); });
    connect(model_, &PartnerListModel::moreWanted, this, &PartnerSelectionDialog::readNextPage);
    // The keys of the search field also walk the list: Up and Down move over the rows, Enter
    // chooses the row reached. The list itself chooses a row on Enter when it has the focus.
    search_->installEventFilter(this);
    connect(list_, &QListView::activated, this, [this](const QModelIndex& i) { choosePartner(i.row()); });
    connect(noCustomer_, &ClickableRow::clicked, this, [this] { finishWith(std::nullopt); });
    connect(delegate_, &PartnerRowDelegate::chosen, this, [this](const QModelIndex& i) { choosePartner(i.row()); });
    connect(delegate_, &PartnerRowDelegate::editRequested, this,
            [this](const QModelIndex& i) { editPartner(i.row()); });
    connect(addButton_, &QPushButton::clicked, this, &PartnerSelectionDialog::createNewPartner);

    // The widgets get their texts here, once all of them exist; a change of language later runs
    // the same method.
    retranslate();
    showState();
    loadPartners();
}

// The list of customers, or the ring while the first page is read, or the
// words for no match.
QStackedWidget* PartnerSelectionDialog::buildBody()
{
    using namespace LayoutBuilder;
    body_ = new QStackedWidget(this);
    auto* loadingPage = new QWidget(body_);
    ring_ = new BusyRing(palette().color(QPalette::Highlight), 36, loadingPage);
    Column{Stretch{}, Aligned{ring_, Qt::AlignHCenter}, Stretch{}}.attachTo(loadingPage);
    auto* emptyPage = new QWidget(body_);
    auto* emptyIcon = PartnerLook::iconLabel(QStringLiteral("person_search"), 48, PartnerLook::grey(), emptyPage);
    emptyLabel_ = new QLabel(emptyPage);
    emptyLabel_->setObjectName(QStringLiteral("emptyLabel"));
    emptyLabel_->setProperty("role", QStringLiteral("secondary"));
    emptyLabel_->setAlignment(Qt::AlignCenter);
    Column{Stretch{}, Aligned{emptyIcon, Qt::AlignHCenter}, emptyLabel_, Stretch{}}.spacing(8).attachTo(emptyPage);
    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("partnerList"));
    list_->setFrameShape(QFrame::NoFrame);
    // Holds because the delegate gives each row the same height; the view can then lay out long
    // lists without measuring every row.
    list_->setUniformItemSizes(true);
    // Needed for the delegate's hover colour, since the pointer moves over rows with no button
    // pressed.
    list_->setMouseTracking(true);
    // The view's own selection is off: the check mark comes from the model's SelectedRole and the
    // keyboard highlight from the current index.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    model_ = new PartnerListModel(this);
    model_->setSelectedPartner(selected_);
    delegate_ = new PartnerRowDelegate(list_);
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    // The order matters: showState() picks the pages by number, 0 for the ring, 1 for no match and
    // 2 for the list.
    body_->addWidget(loadingPage);
    body_->addWidget(emptyPage);
    body_->addWidget(list_);
    return body_;
}

void PartnerSelectionDialog::retranslate()
{
    const QString title = L::in(this).posSelectCustomer();
    setWindowTitle(title);
    title_->setText(title);
    search_->setPlaceholderText(L::in(this).customersSearchHint());
    noCustomerText_->setText(L::in(this).posNoCustomer());
    emptyLabel_->setText(L::in(this).customersEmptyTitle());
    addButton_->setText(L::in(this).posAddNewCustomer());
    LeadingAlignment::apply(this);
}

void PartnerSelectionDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void PartnerSelectionDialog::showEvent(QShowEvent* event)
{
    DialogHeader::fitToWindow(this, 0.9, 600, 0.8, 700);
    // Runs at each show, so the size and the focus in the search field are also set again when the
    // picker returns from the customer form.
    resize(maximumSize());
    QDialog::showEvent(event);
    search_->setFocus();
}

bool PartnerSelectionDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The keys are taken over only while the list page is in front; with the ring or the empty
    // page showing they stay with the search field.
    if (watched != search_ || event->type() != QEvent::KeyPress || body_->currentWidget() != list_)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int rows = model_->rowCount();
    // Minus one stands for no row reached yet, as after each new first page.
    const int current = list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        if (rows == 0) return true;
        // Held within the rows read: from no row both keys land on row 0, and with 100 rows Down
        // on row 99 stays there.
        const int next = key == Qt::Key_Down ? std::min(current + 1, rows - 1) : std::max(current - 1, 0);
        list_->setCurrentIndex(model_->index(next));
        list_->scrollTo(list_->currentIndex());
        // The delegate colours the row by the current index, so the row left and the row reached
        // must both be drawn again.
        list_->viewport()->update();
        return true;
    }
    // With no row reached, Enter is not taken here and goes on to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current >= 0) {
        choosePartner(current);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Asks for the mark's own hidden flag: isVisible() would also be false whenever the dialog itself
// is not on screen.
bool PartnerSelectionDialog::isNoCustomerMarked() const { return !noCustomerMark_->isHidden(); }

void PartnerSelectionDialog::showState()
{
    // Loading comes before the row count, so the ring shows rather than the words for no match
    // while the rows are still to come.
    if (loading_)
        body_->setCurrentIndex(0);
    else if (model_->rowCount() == 0)
        body_->setCurrentIndex(1);
    else
        body_->setCurrentIndex(2);
}

void PartnerSelectionDialog::loadPartners()
{
    // Every customer, whatever the field holds: its text applies again at its next change.
    readFirstPage(QString(), true);
}

void PartnerSelectionDialog::readFirstPage(const QString& text, bool showLoading)
{
    if (showLoading) {
        loading_ = true;
        showState();
    }
    // Each first page gets a number of its own, and only the latest may answer. If "a" was read as
    // 5 and "ab" as 6, the answer to 5 is dropped even when it arrives last.
    const int generation = ++loadGeneration_;
    readPickerPage(this, store_.tableStore(), text, std::nullopt, [this, generation, text](LoadOutcome outcome) {
        // A later read answers for the list.
        if (generation != loadGeneration_) return;
        // Cleared by whichever read is the latest, also when typing overtook the opening read that
        // had put up the ring.
        loading_ = false;
        if (outcome.page) {
            // Recorded together with the rows it produced, not when typed, so that readNextPage()
            // continues the search on show. After a failed read the old rows and their text both
            // stay.
            shownText_ = text;
            model_->setPage(std::move(outcome.page->partners), outcome.page->next);
            // The same row number would now mean another customer, so Enter must not choose until
            // an arrow key has reached a row again.
            list_->setCurrentIndex(QModelIndex());
        } else {
            SnackBar::showColored(this, L::in(this).tillErrorLoadingPartners(outcome.error), PartnerLook::red());
        }
        showState();
        // Emitted after a failure too, but not for an answer that was dropped.
        Q_EMIT loaded();
    });
}

void PartnerSelectionDialog::readNextPage()
{
    const std::optional<RecordPageCursor> after = model_->nextPage();
    if (!after) return;
    // Taken without raising it: a further page adds to the rows and must not cancel a first page,
    // while a first page started afterwards makes this answer stale.
    const int generation = loadGeneration_;
    readPickerPage(this, store_.tableStore(), shownText_, after, [this, generation](LoadOutcome outcome) {
        if (generation != loadGeneration_) return;
        if (outcome.page) {
            model_->appendPage(std::move(outcome.page->partners), outcome.page->next);
        } else {
            // appendPage() clears the flag on success; after a failure it must be cleared here, or
            // the model would not ask for this page again.
            model_->setFetching(false);
            SnackBar::showColored(this, L::in(this).tillErrorLoadingPartners(outcome.error), PartnerLook::red());
        }
        Q_EMIT loaded();
    });
}

void PartnerSelectionDialog::choosePartner(int row)
{
    if (row < 0 || row >= model_->rowCount()) return;
    chooseCustomer(model_->partnerAt(row));
}

void PartnerSelectionDialog::chooseCustomer(const Partner& partner)
{
    // Without addresses the customer alone is the choice; otherwise the picker waits for an
    // address and passes the pair on.
    if (partner.addresses.empty()) {
        finishWith(partner);
        return;
    }
    auto* addresses = new AddressSelectionDialog(partner.addresses, partner.defaultAddress(), this);
    addresses->setAttribute(Qt::WA_DeleteOnClose);
    // The customer is captured by value: the reference may point into the model, whose rows can be
    // replaced while the address dialog is open.
    connect(addresses, &QDialog::accepted, this, [this, addresses, partner] {
        // Closed without a choice, the picker stays open.
        if (const auto address = addresses->chosen()) finishWith(PartnerWithAddress{partner, *address});
    });
    addresses->open();
}

void PartnerSelectionDialog::editPartner(int row)
{
    if (row < 0 || row >= model_->rowCount()) return;
    openCustomerForm(model_->partnerAt(row));
}

void PartnerSelectionDialog::createNewPartner() { openCustomerForm(std::nullopt); }

void PartnerSelectionDialog::openCustomerForm(std::optional<Partner> partner)
{
    Navigator* navigator = Navigator::of(this);
    // Does nothing without a navigator to hold the form, or while a form is already open.
    if (!navigator || form_) return;
    // Worked out before partner is moved into the form.
    const bool creating = !partner;
    auto* form = new CustomerFormScreen(std::move(partner), store_, cloud_);
    form_ = form;
    // A customer made here is the one the cashier wants: the picker chooses it once it is stored.
    auto created = std::make_shared<std::optional<long long>>();
    if (creating) connect(form, &CustomerFormScreen::saved, this, [created](long long id) { *created = id; });
    // The form is a page of the window: the picker steps aside until it closes.
    hide();
    connect(form, &CustomerFormScreen::closed, this, [this, created](bool saved) {
        form_ = nullptr;
        show();
        // Left without saving, the picker returns with the rows it had.
        if (!saved) return;
        if (*created) {
            // A new customer goes straight to chooseCustomer(), which asks for an address if there
            // are any. If the store does not find the id, the list is read again.
            if (const std::optional<Partner> made = store_.find(**created)) {
                chooseCustomer(*made);
                return;
            }
        }
        loadPartners();
    });
    navigator->push(form);
}

void PartnerSelectionDialog::finishWith(std::optional<Choice> choice)
{
    // Stored before the dialog ends, because accept() and reject() emit their signals at once and
    // a listener may read the choice.
    choice_ = std::move(choice);
    if (choice_)
        accept();
    else
        reject();
}
