/*
 * Shows one customer or supplier with order figures and contact details, and opens the pages for
 * editing and for the orders. The constructor builds the fixed widgets, then retranslate() fills
 * in the texts and loadOrders() fetches the figures in the background. Each finished load goes
 * through showFigures() to retranslate(), which also rebuilds the detail sections, so every text
 * on the page is refreshed by one path. The partner itself is a copy that is not reloaded: after a
 * saved edit the screen emits edited() and closes.
 */
#include "ui/partners/partner_details_screen.h"

#include "core/common/async_run.h"
#include "core/common/money.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/partner_store.h"
#include "core/settings/currency_format.h"
#include "ui/partners/clickable_row.h"
#include "ui/partners/customer_form_screen.h"
#include "ui/partners/partner_look.h"
#include "ui/partners/supplier_form_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// The builder is shared by all details screens. As a static inside the function it is created on
// first use, so registration does not depend on the order in which source files are initialized.
PartnerDetailsScreen::OrdersScreenBuilder& detailsOrdersBuilder()
{
    static PartnerDetailsScreen::OrdersScreenBuilder builder;
    return builder;
}

}  // namespace

// A later registration replaces the earlier one, and an empty builder takes it away.
void PartnerDetailsScreen::registerOrdersScreen(OrdersScreenBuilder builder)
{
    detailsOrdersBuilder() = std::move(builder);
}

bool PartnerDetailsScreen::hasOrdersScreen() { return static_cast<bool>(detailsOrdersBuilder()); }

PartnerDetailsScreen::PartnerDetailsScreen(Kind kind, Partner partner, PartnerScreenServices services, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      partner_(std::move(partner)),
      services_(services)
{
    setObjectName(isSupplier() ? QStringLiteral("supplierDetailsScreen") : QStringLiteral("customerDetailsScreen"));
    // actionBar() hands back the page's outer column through its second argument; the scroll area
    // is added to it further down.
    QVBoxLayout* outer = nullptr;
    QHBoxLayout* barRow = PartnerLook::actionBar(this, outer);
    QWidget* bar = barRow->parentWidget();
    edit_ = new QPushButton(bar);
    edit_->setObjectName(QStringLiteral("editButton"));
    edit_->setIcon(MaterialIcons::icon(QStringLiteral("edit"), 18, Qt::white));
    edit_->setAutoDefault(false);
    refresh_ = new QToolButton(bar);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, PartnerLook::grey()));
    barRow->addWidget(edit_);
    barRow->addStretch(1);
    barRow->addWidget(refresh_);
    connect(edit_, &QPushButton::clicked, this, &PartnerDetailsScreen::openEdit);
    connect(refresh_, &QToolButton::clicked, this, &PartnerDetailsScreen::loadOrders);

    auto* content = new QWidget;
    QWidget* icon = PartnerLook::iconLabel(QStringLiteral("account_circle"), 72, PartnerLook::blue(), content);
    name_ = PlainLabel::make(partner_.name, content);
    name_->setObjectName(QStringLiteral("partnerName"));
    QFont big = name_->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setWeight(QFont::Bold);
    name_->setFont(big);
    name_->setAlignment(Qt::AlignCenter);
    name_->setWordWrap(true);
    info_ = PlainLabel::make(partner_.displayInfo(), content);
    info_->setObjectName(QStringLiteral("displayInfo"));
    info_->setProperty("role", QStringLiteral("secondary"));
    info_->setAlignment(Qt::AlignCenter);
    // Hidden when empty, so that it leaves no gap under the name.
    info_->setVisible(!partner_.displayInfo().isEmpty());
    inactive_ = new QLabel(content);
    inactive_->setObjectName(QStringLiteral("inactiveBadge"));
    inactive_->setStyleSheet(
        QStringLiteral("background: rgba(244,67,54,0.15); color: #F44336; border-radius: 10px; padding: 2px 12px;"));
    inactive_->setVisible(!partner_.isActive);
    QWidget* figures = buildFigures(content);
    sections_ = new QWidget(content);
    // rebuildSections() later fetches this layout and casts it to QVBoxLayout, so it has to be a
    // vertical one and exist before the first retranslate().
    LayoutBuilder::Column{}.noMargins().spacing(12).attachTo(sections_);

    using namespace LayoutBuilder;
    Column{
        Aligned{icon, Qt::AlignHCenter},
        name_,
        info_,
        Aligned{inactive_, Qt::AlignHCenter},
        figures,
        sections_,
        Stretch{},
    }
        .margins(24, 16, 24, 24)
        .spacing(10)
        .attachTo(content);
    outer->addWidget(PartnerLook::scrollArea(content, this, false), 1);

    // Comes after all widgets exist, because it writes to nearly every one of them. Running it
    // before the load lets the partner's details show while the figures are still on their way.
    retranslate();
    loadOrders();
}

QWidget* PartnerDetailsScreen::buildFigures(QWidget* content)
{
    // The figures, or a ring while they load.
    figuresStack_ = new QStackedWidget(content);
    // The order of the two addWidget() calls matters: page 0 is the ring that loadOrders() shows,
    // page 1 the tiles that showFigures() shows.
    figuresStack_->addWidget(ListPages::loading(PartnerLook::blue(), figuresStack_));
    auto* tiles = new QWidget(figuresStack_);
    ordersTile_ = figureTile(tiles, QStringLiteral("receipt"), PartnerLook::blue(), ordersCaption_, ordersValue_);
    ordersTile_->setObjectName(QStringLiteral("ordersTile"));
    ClickableRow* sales =
        figureTile(tiles, QStringLiteral("attach_money"), PartnerLook::green(), salesCaption_, salesValue_);
    sales->setObjectName(QStringLiteral("salesTile"));
    // This tile is a ClickableRow only to look like its neighbour. Nothing is connected to its
    // clicked(), so it takes no focus and keeps the plain arrow.
    sales->setFocusPolicy(Qt::NoFocus);
    sales->setCursor(Qt::ArrowCursor);
    ordersValue_->setObjectName(QStringLiteral("ordersValue"));
    salesValue_->setObjectName(QStringLiteral("salesValue"));
    connect(ordersTile_, &ClickableRow::clicked, this, &PartnerDetailsScreen::openOrders);
    using LayoutBuilder::Stretched;
    LayoutBuilder::Row{Stretched{ordersTile_, 1}, Stretched{sales, 1}}.noMargins().spacing(12).attachTo(tiles);
    figuresStack_->addWidget(tiles);
    // One height for both pages keeps the content below from jumping when the ring gives way to
    // the tiles.
    figuresStack_->setFixedHeight(110);
    return figuresStack_;
}

// Creates one tile and sets the caller's caption and value pointers to its two labels. The labels
// stay empty until retranslate() fills them, so both tiles must be built before it first runs.
ClickableRow* PartnerDetailsScreen::figureTile(QWidget* tiles, const QString& icon, const QColor& color,
                                               QLabel*& caption, QLabel*& value)
{
    auto* box = new ClickableRow(tiles);
    box->setProperty("surface", QStringLiteral("card"));
    box->setMinimumHeight(96);
    QLabel* mark = PartnerLook::iconLabel(icon, 32, color, box);
    caption = new QLabel(box);
    caption->setProperty("role", QStringLiteral("secondary"));
    value = new QLabel(box);
    QFont strong = value->font();
    strong.setPointSizeF(strong.pointSizeF() * 1.4);
    strong.setWeight(QFont::Bold);
    value->setFont(strong);
    using namespace LayoutBuilder;
    Row{mark, Stretched{Column{caption, value}, 1}}.margins(16, 12, 16, 12).spacing(12).attachTo(box);
    return box;
}

void PartnerDetailsScreen::loadOrders()
{
    // Numbers each load so that only the latest one counts. If Refresh is pressed while load 1 is
    // running, generation_ becomes 2; the answer to load 1 then fails the comparison and is
    // dropped, whichever of the two arrives first.
    const int generation = ++generation_;
    loading_ = true;
    figuresStack_->setCurrentIndex(0);
    const long long id = partner_.id.value_or(0);
    // The job itself captures the id by value and the store by reference, and leaves the screen
    // alone. The store must therefore outlive the job.
    work_.add(AsyncRun::run(
        this, [&store = services_.store, id] { return PartnerOrderFigures::of(store, id); },
        [this, generation](const PartnerOrderFigures& figures) {
            if (generation != generation_) return;
            figures_ = figures;
            loading_ = false;
            showFigures();
            Q_EMIT ordersLoaded();
        },
        [this, generation](const QString& message) {
            // After a failure figures_ keeps the values of the last good load, or its initial
            // ones, and the tiles show those again. ordersLoaded() is emitted only on success.
            if (generation != generation_) return;
            loading_ = false;
            showFigures();
            SnackBar::showMessage(this, L::in(this).errorLoadingOrders(message));
        }));
}

void PartnerDetailsScreen::showFigures()
{
    figuresStack_->setCurrentIndex(1);
    retranslate();
}

// Runs at construction, after each load and on a language change, so it has to be repeatable: it
// sets every text anew from partner_ and figures_ and adds nothing that it does not first remove.
void PartnerDetailsScreen::retranslate()
{
    edit_->setText(L::in(this).paymentMethodsEdit());
    refresh_->setToolTip(L::in(this).refresh());
    inactive_->setText(L::in(this).paymentMethodsInactive());
    ordersCaption_->setText(L::in(this).menuOrders());
    const auto count = static_cast<qint64>(figures_.count);
    const QString ordersText =
        isSupplier() ? L::in(this).supplierDetailsOrdersCount(count) : L::in(this).customerDetailsOrdersCount(count);
    ordersValue_->setText(ordersText);
    salesCaption_->setText(L::in(this).customerDetailsTotalSales());
    // The symbol in front, whatever the configured position; two decimals.
    const QString amount = QLocale(QLocale::English).toString(figures_.totalSales, 'f', MoneyScale::branch().decimals);
    salesValue_->setText(BidiText::leftToRightIn(this, services_.currency.symbol() + QLatin1Char(' ') + amount));
    // Asked again on every run, so that cursor and focus follow the current answer. The tile can
    // still be tapped with the mouse when it is false, which is why openOrders() checks for
    // itself.
    ordersTile_->setCursor(canOpenOrders() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    ordersTile_->setFocusPolicy(canOpenOrders() ? Qt::StrongFocus : Qt::NoFocus);
    rebuildSections();
    // Comes after rebuildSections(), whose labels are new each time.
    LeadingAlignment::apply(this);
}

// Empties sections_ and builds it again from a table of sections and rows, whose order is the
// order on screen. Rows without a value are left out, and so is a section with no rows left: a
// partner with only a phone number gets the contact section with one line and no address section.
void PartnerDetailsScreen::rebuildSections()
{
    auto* column = static_cast<QVBoxLayout*>(sections_->layout());
    // Deleted at once: nothing of the old sections is running a slot.
    while (QLayoutItem* item = column->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so both are needed. The labels inside
        // a card go with the card. Labels still waiting for a later deletion would be found by
        // infoRows() and sectionTitles(), which search the children of sections_ by name.
        delete item->widget();
        delete item;
    }
    struct Row {
        QString icon, caption, value;
        bool leftToRight = false;  // codes, numbers and dates
    };
    const auto text = [](const std::optional<QString>& v) { return v.value_or(QString()); };
    const QString phoneCaption = isSupplier() ? L::in(this).supplierFormPhone() : L::in(this).customerFormPhone();
    // A new detail needs only a row here. The last order is empty until a load brings a valid
    // date, so its row appears with the rebuild that follows the load.
    std::vector<std::pair<QString, std::vector<Row>>> sections{
        {L::in(this).customerDetailsContactInfo(),
         {{QStringLiteral("email"), L::in(this).userInfoEmail(), text(partner_.email), true},
          {QStringLiteral("phone"), phoneCaption, text(partner_.phone), true}}},
        {L::in(this).customerDetailsAddressInfo(),
         {{QStringLiteral("location_on"), L::in(this).customerFormAddress(), text(partner_.address), false},
          {QStringLiteral("location_city"), L::in(this).customerFormCity(), text(partner_.city), false},
          {QStringLiteral("public"), L::in(this).customerFormCountry(), text(partner_.country), false}}},
        {L::in(this).customerDetailsAdditionalInfo(),
         {{QStringLiteral("receipt_long"), L::in(this).customerFormTaxId(), text(partner_.taxId), true},
          {QStringLiteral("event"), L::in(this).customerDetailsLastOrder(),
           figures_.lastOrder.isValid() ? Time::localDayTime(figures_.lastOrder) : QString(), true},
          {QStringLiteral("notes"), L::in(this).notes(), text(partner_.notes), false}}},
    };
    for (const auto& [title, rows] : sections) {
        std::vector<Row> shown;
        for (const Row& r : rows)
            if (!r.value.isEmpty()) shown.push_back(r);
        if (shown.empty()) continue;
        auto* heading = PlainLabel::make(title, sections_);
        heading->setObjectName(QStringLiteral("sectionTitle"));
        QFont bold = heading->font();
        bold.setWeight(QFont::Bold);
        heading->setFont(bold);
        column->addWidget(heading);
        auto* card = new QFrame(sections_);
        card->setProperty("surface", QStringLiteral("card"));
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(16, 10, 16, 10);
        cardColumn->setSpacing(10);
        for (const Row& r : shown) {
            auto* line = new QHBoxLayout;
            line->setSpacing(12);
            line->addWidget(PartnerLook::iconLabel(r.icon, 20, PartnerLook::grey(), card));
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            QLabel* caption = PlainLabel::make(r.caption, card);
            caption->setObjectName(QStringLiteral("infoCaption"));
            caption->setProperty("role", QStringLiteral("secondary"));
            // Values flagged leftToRight keep that direction in a right-to-left layout too; free
            // text such as the address or the notes goes by its own direction. The marks this may
            // add to the text are stripped again in infoRows().
            QLabel* value = PlainLabel::make(
                r.leftToRight ? BidiText::leftToRightIn(this, r.value) : BidiText::ownDirectionIn(this, r.value), card);
            value->setObjectName(QStringLiteral("infoValue"));
            texts->addWidget(caption);
            texts->addWidget(value);
            line->addLayout(texts, 1);
            cardColumn->addLayout(line);
        }
        column->addWidget(card);
    }
}

// Pairs captions and values by position. This holds because rebuildSections() creates one of each
// per line, under these object names, and findChildren() returns both lists in the same order.
// Rows left out for lack of a value do not appear here either.
QList<QPair<QString, QString>> PartnerDetailsScreen::infoRows() const
{
    QList<QPair<QString, QString>> rows;
    const auto captions = sections_->findChildren<QLabel*>(QStringLiteral("infoCaption"));
    const auto values = sections_->findChildren<QLabel*>(QStringLiteral("infoValue"));
    for (qsizetype i = 0; i < captions.size() && i < values.size(); ++i) {
        rows.append({captions[i]->text(), BidiText::withoutMarks(values[i]->text())});
    }
    return rows;
}

QStringList PartnerDetailsScreen::sectionTitles() const
{
    QStringList titles;
    for (QLabel* label : sections_->findChildren<QLabel*>(QStringLiteral("sectionTitle"))) titles << label->text();
    return titles;
}

void PartnerDetailsScreen::openEdit()
{
    // Guards against the screen having gone by the time the page is built or the form closes.
    QPointer<PartnerDetailsScreen> self(this);
    const bool supplier = isSupplier();
    MenuItem::TitleBuilder title = [supplier](const QObject* context) {
        return supplier ? L::in(context).editSupplier() : L::in(context).paymentMethodsEdit();
    };
    OdooScaffold::open(
        this, title,
        OdooScaffold::applicationOf(this, supplier ? QStringLiteral("purchases_app") : QStringLiteral("pos_app")),
        [self, supplier, partner = partner_, services = services_]() -> QWidget* {
            PartnerStore store(services.store);  // the form keeps a copy
            PartnerFormScreen* form = nullptr;
            if (supplier)
                form = new SupplierFormScreen(partner, store, services.cloud, services.rights);
            else
                form = new CustomerFormScreen(partner, store, services.cloud);
            if (self) {
                // With the screen as context object, the connection ends when the screen is
                // destroyed. A form closed without saving leaves the screen open and unchanged.
                connect(form, &PartnerFormScreen::closed, self, [self](bool saved) {
                    if (!saved || !self) return;
                    // Emitted before the page closes, so listeners hear of the edit while the
                    // screen still exists. Closing is needed because partner_ still holds the data
                    // from before the edit.
                    Q_EMIT self->edited();
                    self->closePage();
                });
            }
            return form;
        },
        services_.frame);
}

// The navigator's page may be this widget or one that wraps it, so the search climbs the parents
// until it meets a widget the navigator lists. It pops only when that page is on top; otherwise
// pop() would take away a different page. Outside a navigator nothing happens.
void PartnerDetailsScreen::closePage()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    for (QWidget* page = this; page; page = page->parentWidget()) {
        if (navigator->pages().contains(page)) {
            if (navigator->top() == page) navigator->pop();
            break;
        }
    }
}

void PartnerDetailsScreen::openOrders()
{
    if (!canOpenOrders()) return;
    // Id and name are copied into the callbacks, so neither depends on this screen. A partner
    // without an id is passed on as 0.
    const long long id = partner_.id.value_or(0);
    const QString name = partner_.name;
    OdooScaffold::open(
        this, [name](const QObject* context) { return L::in(context).menuOrders() + QStringLiteral(" - ") + name; },
        OdooScaffold::applicationOf(this, isSupplier() ? QStringLiteral("purchases_app") : QStringLiteral("pos_app")),
        [id, name] { return detailsOrdersBuilder() ? detailsOrdersBuilder()(id, name) : nullptr; }, services_.frame);
}

void PartnerDetailsScreen::changeEvent(QEvent* event)
{
    // A new language needs all texts again, and retranslate() ends with the alignment. A change of
    // direction alone needs just the alignment, so the sections are not rebuilt for it.
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::LayoutDirectionChange) LeadingAlignment::apply(this);
    QWidget::changeEvent(event);
}
