#include "ui/manufacturing/manufacturing_order_form_screen.h"
#include "ui/manufacturing/manufacturing_page_parts.h"

#include "core/catalog/form_numbers.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/manufacturing_rights.h"
#include "ui/manufacturing/manufacturing_status_look.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/date_pick_dialog.h"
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
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

QFrame* orderFormCard(QWidget* parent, const QString& name)
{
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setProperty("card", true);
    return card;
}

QLabel* orderFormLabel(const QString& text, QWidget* parent, const char* role = "fieldLabel")
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", QString::fromLatin1(role));
    return label;
}

QLabel* orderFormText(const QString& text, QWidget* parent, const QString& name = QString())
{
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty()) label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* orderFormError(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kRed)));
    label->hide();
    return label;
}

// The entry's choice text: its product, and its variant when it makes one.
QString entryText(const Json& entry)
{
    const QString product = JsonFields::textOr(entry, "product_name", QString());
    const std::optional<QString> variant = JsonFields::optionalText(entry, "variant_name");
    return variant ? product + QStringLiteral(" — ") + *variant : product;
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        if (QLayout* inner = item->layout()) {
            clearLayout(inner);
            inner->deleteLater();
        }
        delete item;
    }
}

}  // namespace

// What one load read off the UI thread.
struct ManufacturingOrderFormScreen::Loaded {
    std::vector<Json> productsWithBoms;
    std::optional<ManufacturingOrder> order;
    std::vector<std::optional<double>> availability;
};

ManufacturingOrderFormScreen::ManufacturingOrderFormScreen(Services services, std::optional<long long> orderId,
                                                           QWidget* parent)
    : QWidget(parent),
      services_(services),
      orderId_(orderId)
{
    build();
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
    auto* cards = new QVBoxLayout(form_);
    cards->setContentsMargins(16, 12, 16, 16);
    cards->setSpacing(12);

    // Status.
    statusCard_ = orderFormCard(form_, QStringLiteral("statusCard"));
    auto* statusColumn = new QVBoxLayout(statusCard_);
    statusColumn->setContentsMargins(16, 12, 16, 12);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(orderFormLabel(L::in(this).status(), statusCard_, "title"));
    statusRow->addStretch(1);
    statusChip_ = CatalogLook::badge(QString(), CatalogLook::kGrey, statusCard_);
    statusChip_->setObjectName(QStringLiteral("statusChip"));
    statusRow->addWidget(statusChip_);
    statusColumn->addLayout(statusRow);
    startedText_ = orderFormText(QString(), statusCard_, QStringLiteral("startedText"));
    completedText_ = orderFormText(QString(), statusCard_, QStringLiteral("completedText"));
    statusColumn->addWidget(startedText_);
    statusColumn->addWidget(completedText_);
    cards->addWidget(statusCard_);

    // The stored order's product.
    productCard_ = orderFormCard(form_, QStringLiteral("orderProductCard"));
    auto* productColumn = new QVBoxLayout(productCard_);
    productColumn->setContentsMargins(16, 12, 16, 12);
    productColumn->addWidget(orderFormLabel(L::in(this).manufacturingProductLabel(), productCard_, "fieldLabel"));
    productName_ = orderFormText(QString(), productCard_, QStringLiteral("orderProductName"));
    productName_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    variantName_ = orderFormText(QString(), productCard_, QStringLiteral("orderVariantName"));
    variantName_->setProperty("role", QStringLiteral("secondary"));
    bomName_ = orderFormText(QString(), productCard_, QStringLiteral("orderBomName"));
    productColumn->addWidget(productName_);
    productColumn->addWidget(variantName_);
    productColumn->addWidget(bomName_);
    cards->addWidget(productCard_);

    cards->addWidget(buildCreationCards(form_));
    cards->addWidget(buildComponentsCard(form_));
    cards->addStretch(1);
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
    auto* cards = new QVBoxLayout(host);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);

    // The product to make (creating only).
    choiceCard_ = orderFormCard(host, QStringLiteral("productChoiceCard"));
    auto* choice = new QVBoxLayout(choiceCard_);
    choice->setContentsMargins(16, 12, 16, 12);
    choice->addWidget(orderFormLabel(L::in(this).selectProductToManufacture(), choiceCard_, "title"));
    productList_ = new QComboBox(choiceCard_);
    productList_->setObjectName(QStringLiteral("productList"));
    productList_->setPlaceholderText(L::in(this).chooseProductWithBOM());
    productList_->setMinimumHeight(40);
    connect(productList_, &QComboBox::currentIndexChanged, this, [this] { loadPreview(false); });
    choice->addWidget(productList_);
    productError_ = orderFormError(choiceCard_, QStringLiteral("productError"));
    choice->addWidget(productError_);
    cards->addWidget(choiceCard_);

    // Quantity.
    auto* quantityCard = orderFormCard(host, QStringLiteral("quantityCard"));
    auto* quantityColumn = new QVBoxLayout(quantityCard);
    quantityColumn->setContentsMargins(16, 12, 16, 12);
    quantityColumn->addWidget(orderFormLabel(L::in(this).quantityToProduce(), quantityCard, "title"));
    quantity_ = new QLineEdit(QStringLiteral("1"), quantityCard);
    quantity_->setObjectName(QStringLiteral("quantityField"));
    quantity_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(quantity_, &QLineEdit::textChanged, this, &ManufacturingOrderFormScreen::updatePreview);
    quantityColumn->addWidget(quantity_);
    quantityError_ = orderFormError(quantityCard, QStringLiteral("quantityError"));
    quantityColumn->addWidget(quantityError_);
    cards->addWidget(quantityCard);

    cards->addWidget(buildPreviewCard(host));

    // Scheduled date.
    auto* dateCard = orderFormCard(host, QStringLiteral("dateCard"));
    auto* dateColumn = new QVBoxLayout(dateCard);
    dateColumn->setContentsMargins(16, 12, 16, 12);
    dateColumn->addWidget(orderFormLabel(L::in(this).scheduledDateOptional(), dateCard, "title"));
    dateBox_ = new QPushButton(dateCard);
    dateBox_->setObjectName(QStringLiteral("dateBox"));
    dateBox_->setProperty("outlined", true);
    dateBox_->setMinimumHeight(40);
    auto* dateRow = new QHBoxLayout(dateBox_);
    dateRow->setContentsMargins(12, 0, 12, 0);
    dateText_ = orderFormText(QString(), dateBox_, QStringLiteral("dateText"));
    dateText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dateRow->addWidget(dateText_, 1);
    QLabel* calendar = MaterialIcons::label(dateBox_, QStringLiteral("calendar_today"), 18, CatalogLook::kGrey);
    calendar->setAttribute(Qt::WA_TransparentForMouseEvents);
    dateRow->addWidget(calendar);
    connect(dateBox_, &QPushButton::clicked, this, &ManufacturingOrderFormScreen::pickScheduledDate);
    dateColumn->addWidget(dateBox_);
    cards->addWidget(dateCard);

    // Responsible and notes.
    auto* responsibleCard = orderFormCard(host, QStringLiteral("responsibleCard"));
    auto* responsibleColumn = new QVBoxLayout(responsibleCard);
    responsibleColumn->setContentsMargins(16, 12, 16, 12);
    responsibleColumn->addWidget(orderFormLabel(L::in(this).responsibleOptional(), responsibleCard, "title"));
    responsible_ = new QLineEdit(responsibleCard);
    responsible_->setObjectName(QStringLiteral("responsibleField"));
    responsible_->setPlaceholderText(L::in(this).enterResponsibleName());
    responsibleColumn->addWidget(responsible_);
    cards->addWidget(responsibleCard);

    auto* notesCard = orderFormCard(host, QStringLiteral("notesCard"));
    auto* notesColumn = new QVBoxLayout(notesCard);
    notesColumn->setContentsMargins(16, 12, 16, 12);
    notesColumn->addWidget(orderFormLabel(L::in(this).dialogNotesLabel(), notesCard, "title"));
    notes_ = new QPlainTextEdit(notesCard);
    notes_->setObjectName(QStringLiteral("notesField"));
    // Tab moves on to the next field, as everywhere else in the form.
    notes_->setTabChangesFocus(true);
    notes_->setPlaceholderText(L::in(this).addAdditionalNotes());
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 18);
    notesColumn->addWidget(notes_);
    cards->addWidget(notesCard);
    return host;
}

QWidget* ManufacturingOrderFormScreen::buildPreviewCard(QWidget* parent)
{
    previewCard_ = orderFormCard(parent, QStringLiteral("previewCard"));
    auto* column = new QVBoxLayout(previewCard_);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    heading->addWidget(orderFormLabel(L::in(this).rawMaterialsRequired(), previewCard_, "title"));
    heading->addStretch(1);
    check_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), 18, CatalogLook::kBlue),
                             L::in(this).checkMaterials(), previewCard_);
    check_->setObjectName(QStringLiteral("checkButton"));
    check_->setProperty("outlined", true);
    connect(check_, &QPushButton::clicked, this, &ManufacturingOrderFormScreen::checkAvailability);
    heading->addWidget(check_);
    column->addLayout(heading);
    auto* table = new QWidget(previewCard_);
    table->setObjectName(QStringLiteral("previewTable"));
    previewGrid_ = new QGridLayout(table);
    previewGrid_->setContentsMargins(0, 0, 0, 0);
    previewGrid_->setHorizontalSpacing(12);
    previewGrid_->setVerticalSpacing(6);
    previewGrid_->setColumnStretch(0, 3);
    previewGrid_->setColumnStretch(1, 2);
    previewGrid_->setColumnStretch(2, 2);
    previewGrid_->setColumnMinimumWidth(3, 48);
    column->addWidget(table);
    previewBanner_ = new QLabel(previewCard_);
    previewBanner_->setObjectName(QStringLiteral("previewBanner"));
    previewBanner_->setWordWrap(true);
    column->addWidget(previewBanner_);
    previewCard_->hide();
    return previewCard_;
}

QWidget* ManufacturingOrderFormScreen::buildComponentsCard(QWidget* parent)
{
    componentsCard_ = orderFormCard(parent, QStringLiteral("componentsCard"));
    auto* column = new QVBoxLayout(componentsCard_);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    heading->addWidget(orderFormLabel(L::in(this).componentsRawMaterials(), componentsCard_, "title"));
    heading->addStretch(1);
    componentsRefresh_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), 18, CatalogLook::kBlue),
                                         L::in(this).refresh(), componentsCard_);
    componentsRefresh_->setObjectName(QStringLiteral("componentsRefreshButton"));
    componentsRefresh_->setProperty("outlined", true);
    connect(componentsRefresh_, &QPushButton::clicked, this, &ManufacturingOrderFormScreen::refreshComponents);
    heading->addWidget(componentsRefresh_);
    column->addLayout(heading);
    componentsList_ = new QVBoxLayout;
    componentsList_->setSpacing(8);
    column->addLayout(componentsList_);
    componentsCard_->hide();
    return componentsCard_;
}

std::vector<QWidget*> ManufacturingOrderFormScreen::componentTiles() const
{
    std::vector<QWidget*> tiles;
    for (int i = 0; i < componentsList_->count(); ++i)
        if (QWidget* tile = componentsList_->itemAt(i)->widget()) tiles.push_back(tile);
    return tiles;
}

void ManufacturingOrderFormScreen::loadData()
{
    if (!ManufacturingRights::mayUse(services_.user)) return;
    loading_ = true;
    stack_->setCurrentWidget(spinner_);
    const int serial = ++loadSerial_;
    ManufacturingService& manufacturing = services_.manufacturing;
    const std::optional<long long> orderId = orderId_;
    AsyncRun::run(
        this,
        [&manufacturing, orderId] {
            Loaded loaded;
            loaded.productsWithBoms = manufacturing.getProductsWithBOMs();
            if (orderId) loaded.order = manufacturing.getManufacturingOrderById(*orderId);
            if (loaded.order) loaded.availability = manufacturing.componentAvailability(loaded.order->lines);
            return loaded;
        },
        [this, serial](Loaded read) {
            if (serial != loadSerial_) return;
            apply(std::move(read));
            loading_ = false;
            stack_->setCurrentIndex(1);
            Q_EMIT loaded();
        },
        [this, serial](const QString& error) {
            if (serial != loadSerial_) return;
            SnackBar::showColored(this, L::in(this).errorLoadingDataPrefix() + error, CatalogLook::kRed);
            loading_ = false;
            stack_->setCurrentIndex(1);
            Q_EMIT loaded();
        });
}

void ManufacturingOrderFormScreen::apply(Loaded loaded)
{
    // The choice made before a reload stays chosen when its recipe is still offered.
    const std::optional<long long> chosenBom =
        productList_->currentIndex() >= 0
            ? JsonFields::optionalWholeNumber(productsWithBoms_[static_cast<std::size_t>(productList_->currentIndex())],
                                              "bom_id")
            : std::nullopt;
    productsWithBoms_ = std::move(loaded.productsWithBoms);
    {
        const QSignalBlocker quiet(productList_);
        productList_->clear();
        for (const Json& entry : productsWithBoms_) productList_->addItem(entryText(entry));
        productList_->setCurrentIndex(-1);
        for (std::size_t i = 0; i < productsWithBoms_.size(); ++i)
            if (chosenBom && JsonFields::optionalWholeNumber(productsWithBoms_[i], "bom_id") == chosenBom)
                productList_->setCurrentIndex(static_cast<int>(i));
    }
    if (loaded.order) {
        order_ = std::move(loaded.order);
        availability_ = std::move(loaded.availability);
        const QSignalBlocker quiet(quantity_);
        quantity_->setText(FormNumbers::text(order_->quantityToProduce));
        scheduledDate_ = order_->scheduledDate ? std::optional<QDate>(order_->scheduledDate->date()) : std::nullopt;
        responsible_->setText(order_->responsible.value_or(QString()));
        notes_->setPlainText(order_->notes.value_or(QString()));
    }
    showOrder();
}

void ManufacturingOrderFormScreen::showOrder()
{
    const bool stored = order_.has_value();
    statusCard_->setVisible(stored);
    productCard_->setVisible(stored);
    choiceCard_->setVisible(!stored);
    // A stored order's fields are shown as they are stored: the actions act on the stored order.
    quantity_->setReadOnly(stored);
    responsible_->setReadOnly(stored);
    notes_->setReadOnly(stored);
    dateBox_->setEnabled(!stored);
    if (stored) {
        statusChip_->setText(ManufacturingStatusLook::labelOf(this, order_->status));
        CatalogLook::paintBadge(statusChip_, ManufacturingStatusLook::colorOf(order_->status));
        const auto stamp = [this](const QDateTime& when) {
            return BidiText::leftToRightIn(this, Time::localDayTime(when));
        };
        startedText_->setVisible(order_->startDate.has_value());
        if (order_->startDate)
            startedText_->setText(L::in(this).manufacturingStartedLabel() + QLatin1Char(' ') +
                                  stamp(*order_->startDate));
        completedText_->setVisible(order_->endDate.has_value());
        if (order_->endDate)
            completedText_->setText(L::in(this).manufacturingCompletedLabel() + QLatin1Char(' ') +
                                    stamp(*order_->endDate));
        productName_->setText(order_->productName.value_or(L::in(this).unknownProduct()));
        variantName_->setText(order_->variantName.value_or(QString()));
        variantName_->setVisible(order_->variantName.has_value());
        bomName_->setText(L::in(this).manufacturingBomLabel() + QStringLiteral(": ") +
                          order_->bomName.value_or(QString()));
        bomName_->setVisible(order_->bomName.has_value());
        previewCard_->hide();
    }
    showDate();
    showComponents();
    showActions();
}

void ManufacturingOrderFormScreen::showActions()
{
    const QString status = order_ ? order_->status : QString();
    const bool creating = !order_;
    const bool draft = order_ && order_->hasStatus(ManufacturingOrder::kDraft);
    const bool confirmed = order_ && order_->hasStatus(ManufacturingOrder::kConfirmed);
    const bool inProgress = order_ && order_->hasStatus(ManufacturingOrder::kInProgress);
    const bool finished =
        order_ && (order_->hasStatus(ManufacturingOrder::kDone) || order_->hasStatus(ManufacturingOrder::kCancelled));
    create_->setVisible(creating);
    confirm_->setVisible(draft);
    start_->setVisible(confirmed);
    produce_->setVisible(inProgress);
    discard_->setVisible(creating || finished);
    cancel_->setVisible(!creating && !finished);
    for (QPushButton* button : {create_, confirm_, start_, produce_, cancel_}) button->setEnabled(!processing_);
    check_->setEnabled(!processing_);
    componentsRefresh_->setEnabled(!processing_);
}

void ManufacturingOrderFormScreen::showDate()
{
    if (scheduledDate_) {
        dateText_->setText(BidiText::leftToRightIn(this, Time::localDay(*scheduledDate_)));
        dateText_->setStyleSheet(QString());
    } else {
        dateText_->setText(L::in(this).selectDate());
        dateText_->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kGrey)));
    }
}

void ManufacturingOrderFormScreen::selectScheduledDate(const std::optional<QDate>& day)
{
    if (order_) return;
    scheduledDate_ = day;
    showDate();
}

void ManufacturingOrderFormScreen::pickScheduledDate()
{
    if (order_) return;
    const QDate today = Clock::now().date();
    DatePickDialog::Options options;
    options.selected = scheduledDate_ && *scheduledDate_ >= today ? *scheduledDate_ : today;
    options.first = today;
    options.last = today.addDays(365);
    options.cancelText = L::in(this).cancel();
    options.okText = L::in(this).ok();
    DatePickDialog* dialog = DatePickDialog::pick(this, QStringLiteral("scheduledDatePicker"), options);
    connect(dialog, &DatePickDialog::picked, this, [this](const QDate& day) { selectScheduledDate(day); });
}

void ManufacturingOrderFormScreen::updatePreview()
{
    if (!order_ && productList_->currentIndex() >= 0) loadPreview(false);
}

void ManufacturingOrderFormScreen::loadPreview(bool report)
{
    const int serial = ++previewSerial_;
    const int index = productList_->currentIndex();
    if (order_ || index < 0 || static_cast<std::size_t>(index) >= productsWithBoms_.size()) {
        preview_ = {};
        showPreview();
        return;
    }
    const std::optional<long long> bomId =
        JsonFields::optionalWholeNumber(productsWithBoms_[static_cast<std::size_t>(index)], "bom_id");
    const double quantity = FormNumbers::parse(quantity_->text()).value_or(1.0);
    ManufacturingService& manufacturing = services_.manufacturing;
    if (report) setProcessing(true);
    AsyncRun::run(
        this,
        [&manufacturing, bomId, quantity] {
            return bomId ? manufacturing.previewComponents(*bomId, quantity) : ManufacturingService::Preview{};
        },
        [this, serial, report](ManufacturingService::Preview preview) {
            if (report) setProcessing(false);
            // Of the previews started by typing, the newest wins.
            if (serial != previewSerial_) return;
            preview_ = std::move(preview);
            showPreview();
            if (report) {
                if (preview_.insufficient) {
                    SnackBar::showColored(this, L::in(this).insufficientMaterialsCheckTable(), CatalogLook::kOrange,
                                          3000);
                } else {
                    SnackBar::showColored(this, L::in(this).allMaterialsAvailable(), CatalogLook::kGreen, 2000);
                }
                Q_EMIT actionFinished();
            }
        },
        [this, serial, report](const QString& error) {
            if (report) setProcessing(false);
            if (serial != previewSerial_) return;
            Log::warn(QStringLiteral("Error loading preview components: ") + error);
            preview_ = {};
            showPreview();
            if (report) Q_EMIT actionFinished();
        });
}

void ManufacturingOrderFormScreen::showPreview()
{
    clearLayout(previewGrid_);
    previewCard_->setVisible(!order_ && !preview_.rows.empty());
    if (preview_.rows.empty()) {
        Q_EMIT previewShown();
        return;
    }
    QWidget* table = previewGrid_->parentWidget();
    const QStringList heads{L::in(this).productFormMaterial(), L::in(this).required(), L::in(this).available(),
                            L::in(this).status()};
    for (int c = 0; c < heads.size(); ++c) {
        QLabel* head = orderFormLabel(heads[c], table, "fieldLabel");
        head->setStyleSheet(QStringLiteral("font-weight: bold;"));
        previewGrid_->addWidget(head, 0, c);
    }
    int r = 1;
    for (const ManufacturingService::PreviewRow& row : preview_.rows) {
        auto* name = new QWidget(table);
        auto* nameColumn = new QVBoxLayout(name);
        nameColumn->setContentsMargins(0, 0, 0, 0);
        nameColumn->setSpacing(0);
        nameColumn->addWidget(orderFormText(row.name, name, QStringLiteral("previewName")));
        if (!row.code.isEmpty()) {
            QLabel* code = orderFormText(BidiText::leftToRightIn(this, row.code), name);
            code->setProperty("role", QStringLiteral("secondary"));
            nameColumn->addWidget(code);
        }
        previewGrid_->addWidget(name, r, 0);
        const QString unit = QLatin1Char(' ') + row.uomName;
        previewGrid_->addWidget(orderFormText(ManufacturingStatusLook::quantityText(this, row.requiredQty) + unit,
                                              table, QStringLiteral("previewRequired")),
                                r, 1);
        QLabel* available = orderFormText(ManufacturingStatusLook::quantityText(this, row.availableQty) + unit, table,
                                          QStringLiteral("previewAvailable"));
        available->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg(CatalogLook::css(row.isSufficient ? CatalogLook::kGreen : CatalogLook::kRed)));
        previewGrid_->addWidget(available, r, 2);
        previewGrid_->addWidget(
            MaterialIcons::label(table, row.isSufficient ? QStringLiteral("check_circle") : QStringLiteral("warning"),
                                 20, row.isSufficient ? CatalogLook::kGreen : CatalogLook::kRed),
            r, 3);
        ++r;
    }
    const QColor color = preview_.insufficient ? CatalogLook::kOrange : CatalogLook::kGreen;
    previewBanner_->setText(preview_.insufficient ? L::in(this).insufficientMaterialsSaveDraft()
                                                  : L::in(this).allMaterialsAvailable());
    previewBanner_->setStyleSheet(QStringLiteral("QLabel#previewBanner { color: %1; background: %2; border-radius: 6px;"
                                                 " padding: 8px; }")
                                      .arg(CatalogLook::css(color), CatalogLook::css(color, 0.12)));
    LeadingAlignment::apply(previewCard_);
    Q_EMIT previewShown();
}

void ManufacturingOrderFormScreen::showComponents()
{
    clearLayout(componentsList_);
    const bool shown = order_ && !order_->lines.empty();
    componentsCard_->setVisible(shown);
    if (!shown) return;
    for (std::size_t i = 0; i < order_->lines.size(); ++i) {
        const ManufacturingOrderLine& line = order_->lines[i];
        const double available = i < availability_.size() ? availability_[i].value_or(0.0) : 0.0;
        const bool consumed = line.isConsumed();
        const bool sufficient = available >= line.quantityRequired;
        const QColor color = consumed ? CatalogLook::kGreen : sufficient ? CatalogLook::kBlue : CatalogLook::kOrange;
        auto* tile = new QFrame(componentsCard_);
        tile->setObjectName(QStringLiteral("componentTile"));
        tile->setStyleSheet(QStringLiteral("QFrame#componentTile { border: 1px solid %1; border-radius: 8px; "
                                           "background: %2; }")
                                .arg(CatalogLook::css(color, 0.5), CatalogLook::css(color, 0.06)));
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(4);
        auto* top = new QHBoxLayout;
        top->addWidget(MaterialIcons::label(tile,
                                            consumed     ? QStringLiteral("check_circle")
                                            : sufficient ? QStringLiteral("check_circle_outline")
                                                         : QStringLiteral("warning"),
                                            22, color));
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        QLabel* name =
            orderFormText(line.productName.value_or(L::in(this).unknownComponent()), tile, QStringLiteral("tileName"));
        name->setStyleSheet(QStringLiteral("font-weight: bold; background: transparent;"));
        names->addWidget(name);
        if (line.productCode && !line.productCode->isEmpty()) {
            QLabel* code = orderFormText(BidiText::leftToRightIn(this, *line.productCode), tile);
            code->setProperty("role", QStringLiteral("secondary"));
            names->addWidget(code);
        }
        top->addLayout(names, 1);
        auto* figures = new QVBoxLayout;
        figures->setSpacing(0);
        const QString unit = line.uomName ? QLatin1Char(' ') + *line.uomName : QString();
        QLabel* required = orderFormText(ManufacturingStatusLook::quantityText(this, line.quantityRequired) + unit,
                                         tile, QStringLiteral("tileRequired"));
        required->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        required->setStyleSheet(QStringLiteral("font-weight: bold; background: transparent;"));
        QLabel* kind =
            orderFormText(consumed ? L::in(this).consumed() : L::in(this).required(), tile, QStringLiteral("tileKind"));
        kind->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        kind->setProperty("role", QStringLiteral("secondary"));
        figures->addWidget(required);
        figures->addWidget(kind);
        top->addLayout(figures);
        column->addLayout(top);
        if (!consumed) {
            auto* stock = new QHBoxLayout;
            stock->addWidget(MaterialIcons::label(tile, QStringLiteral("inventory"), 16, CatalogLook::kGrey));
            QLabel* onHand =
                orderFormText(L::in(this).availablePrefix() + ManufacturingStatusLook::quantityText(this, available) +
                                  (line.uomName ? QLatin1Char(' ') + *line.uomName : QString()),
                              tile, QStringLiteral("tileAvailable"));
            onHand->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                      .arg(CatalogLook::css(sufficient ? CatalogLook::kGreen : CatalogLook::kRed)));
            stock->addWidget(onHand, 1);
            QLabel* badge = CatalogLook::badge(sufficient ? L::in(this).ok() : L::in(this).insufficient(),
                                               sufficient ? CatalogLook::kGreen : CatalogLook::kRed, tile);
            badge->setObjectName(QStringLiteral("tileBadge"));
            stock->addWidget(badge);
            column->addLayout(stock);
        }
        componentsList_->addWidget(tile);
    }
    LeadingAlignment::apply(componentsCard_);
}

void ManufacturingOrderFormScreen::setProcessing(bool processing)
{
    processing_ = processing;
    showActions();
}

template <typename Action>
void ManufacturingOrderFormScreen::act(Action action, const QString& success, const QColor& color, int durationMs,
                                       bool close, int failureMs)
{
    if (processing_) return;
    setProcessing(true);
    ManufacturingService& manufacturing = services_.manufacturing;
    AsyncRun::run(
        this,
        [&manufacturing, action] {
            action(manufacturing);
            return true;
        },
        [this, success, color, durationMs, close](bool) {
            setProcessing(false);
            if (close) {
                SnackBar::showColored(window(), success, color, durationMs);
                Q_EMIT changed();
                Q_EMIT actionFinished();
                closePage();
                return;
            }
            SnackBar::showColored(this, success, color, durationMs);
            Q_EMIT actionFinished();
            loadData();
        },
        [this, failureMs](const QString& error) {
            setProcessing(false);
            fail(error, failureMs);
        });
}

void ManufacturingOrderFormScreen::checkAvailability()
{
    if (processing_) return;
    loadPreview(true);
}

void ManufacturingOrderFormScreen::refreshComponents()
{
    if (processing_ || !order_ || order_->lines.empty()) return;
    setProcessing(true);
    ManufacturingService& manufacturing = services_.manufacturing;
    const std::vector<ManufacturingOrderLine> lines = order_->lines;
    AsyncRun::run(
        this, [&manufacturing, lines] { return manufacturing.componentAvailability(lines); },
        [this](std::vector<std::optional<double>> availability) {
            setProcessing(false);
            availability_ = std::move(availability);
            showComponents();
            SnackBar::showColored(this, L::in(this).stockQuantitiesRefreshed(), CatalogLook::kGreen, 2000);
            Q_EMIT actionFinished();
        },
        [this](const QString& error) {
            setProcessing(false);
            Log::warn(QStringLiteral("Error loading component availability: ") + error);
            fail(error, 4000);
        });
}

void ManufacturingOrderFormScreen::createOrder()
{
    if (processing_) return;
    const QString text = quantity_->text();
    const std::optional<double> quantity = FormNumbers::parse(text);
    QString quantityProblem;
    if (text.isEmpty()) {
        quantityProblem = L::in(this).pleaseEnterQuantity();
    } else if (!quantity || *quantity <= 0) {
        quantityProblem = L::in(this).pleaseEnterValidQuantity();
    }
    quantityError_->setText(quantityProblem);
    quantityError_->setVisible(!quantityProblem.isEmpty());
    const int index = productList_->currentIndex();
    const bool chosen = index >= 0 && static_cast<std::size_t>(index) < productsWithBoms_.size();
    productError_->setText(L::in(this).pleaseSelectAProduct());
    productError_->setVisible(!chosen);
    if (!chosen || !quantityProblem.isEmpty()) {
        SnackBar::showColored(this, L::in(this).selectProductAndFillRequired(), CatalogLook::kRed, 4000);
        Q_EMIT actionFinished();
        return;
    }
    const Json entry = productsWithBoms_[static_cast<std::size_t>(index)];
    const long long bomId = JsonFields::integerOr(entry, "bom_id", 0);
    const long long productId = JsonFields::integerOr(entry, "product_id", 0);
    const std::optional<long long> variantId = JsonFields::optionalWholeNumber(entry, "product_variant_id");
    const std::optional<QDateTime> scheduled =
        scheduledDate_ ? std::optional<QDateTime>(QDateTime(*scheduledDate_, QTime(0, 0))) : std::nullopt;
    const QString responsibleText = responsible_->text();
    const QString notesText = notes_->toPlainText();
    const std::optional<QString> responsible =
        responsibleText.isEmpty() ? std::nullopt : std::optional<QString>(responsibleText);
    const std::optional<QString> notes = notesText.isEmpty() ? std::nullopt : std::optional<QString>(notesText);
    const double amount = *quantity;
    act(
        [bomId, productId, variantId, amount, scheduled, responsible, notes](ManufacturingService& manufacturing) {
            manufacturing.createManufacturingOrder(bomId, productId, variantId, amount, scheduled, responsible, notes);
        },
        L::in(this).manufacturingOrderCreated(), CatalogLook::kGreen, 4000, true, 4000);
}

void ManufacturingOrderFormScreen::confirmOrder()
{
    if (!order_ || !order_->id) return;
    const long long id = *order_->id;
    act([id](ManufacturingService& m) { m.confirmManufacturingOrder(id); }, L::in(this).manufacturingOrderConfirmed(),
        CatalogLook::kGreen, 4000, false, 4000);
}

void ManufacturingOrderFormScreen::startProduction()
{
    if (!order_ || !order_->id) return;
    const long long id = *order_->id;
    act([id](ManufacturingService& m) { m.startProduction(id); }, L::in(this).productionStarted(), CatalogLook::kGreen,
        4000, false, 4000);
}

void ManufacturingOrderFormScreen::completeProduction()
{
    if (!order_ || !order_->id || processing_) return;
    ConfirmationDialog dialog(this, L::in(this).completeProduction(), L::in(this).completeProductionQuestion(),
                              L::in(this).cancel(), L::in(this).completeAction(), false);
    dialog.confirmButton()->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-color: %1; }")
            .arg(CatalogLook::css(CatalogLook::kGreen)));
    if (dialog.exec() != QDialog::Accepted) {
        Q_EMIT actionFinished();
        return;
    }
    const long long id = *order_->id;
    act([id](ManufacturingService& m) { m.completeManufacturingOrder(id); }, L::in(this).productionCompleted(),
        CatalogLook::kGreen, 3000, true, 5000);
}

void ManufacturingOrderFormScreen::cancelOrder()
{
    if (!order_ || !order_->id || processing_) return;
    const bool yes = ConfirmationDialog::ask(this, L::in(this).cancelManufacturingOrder(),
                                             L::in(this).cancelManufacturingOrderQuestion(order_->reference),
                                             L::in(this).no(), L::in(this).yesCancel(), true);
    if (!yes) {
        Q_EMIT actionFinished();
        return;
    }
    const long long id = *order_->id;
    act([id](ManufacturingService& m) { m.cancelManufacturingOrder(id); }, L::in(this).manufacturingOrderCancelled(),
        CatalogLook::kOrange, 4000, true, 4000);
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
