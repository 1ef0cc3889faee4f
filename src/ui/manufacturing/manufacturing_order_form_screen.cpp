/*
 * Draws one order from a state object and turns clicks and typing into calls on it. build makes
 * the page's fixed widgets; after that the state's signals lead to showOrder, showActions or a
 * smaller redraw, and the fields write back to the state as they are edited. The writing actions
 * hand the state a callback from whenWritten, which shows a message and then closes the page or
 * loads it again. Which buttons show and whether the order is stored is asked of the state, not
 * kept here.
 */
#include "ui/manufacturing/manufacturing_order_form_screen.h"
#include "ui/manufacturing/manufacturing_order_cards.h"
#include "ui/manufacturing/manufacturing_page_parts.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/manufacturing_rights.h"
#include "ui/manufacturing/manufacturing_status_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;
using Step = ManufacturingOrderFormState::Step;
using Parts = ManufacturingPageParts;

// Lays the card's column out with the cards' margins.
void fillCard(QWidget* card, Column column) { column.margins(16, 12, 16, 12).attachTo(card); }

// Makes a message line that starts hidden; createOrder fills it and decides whether it shows.
QLabel* orderFormError(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kRed)));
    label->hide();
    return label;
}

}  // namespace

// build comes first, as the handlers connected after it use its widgets. Without the right the
// page is still built, so the accessors return real widgets, but only the refusal shows and
// nothing is read.
ManufacturingOrderFormScreen::ManufacturingOrderFormScreen(Services services, std::optional<long long> orderId,
                                                           QWidget* parent)
    : QWidget(parent),
      services_(services),
      state_(services_.manufacturing, orderId)
{
    build();
    connect(&state_, &DocumentScreenState::changed, this, &ManufacturingOrderFormScreen::showOrder);
    connect(&state_, &DocumentScreenState::busyChanged, this, &ManufacturingOrderFormScreen::showActions);
    // A new preview redraws only its own card, so the quantity being typed stays as it is.
    // previewShown comes last, when the rows are drawn.
    connect(&state_, &ManufacturingOrderFormState::previewChanged, this, [this] {
        creation_.preview->setVisible(state_.showsPreview());
        creation_.preview->showPreview(state_.preview());
        Q_EMIT previewShown();
    });
    connect(&state_, &ManufacturingOrderFormState::componentsChanged, this,
            [this] { components_->showComponents(state_.components()); });
    connect(&state_, &ManufacturingOrderFormState::scheduledDateChanged, this,
            [this] { creation_.showDate(state_.scheduledDate(), this); });
    if (!ManufacturingRights::mayUse(services_.user)) {
        pages_.pages->setCurrentWidget(pages_.denied);
        return;
    }
    loadData();
}

// Defined here because the header only forward-declares ManufacturingStoredOrderCards, and the
// unique_ptr needs the full class to delete it.
ManufacturingOrderFormScreen::~ManufacturingOrderFormScreen() = default;

// Builds from the outside in: the page, its bar, the stack with spinner and form, then the cards.
// The closing showOrder uses the buttons and the cards, so it has to stay after they are made.
void ManufacturingOrderFormScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("manufacturingOrderFormScreen"));
    QVBoxLayout* column = ManufacturingPageParts::contentColumn(this, pages_.pages);
    QWidget* content = column->parentWidget();
    actions_ = Actions::make(this);
    column->addWidget(actions_.bar);
    pages_.stack = new QStackedWidget(content);
    pages_.spinner = ListPages::loading(CatalogLook::kBlue, pages_.stack);
    auto* scroll = new QScrollArea(pages_.stack);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    pages_.form = new QWidget(scroll);
    // This helper is no QObject, so no Qt parent deletes it: the unique_ptr owns it.
    stored_ = std::make_unique<ManufacturingStoredOrderCards>(pages_.form);
    creation_ = Creation::make(this, pages_.form);
    components_ = new ManufacturingComponentsCard(pages_.form);
    connect(components_->refreshButton(), &QPushButton::clicked, this,
            &ManufacturingOrderFormScreen::refreshComponents);
    components_->hide();
    // One column serves both a new and a stored order: hidden cards take no room in it. The
    // stretch keeps short content at the top.
    Column{stored_->statusCard(), stored_->productCard(), creation_.host, components_, Stretch{}}
        .margins(16, 12, 16, 16)
        .spacing(12)
        .attachTo(pages_.form);
    LeadingAlignment::apply(pages_.form);
    scroll->setWidget(pages_.form);
    // The order matters: the spinner gets index 0 and the scroll area index 1, and loadData goes
    // back to the form by that index.
    pages_.stack->addWidget(pages_.spinner);
    pages_.stack->addWidget(scroll);
    pages_.stack->setCurrentWidget(scroll);
    column->addWidget(pages_.stack, 1);

    pages_.denied = ManufacturingPageParts::addDeniedPanel(pages_.pages, QStringLiteral("manufacturingDenied"),
                                                           ManufacturingRights::deniedText());
    showOrder();
}

// Makes the whole set of buttons once. show decides later which can be seen, so the row needs no
// rebuilding when the order moves on.
ManufacturingOrderFormScreen::Actions ManufacturingOrderFormScreen::Actions::make(ManufacturingOrderFormScreen* screen)
{
    Actions parts;
    QHBoxLayout* row = nullptr;
    QFrame* bar = ManufacturingPageParts::actionBar(screen, row);
    parts.bar = bar;
    // Each call also adds its button to the row, so the order of the calls is the order on screen.
    const auto filled = [screen, bar, row](QString (L::*text)() const, const char* name,
                                           void (ManufacturingOrderFormScreen::*run)()) {
        auto* button = new QPushButton((L::in(screen).*text)().toUpper(), bar);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, screen, run);
        row->addWidget(button);
        return button;
    };
    parts.create = filled(&L::create, "createButton", &ManufacturingOrderFormScreen::createOrder);
    parts.confirm = filled(&L::confirm, "confirmButton", &ManufacturingOrderFormScreen::confirmOrder);
    parts.start = filled(&L::start, "startButton", &ManufacturingOrderFormScreen::startProduction);
    parts.produce = filled(&L::produce, "produceButton", &ManufacturingOrderFormScreen::completeProduction);
    row->addSpacing(4);
    parts.cancel = new QPushButton(L::in(screen).cancel().toUpper(), bar);
    parts.cancel->setObjectName(QStringLiteral("cancelOrderButton"));
    parts.cancel->setProperty("outlined", true);
    connect(parts.cancel, &QPushButton::clicked, screen, &ManufacturingOrderFormScreen::cancelOrder);
    parts.discard = new QPushButton(L::in(screen).discard().toUpper(), bar);
    parts.discard->setObjectName(QStringLiteral("discardButton"));
    parts.discard->setProperty("outlined", true);
    // Discard calls nothing on the state; it only closes the page.
    connect(parts.discard, &QPushButton::clicked, screen, [screen] { ManufacturingPageParts::closePage(screen); });
    row->addWidget(parts.cancel);
    row->addWidget(parts.discard);
    row->addStretch(1);
    parts.refresh = ManufacturingPageParts::refreshButton(bar, L::in(screen).refresh());
    connect(parts.refresh, &QToolButton::clicked, screen, &ManufacturingOrderFormScreen::loadData);
    row->addWidget(parts.refresh);
    return parts;
}

// Wires each field straight to the state, so an edit is kept there at once and createOrder has no
// fields to read. A stored order reuses these cards with the product choice hidden.
ManufacturingOrderFormScreen::Creation ManufacturingOrderFormScreen::Creation::make(
    ManufacturingOrderFormScreen* screen, QWidget* parent)
{
    Creation parts;
    auto* host = new QWidget(parent);
    parts.host = host;
    const L& texts = L::in(screen);
    ManufacturingOrderFormState* state = &screen->state_;

    // The product to make (creating only).
    QWidget* choiceCard = Parts::card(host, QStringLiteral("productChoiceCard"));
    parts.choiceCard = choiceCard;
    parts.productList = new QComboBox(choiceCard);
    parts.productList->setObjectName(QStringLiteral("productList"));
    parts.productList->setPlaceholderText(texts.chooseProductWithBOM());
    parts.productList->setMinimumHeight(40);
    // Passes the row number, which works as long as the list is filled in the order of
    // productsWithBoms, as showChoices does.
    connect(parts.productList, &QComboBox::currentIndexChanged, screen, [state](int index) { state->choose(index); });
    parts.productError = orderFormError(choiceCard, QStringLiteral("productError"));
    fillCard(choiceCard, Column{Parts::caption(texts.selectProductToManufacture(), choiceCard, "title"),
                                parts.productList, parts.productError});

    auto* quantityCard = Parts::card(host, QStringLiteral("quantityCard"));
    parts.quantity = new QLineEdit(state->quantityText(), quantityCard);
    parts.quantity->setObjectName(QStringLiteral("quantityField"));
    // Only a hint for on-screen keyboards: other text can still be typed, and createOrder asks the
    // state for the verdict on it.
    parts.quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(parts.quantity, &QLineEdit::textChanged, screen,
            [state](const QString& text) { state->setQuantityText(text); });
    parts.quantityError = orderFormError(quantityCard, QStringLiteral("quantityError"));
    fillCard(quantityCard, Column{Parts::caption(texts.quantityToProduce(), quantityCard, "title"), parts.quantity,
                                  parts.quantityError});
    parts.preview = new ManufacturingPreviewCard(host);
    connect(parts.preview->checkButton(), &QPushButton::clicked, screen,
            &ManufacturingOrderFormScreen::checkAvailability);
    parts.preview->hide();

    auto* dateCard = Parts::card(host, QStringLiteral("dateCard"));
    parts.dateBox = new QPushButton(dateCard);
    parts.dateBox->setObjectName(QStringLiteral("dateBox"));
    parts.dateBox->setProperty("outlined", true);
    parts.dateBox->setMinimumHeight(40);
    parts.dateText = Parts::plainText(QString(), parts.dateBox, QStringLiteral("dateText"));
    // The labels lie on top of the button; this lets clicks and hovering go to the button beneath
    // as if they were not there.
    parts.dateText->setAttribute(Qt::WA_TransparentForMouseEvents);
    QLabel* calendar = MaterialIcons::label(parts.dateBox, QStringLiteral("calendar_today"), 18, CatalogLook::kGrey);
    calendar->setAttribute(Qt::WA_TransparentForMouseEvents);
    Row{Stretched{parts.dateText, 1}, calendar}.margins(12, 0, 12, 0).attachTo(parts.dateBox);
    connect(parts.dateBox, &QPushButton::clicked, screen, &ManufacturingOrderFormScreen::pickScheduledDate);
    fillCard(dateCard, Column{Parts::caption(texts.scheduledDateOptional(), dateCard, "title"), parts.dateBox});

    // Responsible and notes.
    auto* responsibleCard = Parts::card(host, QStringLiteral("responsibleCard"));
    parts.responsible = new QLineEdit(responsibleCard);
    parts.responsible->setObjectName(QStringLiteral("responsibleField"));
    parts.responsible->setPlaceholderText(texts.enterResponsibleName());
    connect(parts.responsible, &QLineEdit::textChanged, screen,
            [state](const QString& text) { state->setResponsible(text); });
    fillCard(responsibleCard,
             Column{Parts::caption(texts.responsibleOptional(), responsibleCard, "title"), parts.responsible});

    auto* notesCard = Parts::card(host, QStringLiteral("notesCard"));
    QPlainTextEdit* notes = new QPlainTextEdit(notesCard);
    parts.notes = notes;
    notes->setObjectName(QStringLiteral("notesField"));
    // Tab moves on to the next field, as everywhere else in the form.
    notes->setTabChangesFocus(true);
    notes->setPlaceholderText(texts.addAdditionalNotes());
    // Three lines of text plus 18 pixels: with a line spacing of 17 the field is 17 * 3 + 18 = 69
    // pixels high.
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 3 + 18);
    connect(notes, &QPlainTextEdit::textChanged, screen, [state, notes] { state->setNotes(notes->toPlainText()); });
    fillCard(notesCard, Column{Parts::caption(texts.dialogNotesLabel(), notesCard, "title"), notes});

    Column{choiceCard, quantityCard, parts.preview, dateCard, responsibleCard, notesCard}
        .noMargins()
        .spacing(12)
        .attachTo(host);
    return parts;
}

// This and the accessors below are defined here because the header knows the card classes only by
// name and cannot call into them.
std::vector<QWidget*> ManufacturingOrderFormScreen::componentTiles() const { return components_->tiles(); }

QWidget* ManufacturingOrderFormScreen::statusCard() const { return stored_->statusCard(); }

QLabel* ManufacturingOrderFormScreen::statusChip() const { return stored_->statusChip(); }

QWidget* ManufacturingOrderFormScreen::previewCard() const { return creation_.preview; }

QLabel* ManufacturingOrderFormScreen::previewBanner() const { return creation_.preview->banner(); }

QPushButton* ManufacturingOrderFormScreen::checkButton() const { return creation_.preview->checkButton(); }

QWidget* ManufacturingOrderFormScreen::componentsCard() const { return components_; }

QPushButton* ManufacturingOrderFormScreen::componentsRefreshButton() const { return components_->refreshButton(); }

// The drawing comes from the state's changed signal. The callback reports a failure, and in either
// case brings the form back in place of the spinner and emits loaded.
void ManufacturingOrderFormScreen::loadData()
{
    if (!ManufacturingRights::mayUse(services_.user)) return;
    pages_.stack->setCurrentWidget(pages_.spinner);
    state_.load([this](const Outcome& outcome) {
        if (!outcome.ok())
            SnackBar::showColored(this, L::in(this).errorLoadingDataPrefix() + outcome.message, CatalogLook::kRed);
        pages_.stack->setCurrentIndex(1);
        Q_EMIT loaded();
    });
}

void ManufacturingOrderFormScreen::showOrder()
{
    creation_.showChoices(state_);
    const bool stored = state_.isStored();
    stored_->setVisible(stored);
    creation_.showStored(stored);
    if (stored) {
        // isStored must imply that order() holds a value, as it is dereferenced here.
        stored_->showOrder(*state_.order());
        creation_.preview->hide();
    }
    creation_.showDate(state_.scheduledDate(), this);
    components_->showComponents(state_.components());
    showActions();
}

// Brings the fields in line with the state. The product list and the quantity are kept quiet
// meanwhile; otherwise their handlers would pass the redraw to choose and setQuantityText as if it
// were a user's edit.
void ManufacturingOrderFormScreen::Creation::showChoices(const ManufacturingOrderFormState& state) const
{
    {
        // Lives for this block only. Without it clear() could send index -1 to choose before
        // chosenIndex() is read below.
        const QSignalBlocker quiet(productList);
        productList->clear();
        for (const Json& entry : state.productsWithBoms())
            productList->addItem(ManufacturingOrderFormState::choiceText(entry));
        productList->setCurrentIndex(state.chosenIndex());
    }
    const QSignalBlocker quiet(quantity);
    // Setting a text moves the cursor to its end, so a field that already matches is left alone.
    // That matters when a redraw comes while someone is typing.
    if (quantity->text() != state.quantityText()) quantity->setText(state.quantityText());
    if (responsible->text() != state.responsible()) responsible->setText(state.responsible());
    if (notes->toPlainText() != state.notes()) notes->setPlainText(state.notes());
}

void ManufacturingOrderFormScreen::Creation::showStored(bool stored) const
{
    choiceCard->setVisible(!stored);
    // A stored order's fields are shown as they are stored: the actions act on the stored order.
    quantity->setReadOnly(stored);
    responsible->setReadOnly(stored);
    notes->setReadOnly(stored);
    // A button has no read-only mode, so it is disabled instead, which also keeps a click from
    // opening the date picker.
    dateBox->setEnabled(!stored);
}

// Also the whole answer to busyChanged: when work starts or ends only the buttons change, and the
// fields are not redrawn.
void ManufacturingOrderFormScreen::showActions()
{
    actions_.show(state_.buttons(), !state_.isBusy(), {creation_.preview->checkButton(), components_->refreshButton()});
}

void ManufacturingOrderFormScreen::Actions::show(const ManufacturingOrderFormState::Buttons& shown, bool idle,
                                                 std::initializer_list<QPushButton*> alsoIdle) const
{
    create->setVisible(shown.create);
    confirm->setVisible(shown.confirm);
    start->setVisible(shown.start);
    produce->setVisible(shown.produce);
    discard->setVisible(shown.discard);
    cancel->setVisible(shown.cancel);
    // Showing and enabling are separate: a visible button turns inactive while work runs. Discard
    // is not in this list, so the page can still be left then.
    for (QPushButton* button : {create, confirm, start, produce, cancel}) button->setEnabled(idle);
    for (QPushButton* button : alsoIdle) button->setEnabled(idle);
}

void ManufacturingOrderFormScreen::Creation::showDate(const std::optional<QDate>& day, const QWidget* screen) const
{
    if (day) {
        dateText->setText(BidiText::leftToRightIn(screen, Time::localDay(*day)));
        // Clears the grey of an earlier prompt, which would otherwise stay on the date.
        dateText->setStyleSheet(QString());
    } else {
        dateText->setText(L::in(screen).selectDate());
        dateText->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kGrey)));
    }
}

// Draws nothing itself; the label follows through the state's scheduledDateChanged.
void ManufacturingOrderFormScreen::selectScheduledDate(const std::optional<QDate>& day)
{
    state_.selectScheduledDate(day);
}

// The selected day and the limits come from the state. The pick arrives later through the dialog's
// signal and then goes through selectScheduledDate.
void ManufacturingOrderFormScreen::pickScheduledDate()
{
    if (state_.isStored()) return;
    const ManufacturingOrderFormState::DayRange days = state_.dayRange();
    DatePickDialog::Options options;
    options.selected = days.selected;
    options.first = days.first;
    options.last = days.last;
    options.cancelText = L::in(this).cancel();
    options.okText = L::in(this).ok();
    DatePickDialog* dialog = DatePickDialog::pick(this, QStringLiteral("scheduledDatePicker"), options);
    connect(dialog, &DatePickDialog::picked, this, [this](const QDate& day) { selectScheduledDate(day); });
}

// Copies its texts and times into the callback, which may run after the calling method has
// returned. Produce passes 3000, true, 5000: success shows for 3 seconds and the page closes,
// while a failure shows for 5 seconds and the page stays open. Confirm passes 4000, false, 4000,
// so its success loads the order again.
DocumentScreenState::Ended ManufacturingOrderFormScreen::whenWritten(const QString& done, const QColor& color,
                                                                     int durationMs, bool close, int failureMs)
{
    return [this, done, color, durationMs, close, failureMs](const Outcome& outcome) {
        if (!outcome.ok()) {
            fail(outcome.message, failureMs);
            return;
        }
        if (close) {
            // Shown on the window, since this page is about to close and a message on it would go
            // too. closePage comes last, after both signals have been emitted.
            SnackBar::showColored(window(), done, color, durationMs);
            Q_EMIT changed();
            Q_EMIT actionFinished();
            ManufacturingPageParts::closePage(this);
            return;
        }
        SnackBar::showColored(this, done, color, durationMs);
        Q_EMIT actionFinished();
        loadData();
    };
}

// The outcome only says whether the check ran; whether the stock is enough is read from the
// state's preview. A shortage is therefore still a success here, told in orange instead of green.
void ManufacturingOrderFormScreen::checkAvailability()
{
    state_.checkAvailability([this](const Outcome& outcome) {
        if (outcome.ok()) {
            if (state_.preview().insufficient)
                SnackBar::showColored(this, L::in(this).insufficientMaterialsCheckTable(), CatalogLook::kOrange, 3000);
            else
                SnackBar::showColored(this, L::in(this).allMaterialsAvailable(), CatalogLook::kGreen, 2000);
        }
        Q_EMIT actionFinished();
    });
}

void ManufacturingOrderFormScreen::refreshComponents()
{
    state_.refreshComponents([this](const Outcome& outcome) {
        if (!outcome.ok()) {
            fail(outcome.message, 4000);
            return;
        }
        SnackBar::showColored(this, L::in(this).stockQuantitiesRefreshed(), CatalogLook::kGreen, 2000);
        Q_EMIT actionFinished();
    });
}

// Marks both fields before deciding, so a missing product and a missing quantity are seen at once.
// Nothing is written unless the whole check passes.
void ManufacturingOrderFormScreen::createOrder()
{
    // A second click while work runs is dropped, so it cannot start another order.
    if (state_.isBusy()) return;
    const ManufacturingOrderFormState::Check check = state_.check();
    using Problem = ManufacturingOrderFormState::QuantityProblem;
    // An empty string stands for a good quantity and hides the line, which also removes the
    // message of an earlier attempt.
    const QString quantityProblem = check.quantity == Problem::missing   ? L::in(this).pleaseEnterQuantity()
                                    : check.quantity == Problem::invalid ? L::in(this).pleaseEnterValidQuantity()
                                                                         : QString();
    creation_.quantityError->setText(quantityProblem);
    creation_.quantityError->setVisible(!quantityProblem.isEmpty());
    creation_.productError->setText(L::in(this).pleaseSelectAProduct());
    creation_.productError->setVisible(check.productMissing);
    if (!check.ok()) {
        SnackBar::showColored(this, L::in(this).selectProductAndFillRequired(), CatalogLook::kRed, 4000);
        Q_EMIT actionFinished();
        return;
    }
    state_.create(whenWritten(L::in(this).manufacturingOrderCreated(), CatalogLook::kGreen, 4000, true, 4000));
}

// Goes ahead without a question, as does startProduction. The page stays open, and the reload
// brings the new status and buttons.
void ManufacturingOrderFormScreen::confirmOrder()
{
    state_.act(Step::confirm,
               whenWritten(L::in(this).manufacturingOrderConfirmed(), CatalogLook::kGreen, 4000, false, 4000));
}

void ManufacturingOrderFormScreen::startProduction()
{
    state_.act(Step::start, whenWritten(L::in(this).productionStarted(), CatalogLook::kGreen, 4000, false, 4000));
}

// The question is asked only for an order with an id and while nothing runs; otherwise the click
// is ignored without a signal. Answering no does emit actionFinished.
void ManufacturingOrderFormScreen::completeProduction()
{
    if (!state_.order() || !state_.order()->id || state_.isBusy()) return;
    // Built step by step instead of through ConfirmationDialog::ask, because the confirm button is
    // recoloured before exec shows it.
    ConfirmationDialog dialog(this, L::in(this).completeProduction(), L::in(this).completeProductionQuestion(),
                              L::in(this).cancel(), L::in(this).completeAction(), false);
    dialog.confirmButton()->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-color: %1; }")
            .arg(CatalogLook::css(CatalogLook::kGreen)));
    if (dialog.exec() != QDialog::Accepted) {
        Q_EMIT actionFinished();
        return;
    }
    state_.act(Step::produce, whenWritten(L::in(this).productionCompleted(), CatalogLook::kGreen, 3000, true, 5000));
}

// Has the same guard as completeProduction, but its question names the order by its reference.
void ManufacturingOrderFormScreen::cancelOrder()
{
    if (!state_.order() || !state_.order()->id || state_.isBusy()) return;
    const bool yes = ConfirmationDialog::ask(this, L::in(this).cancelManufacturingOrder(),
                                             L::in(this).cancelManufacturingOrderQuestion(state_.order()->reference),
                                             L::in(this).no(), L::in(this).yesCancel(), true);
    if (!yes) {
        Q_EMIT actionFinished();
        return;
    }
    state_.act(Step::cancel,
               whenWritten(L::in(this).manufacturingOrderCancelled(), CatalogLook::kOrange, 4000, true, 4000));
}

// The common end of a failed write or stock refresh: the page stays open, so the user can try
// again.
void ManufacturingOrderFormScreen::fail(const QString& error, int durationMs)
{
    SnackBar::showColored(this, L::in(this).errorPrefix() + error, CatalogLook::kRed, durationMs);
    Q_EMIT actionFinished();
}
