#include "ui/manufacturing/manufacturing_order_form_screen.h"
#include "ui/manufacturing/manufacturing_order_cards.h"
#include "ui/manufacturing/manufacturing_page_parts.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/manufacturing_rights.h"
#include "ui/manufacturing/manufacturing_status_look.h"
#include "ui/shell/navigator.h"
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

QLabel* orderFormError(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kRed)));
    label->hide();
    return label;
}

}  // namespace

ManufacturingOrderFormScreen::ManufacturingOrderFormScreen(Services services, std::optional<long long> orderId,
                                                           QWidget* parent)
    : QWidget(parent),
      services_(services),
      state_(services_.manufacturing, orderId)
{
    build();
    connect(&state_, &DocumentScreenState::changed, this, &ManufacturingOrderFormScreen::showOrder);
    connect(&state_, &DocumentScreenState::busyChanged, this, &ManufacturingOrderFormScreen::showActions);
    connect(&state_, &ManufacturingOrderFormState::previewChanged, this, &ManufacturingOrderFormScreen::showPreview);
    connect(&state_, &ManufacturingOrderFormState::componentsChanged, this,
            &ManufacturingOrderFormScreen::showComponents);
    connect(&state_, &ManufacturingOrderFormState::scheduledDateChanged, this, &ManufacturingOrderFormScreen::showDate);
    if (!ManufacturingRights::mayUse(services_.user)) {
        pages_->setCurrentWidget(denied_);
        return;
    }
    loadData();
}

ManufacturingOrderFormScreen::~ManufacturingOrderFormScreen() = default;

void ManufacturingOrderFormScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("manufacturingOrderFormScreen"));
    QVBoxLayout* column = ManufacturingPageParts::contentColumn(this, pages_);
    QWidget* content = column->parentWidget();
    column->addWidget(buildActions());
    stack_ = new QStackedWidget(content);
    spinner_ = ListPages::loading(CatalogLook::kBlue, stack_);
    auto* scroll = new QScrollArea(stack_);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    form_ = new QWidget(scroll);
    stored_ = std::make_unique<ManufacturingStoredOrderCards>(form_);
    Column{stored_->statusCard(), stored_->productCard(), buildCreationCards(form_), buildComponentsCard(form_),
           Stretch{}}
        .margins(16, 12, 16, 16)
        .spacing(12)
        .attachTo(form_);
    LeadingAlignment::apply(form_);
    scroll->setWidget(form_);
    stack_->addWidget(spinner_);
    stack_->addWidget(scroll);
    stack_->setCurrentWidget(scroll);
    column->addWidget(stack_, 1);

    denied_ = ManufacturingPageParts::addDeniedPanel(pages_, QStringLiteral("manufacturingDenied"),
                                                     ManufacturingRights::deniedText());
    showOrder();
}

QWidget* ManufacturingOrderFormScreen::buildActions()
{
    QHBoxLayout* row = nullptr;
    QFrame* bar = ManufacturingPageParts::actionBar(this, row);
    const auto filled = [this, bar, row](QString (L::*text)() const, const char* name,
                                         void (ManufacturingOrderFormScreen::*run)()) {
        auto* button = new QPushButton((L::in(this).*text)().toUpper(), bar);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, run);
        row->addWidget(button);
        return button;
    };
    create_ = filled(&L::create, "createButton", &ManufacturingOrderFormScreen::createOrder);
    confirm_ = filled(&L::confirm, "confirmButton", &ManufacturingOrderFormScreen::confirmOrder);
    start_ = filled(&L::start, "startButton", &ManufacturingOrderFormScreen::startProduction);
    produce_ = filled(&L::produce, "produceButton", &ManufacturingOrderFormScreen::completeProduction);
    row->addSpacing(4);
    cancel_ = new QPushButton(L::in(this).cancel().toUpper(), bar);
    cancel_->setObjectName(QStringLiteral("cancelOrderButton"));
    cancel_->setProperty("outlined", true);
    connect(cancel_, &QPushButton::clicked, this, &ManufacturingOrderFormScreen::cancelOrder);
    discard_ = new QPushButton(L::in(this).discard().toUpper(), bar);
    discard_->setObjectName(QStringLiteral("discardButton"));
    discard_->setProperty("outlined", true);
    connect(discard_, &QPushButton::clicked, this, &ManufacturingOrderFormScreen::closePage);
    row->addWidget(cancel_);
    row->addWidget(discard_);
    row->addStretch(1);
    refresh_ = ManufacturingPageParts::refreshButton(bar, L::in(this).refresh());
    connect(refresh_, &QToolButton::clicked, this, &ManufacturingOrderFormScreen::loadData);
    row->addWidget(refresh_);
    return bar;
}

QWidget* ManufacturingOrderFormScreen::buildCreationCards(QWidget* parent)
{
    auto* host = new QWidget(parent);

    // The product to make (creating only).
    choiceCard_ = Parts::card(host, QStringLiteral("productChoiceCard"));
    productList_ = new QComboBox(choiceCard_);
    productList_->setObjectName(QStringLiteral("productList"));
    productList_->setPlaceholderText(L::in(this).chooseProductWithBOM());
    productList_->setMinimumHeight(40);
    connect(productList_, &QComboBox::currentIndexChanged, this, [this](int index) { state_.choose(index); });
    productError_ = orderFormError(choiceCard_, QStringLiteral("productError"));
    fillCard(choiceCard_, Column{Parts::caption(L::in(this).selectProductToManufacture(), choiceCard_, "title"),
                                 productList_, productError_});

    auto* quantityCard = Parts::card(host, QStringLiteral("quantityCard"));
    quantity_ = new QLineEdit(state_.quantityText(), quantityCard);
    quantity_->setObjectName(QStringLiteral("quantityField"));
    quantity_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(quantity_, &QLineEdit::textChanged, this, [this](const QString& text) { state_.setQuantityText(text); });
    quantityError_ = orderFormError(quantityCard, QStringLiteral("quantityError"));
    fillCard(quantityCard,
             Column{Parts::caption(L::in(this).quantityToProduce(), quantityCard, "title"), quantity_, quantityError_});
    QWidget* previewCard = buildPreviewCard(host);
    QFrame* dateCard = buildDateCard(host);

    // Responsible and notes.
    auto* responsibleCard = Parts::card(host, QStringLiteral("responsibleCard"));
    responsible_ = new QLineEdit(responsibleCard);
    responsible_->setObjectName(QStringLiteral("responsibleField"));
    responsible_->setPlaceholderText(L::in(this).enterResponsibleName());
    connect(responsible_, &QLineEdit::textChanged, this, [this](const QString& text) { state_.setResponsible(text); });
    fillCard(responsibleCard,
             Column{Parts::caption(L::in(this).responsibleOptional(), responsibleCard, "title"), responsible_});

    auto* notesCard = Parts::card(host, QStringLiteral("notesCard"));
    notes_ = new QPlainTextEdit(notesCard);
    notes_->setObjectName(QStringLiteral("notesField"));
    // Tab moves on to the next field, as everywhere else in the form.
    notes_->setTabChangesFocus(true);
    notes_->setPlaceholderText(L::in(this).addAdditionalNotes());
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 18);
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] { state_.setNotes(notes_->toPlainText()); });
    fillCard(notesCard, Column{Parts::caption(L::in(this).dialogNotesLabel(), notesCard, "title"), notes_});

    Column{choiceCard_, quantityCard, previewCard, dateCard, responsibleCard, notesCard}
        .noMargins()
        .spacing(12)
        .attachTo(host);
    return host;
}

QFrame* ManufacturingOrderFormScreen::buildDateCard(QWidget* parent)
{
    auto* dateCard = Parts::card(parent, QStringLiteral("dateCard"));
    dateBox_ = new QPushButton(dateCard);
    dateBox_->setObjectName(QStringLiteral("dateBox"));
    dateBox_->setProperty("outlined", true);
    dateBox_->setMinimumHeight(40);
    dateText_ = Parts::plainText(QString(), dateBox_, QStringLiteral("dateText"));
    dateText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QLabel* calendar = MaterialIcons::label(dateBox_, QStringLiteral("calendar_today"), 18, CatalogLook::kGrey);
    calendar->setAttribute(Qt::WA_TransparentForMouseEvents);
    Row{Stretched{dateText_, 1}, calendar}.margins(12, 0, 12, 0).attachTo(dateBox_);
    connect(dateBox_, &QPushButton::clicked, this, &ManufacturingOrderFormScreen::pickScheduledDate);
    fillCard(dateCard, Column{Parts::caption(L::in(this).scheduledDateOptional(), dateCard, "title"), dateBox_});
    return dateCard;
}

QWidget* ManufacturingOrderFormScreen::buildPreviewCard(QWidget* parent)
{
    preview_ = new ManufacturingPreviewCard(parent);
    connect(preview_->checkButton(), &QPushButton::clicked, this, &ManufacturingOrderFormScreen::checkAvailability);
    preview_->hide();
    return preview_;
}

QWidget* ManufacturingOrderFormScreen::buildComponentsCard(QWidget* parent)
{
    components_ = new ManufacturingComponentsCard(parent);
    connect(components_->refreshButton(), &QPushButton::clicked, this,
            &ManufacturingOrderFormScreen::refreshComponents);
    components_->hide();
    return components_;
}

std::vector<QWidget*> ManufacturingOrderFormScreen::componentTiles() const { return components_->tiles(); }

QWidget* ManufacturingOrderFormScreen::statusCard() const { return stored_->statusCard(); }

QLabel* ManufacturingOrderFormScreen::statusChip() const { return stored_->statusChip(); }

QWidget* ManufacturingOrderFormScreen::previewCard() const { return preview_; }

QLabel* ManufacturingOrderFormScreen::previewBanner() const { return preview_->banner(); }

QPushButton* ManufacturingOrderFormScreen::checkButton() const { return preview_->checkButton(); }

QWidget* ManufacturingOrderFormScreen::componentsCard() const { return components_; }

QPushButton* ManufacturingOrderFormScreen::componentsRefreshButton() const { return components_->refreshButton(); }

void ManufacturingOrderFormScreen::loadData()
{
    if (!ManufacturingRights::mayUse(services_.user)) return;
    stack_->setCurrentWidget(spinner_);
    state_.load([this](const Outcome& outcome) {
        if (!outcome.ok())
            SnackBar::showColored(this, L::in(this).errorLoadingDataPrefix() + outcome.message, CatalogLook::kRed);
        stack_->setCurrentIndex(1);
        Q_EMIT loaded();
    });
}

void ManufacturingOrderFormScreen::showOrder()
{
    showChoices();
    const bool stored = state_.isStored();
    stored_->setVisible(stored);
    choiceCard_->setVisible(!stored);
    // A stored order's fields are shown as they are stored: the actions act on the stored order.
    quantity_->setReadOnly(stored);
    responsible_->setReadOnly(stored);
    notes_->setReadOnly(stored);
    dateBox_->setEnabled(!stored);
    if (stored) {
        stored_->showOrder(*state_.order());
        preview_->hide();
    }
    showDate();
    showComponents();
    showActions();
}

void ManufacturingOrderFormScreen::showChoices()
{
    {
        const QSignalBlocker quiet(productList_);
        productList_->clear();
        for (const Json& entry : state_.productsWithBoms())
            productList_->addItem(ManufacturingOrderFormState::choiceText(entry));
        productList_->setCurrentIndex(state_.chosenIndex());
    }
    const QSignalBlocker quiet(quantity_);
    if (quantity_->text() != state_.quantityText()) quantity_->setText(state_.quantityText());
    if (responsible_->text() != state_.responsible()) responsible_->setText(state_.responsible());
    if (notes_->toPlainText() != state_.notes()) notes_->setPlainText(state_.notes());
}

void ManufacturingOrderFormScreen::showActions()
{
    const ManufacturingOrderFormState::Buttons shown = state_.buttons();
    create_->setVisible(shown.create);
    confirm_->setVisible(shown.confirm);
    start_->setVisible(shown.start);
    produce_->setVisible(shown.produce);
    discard_->setVisible(shown.discard);
    cancel_->setVisible(shown.cancel);
    const bool idle = !state_.isBusy();
    for (QPushButton* button :
         {create_, confirm_, start_, produce_, cancel_, preview_->checkButton(), components_->refreshButton()})
        button->setEnabled(idle);
}

void ManufacturingOrderFormScreen::showDate()
{
    if (const std::optional<QDate>& day = state_.scheduledDate()) {
        dateText_->setText(BidiText::leftToRightIn(this, Time::localDay(*day)));
        dateText_->setStyleSheet(QString());
    } else {
        dateText_->setText(L::in(this).selectDate());
        dateText_->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kGrey)));
    }
}

void ManufacturingOrderFormScreen::selectScheduledDate(const std::optional<QDate>& day)
{
    state_.selectScheduledDate(day);
}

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

void ManufacturingOrderFormScreen::showPreview()
{
    preview_->setVisible(state_.showsPreview());
    preview_->showPreview(state_.preview());
    Q_EMIT previewShown();
}

void ManufacturingOrderFormScreen::showComponents() { components_->showComponents(state_.components()); }

DocumentScreenState::Ended ManufacturingOrderFormScreen::whenWritten(const QString& done, const QColor& color,
                                                                     int durationMs, bool close, int failureMs)
{
    return [this, done, color, durationMs, close, failureMs](const Outcome& outcome) {
        if (!outcome.ok()) {
            fail(outcome.message, failureMs);
            return;
        }
        if (close) {
            SnackBar::showColored(window(), done, color, durationMs);
            Q_EMIT changed();
            Q_EMIT actionFinished();
            closePage();
            return;
        }
        SnackBar::showColored(this, done, color, durationMs);
        Q_EMIT actionFinished();
        loadData();
    };
}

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

void ManufacturingOrderFormScreen::createOrder()
{
    if (state_.isBusy()) return;
    const ManufacturingOrderFormState::Check check = state_.check();
    using Problem = ManufacturingOrderFormState::QuantityProblem;
    const QString quantityProblem = check.quantity == Problem::missing   ? L::in(this).pleaseEnterQuantity()
                                    : check.quantity == Problem::invalid ? L::in(this).pleaseEnterValidQuantity()
                                                                         : QString();
    quantityError_->setText(quantityProblem);
    quantityError_->setVisible(!quantityProblem.isEmpty());
    productError_->setText(L::in(this).pleaseSelectAProduct());
    productError_->setVisible(check.productMissing);
    if (!check.ok()) {
        SnackBar::showColored(this, L::in(this).selectProductAndFillRequired(), CatalogLook::kRed, 4000);
        Q_EMIT actionFinished();
        return;
    }
    state_.create(whenWritten(L::in(this).manufacturingOrderCreated(), CatalogLook::kGreen, 4000, true, 4000));
}

void ManufacturingOrderFormScreen::confirmOrder()
{
    state_.act(Step::confirm,
               whenWritten(L::in(this).manufacturingOrderConfirmed(), CatalogLook::kGreen, 4000, false, 4000));
}

void ManufacturingOrderFormScreen::startProduction()
{
    state_.act(Step::start, whenWritten(L::in(this).productionStarted(), CatalogLook::kGreen, 4000, false, 4000));
}

void ManufacturingOrderFormScreen::completeProduction()
{
    if (!state_.order() || !state_.order()->id || state_.isBusy()) return;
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

void ManufacturingOrderFormScreen::fail(const QString& error, int durationMs)
{
    SnackBar::showColored(this, L::in(this).errorPrefix() + error, CatalogLook::kRed, durationMs);
    Q_EMIT actionFinished();
}

void ManufacturingOrderFormScreen::closePage()
{
    if (Navigator* navigator = Navigator::of(this)) navigator->pop();
}
