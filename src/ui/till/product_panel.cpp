/*
 * Builds the product side of the till once, then keeps it in step with the screen state. User
 * input goes straight to the state; the widgets are brought up to date when refresh is called,
 * which reads orders, price list, categories and catalogue afresh. The chips and the category bar
 * are rebuilt only when what they show has changed, each by comparison with a remembered copy.
 * Texts are set in retranslate, which ends in a refresh. The grid draws its cards through a model
 * and a delegate, and repaints when the image cache reports a picture.
 */
#include "ui/till/product_panel.h"

#include "core/l10n/app_localizations.h"
#include "core/till/vaxel_pos_screen_state.h"
#include "ui/till/product_card_delegate.h"
#include "ui/till/product_grid_model.h"
#include "ui/till/product_image_cache.h"
#include "ui/till/till_look.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These are the values the state knows, kept as item data. The user sees translated texts instead,
// so a change of language leaves the selected value alone.
constexpr const char* kRetail = "Retail Prices";
constexpr const char* kWholesale = "Wholesale Prices";

QLabel* centredLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    // Plain text, so that characters such as < in a translation are shown and not read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

ProductPanel::ProductPanel(VaxelPOSScreenState& state, ProductImageCache& images, QWidget* parent)
    : QFrame(parent),
      state_(state)
{
    using namespace LayoutBuilder;
    setObjectName(QStringLiteral("tillPanel"));
    QWidget* strip = buildOrderStrip();

    // The search row.
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("tillSearch"));
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, TillLook::current().secondaryText),
                       QLineEdit::LeadingPosition);
    search_->setMinimumHeight(40);
    // textChanged also fires for the clear button and for text set by code, so the state follows
    // the field whatever changed it. Enter submits the text as a separate operation.
    connect(search_, &QLineEdit::textChanged, &state_, [this](const QString& text) { state_.searchTextChanged(text); });
    connect(search_, &QLineEdit::returnPressed, &state_, [this] { state_.handleSearchSubmit(search_->text()); });
    priceList_ = new QComboBox(this);
    // Added without a text: retranslate fills them in by position, so retail must stay entry 0 and
    // wholesale entry 1.
    priceList_->addItem(QString(), QString::fromLatin1(kRetail));
    priceList_->addItem(QString(), QString::fromLatin1(kWholesale));
    priceList_->setMinimumHeight(40);
    // activated fires for a choice of the user, not for setCurrentIndex, so refresh can set the
    // entry without calling back into the state.
    connect(priceList_, &QComboBox::activated, &state_,
            [this](int index) { state_.setSelectedPriceList(priceList_->itemData(index).toString()); });

    // The category bar and the product area.
    categories_ = new QListWidget(this);
    categories_->setObjectName(QStringLiteral("tillCategories"));
    categories_->setFixedWidth(100);
    categories_->setWordWrap(true);
    // A click is listened to and not a change of row, since refreshCategories sets the row itself.
    // The name comes from the item data because the visible label may be translated.
    connect(categories_, &QListWidget::itemClicked, &state_,
            [this](QListWidgetItem* item) { state_.setSelectedCategory(item->data(Qt::UserRole).toString()); });

    Column{
        strip,
        Row{Stretched{search_, 1}, priceList_},
        Stretched{Row{categories_, Stretched{buildProductArea(images), 1}}.spacing(10), 1},
    }
        .spacing(10)
        .margins(12)
        .attachTo(this);

    retranslate();
    refresh();
}

QWidget* ProductPanel::buildOrderStrip()
{
    // The order chips and the new-order button at their end.
    strip_ = new QWidget(this);
    auto* chipScroll = new QScrollArea(strip_);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(44);
    auto* chipHost = new QWidget(chipScroll);
    // The row starts with a lone stretch. rebuildChips inserts in front of it, which keeps the
    // chips together at the start of the strip.
    chipRow_ = static_cast<QHBoxLayout*>(
        LayoutBuilder::Row{LayoutBuilder::Stretch{0}}.spacing(6).noMargins().attachTo(chipHost));
    chipScroll->setWidget(chipHost);
    newOrder_ = new QPushButton(strip_);
    newOrder_->setObjectName(QStringLiteral("tillNewOrder"));
    newOrder_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, TillLook::current().active));
    connect(newOrder_, &QPushButton::clicked, &state_, &VaxelPOSScreenState::createNewOrder);
    LayoutBuilder::Row{LayoutBuilder::Stretched{chipScroll, 1}, newOrder_}.noMargins().attachTo(strip_);
    return strip_;
}

QWidget* ProductPanel::buildProductArea(ProductImageCache& images)
{
    using namespace LayoutBuilder;
    // Must exist before buildGrid runs, which makes the table a child of it.
    area_ = new QStackedWidget(this);
    loading_ = new QWidget(area_);
    loadingText_ = centredLabel(loading_);
    Column{Stretch{0}, Aligned{new BusyRing(TillLook::current().active, 40, loading_), Qt::AlignHCenter}, loadingText_,
           Stretch{0}}
        .attachTo(loading_);

    empty_ = new QWidget(area_);
    auto* emptyIcon = new QLabel(empty_);
    emptyIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("inventory_2"), 72, TillLook::current().secondaryText));
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyTitle_ = centredLabel(empty_);
    QFont titleFont = emptyTitle_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() + 4);
    titleFont.setBold(true);
    emptyTitle_->setFont(titleFont);
    emptyHint_ = centredLabel(empty_);
    emptyHint_->setObjectName(QStringLiteral("tillMuted"));
    createProduct_ = new QPushButton(empty_);
    createProduct_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, TillLook::current().text));
    connect(createProduct_, &QPushButton::clicked, this, &ProductPanel::createProductRequested);
    Column{Stretch{0}, emptyIcon, emptyTitle_, emptyHint_, Aligned{createProduct_, Qt::AlignHCenter}, Stretch{0}}
        .attachTo(empty_);

    area_->addWidget(loading_);
    area_->addWidget(buildGrid(images));
    area_->addWidget(empty_);
    return area_;
}

QTableView* ProductPanel::buildGrid(ProductImageCache& images)
{
    grid_ = new QTableView(area_);
    grid_->setObjectName(QStringLiteral("tillGrid"));
    model_ = new ProductGridModel(state_, grid_);
    delegate_ = new ProductCardDelegate(state_, images, grid_);
    grid_->setModel(model_);
    grid_->setItemDelegate(delegate_);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    // The columns share the width among themselves, while the row height is fixed and comes from
    // sizeCards. No row is measured by its contents, which would be slow for a large catalogue.
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->setShowGrid(false);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
    connect(grid_, &QTableView::clicked, &state_, [this](const QModelIndex& index) {
        // Null for the unused cells of the last row: with 10 products the third row has two cards
        // and two empty cells, and a tap on those does nothing.
        if (const TillProduct* product = model_->productAt(index)) {
            // A copy, because the pointer leads into data of the state, which the call below may
            // change.
            const TillProduct tapped = *product;
            state_.addToCart(tapped);
        }
    });
    // Repainting the viewport makes the visible cards ask the cache again, and this time the
    // picture is found there. With the viewport as context, the connection ends when the grid is
    // destroyed.
    connect(&images, &ProductImageCache::pictureReady, grid_->viewport(), [this] { grid_->viewport()->update(); });
    return grid_;
}

void ProductPanel::retranslate()
{
    search_->setPlaceholderText(AppLocalizations::in(this).tillSearchHint());
    priceList_->setItemText(0, AppLocalizations::in(this).retailPrice());
    priceList_->setItemText(1, AppLocalizations::in(this).wholesalePrice());
    newOrder_->setText(AppLocalizations::in(this).newButton() + QStringLiteral("  F9"));
    createProduct_->setText(AppLocalizations::in(this).dashboardCreateProduct());
    loadingText_->setText(AppLocalizations::in(this).tillLoadingProducts());
    emptyTitle_->setText(AppLocalizations::in(this).tillNoProductsAvailable());
    emptyHint_->setText(AppLocalizations::in(this).tillCreateProductsHint());
    // The names in the state do not change with the language, so the remembered list is emptied to
    // force a rebuild with the new label for "All".
    shownCategories_.clear();
    refresh();
}

void ProductPanel::refresh()
{
    const bool hasTabs = !state_.orders().empty();
    strip_->setVisible(hasTabs);
    if (hasTabs) rebuildChips();

    // A price list that is not among the entries gives -1, and the selector then stays as it is.
    const int entry = priceList_->findData(state_.selectedPriceList());
    if (entry >= 0) priceList_->setCurrentIndex(entry);
    refreshCategories();

    // Either right is enough to be offered the button.
    const bool canCreate =
        state_.hasRight(QStringLiteral("product_create")) || state_.hasRight(QStringLiteral("product_templates"));
    createProduct_->setVisible(canCreate);
    // Loading comes first, so the spinner shows even while an earlier catalogue is still held. The
    // next test is on the whole catalogue and not on the visible list: a search without a match
    // leaves an empty grid, not the invitation to create products.
    if (state_.isLoading()) {
        area_->setCurrentWidget(loading_);
    } else if (!state_.catalog().empty()) {
        model_->refresh();
        // Measured again here, since the grid may have been given its width while another view was
        // in front.
        sizeCards();
        area_->setCurrentWidget(grid_);
    } else {
        area_->setCurrentWidget(empty_);
    }
}

void ProductPanel::rebuildChips()
{
    const auto& orders = state_.orders();
    // The current index and the names make up the whole look of the strip: two orders A and B with
    // the second current give "1|A|B". An equal string means nothing to redraw, and the chips keep
    // their hover and press state.
    QString shown = QString::number(state_.currentOrderIndex());
    for (const auto& order : orders) shown += QLatin1Char('|') + order.name;
    if (shown == chipsShown_) return;
    chipsShown_ = shown;

    // Deleted later and not at once, because this may run inside the click of one of these very
    // chips. The holder takes its chip and close mark with it.
    for (QToolButton* chip : chips_) chip->parentWidget()->deleteLater();
    chips_.clear();
    closeMarks_.clear();
    // The last remaining order gets no close mark, so the strip cannot be used to delete it.
    const bool closable = orders.size() >= 2;
    for (std::size_t i = 0; i < orders.size(); ++i) {
        // The handlers keep the position, not the order. That holds because an added or removed
        // order changes the string above and has the chips built anew.
        const int position = static_cast<int>(i);
        auto* holder = new QWidget;
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* chip = new QToolButton(holder);
        chip->setObjectName(QStringLiteral("tillChip"));
        chip->setText(orders[i].name);
        chip->setProperty("current", position == state_.currentOrderIndex());
        chip->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(chip, &QToolButton::clicked, &state_, [this, position] {
            // A tap on the chip already current would select the same order again, so it is
            // ignored.
            if (position != state_.currentOrderIndex()) state_.selectOrder(position);
        });
        row->addWidget(chip);
        chips_.append(chip);
        if (closable) {
            auto* close = new QToolButton(holder);
            close->setAutoRaise(true);
            close->setIcon(MaterialIcons::icon(QStringLiteral("close"), 14, TillLook::current().secondaryText));
            close->setToolTip(AppLocalizations::in(this).productTemplatesDelete());
            connect(close, &QToolButton::clicked, &state_, [this, position] { state_.deleteOrder(position); });
            row->addWidget(close);
            closeMarks_.append(close);
        }
        // The last item of the row is the stretch, so count - 1 puts each holder after the earlier
        // chips and before the stretch.
        chipRow_->insertWidget(chipRow_->count() - 1, holder);
    }
}

void ProductPanel::refreshCategories()
{
    const QStringList& names = state_.categories();
    if (names != shownCategories_) {
        shownCategories_ = names;
        categories_->clear();
        for (const QString& name : names) {
            const QString label = name == QLatin1String("All") ? AppLocalizations::in(this).all() : name;
            auto* item = new QListWidgetItem(label, categories_);
            // The untranslated name is what a click hands to the state.
            item->setData(Qt::UserRole, name);
            item->setTextAlignment(Qt::AlignCenter);
        }
    }
    // A category that is not in the list gives -1, which leaves no row highlighted.
    const int highlighted = static_cast<int>(names.indexOf(state_.highlightedCategory()));
    if (categories_->currentRow() != highlighted) categories_->setCurrentRow(highlighted);
}

void ProductPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    sizeCards();
}

// Four cards across, each three wide for four high, 16 apart.
void ProductPanel::sizeCards()
{
    // With a margin of 8, for example, a viewport 800 wide gives cells of 200, cards 184 wide and
    // 245 high, and rows of 261. The margin is counted on both sides in each direction, so the
    // proportion applies to the card and not to the cell.
    const int cell = grid_->viewport()->width() / ProductGridModel::kColumns;
    const int cardWidth = cell - 2 * ProductCardDelegate::kMargin;
    const int height = cardWidth * 4 / 3 + 2 * ProductCardDelegate::kMargin;
    // The floor of 120 keeps the rows at a usable height while the viewport is still very narrow,
    // as before the first layout.
    grid_->verticalHeader()->setDefaultSectionSize(std::max(120, height));
}
