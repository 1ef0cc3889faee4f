/*
 * Fills the cards that show an order's state and materials: status and product of a stored order,
 * a table of required materials, and a list of component tiles. Fixed parts are built once in the
 * constructors, and the show methods then fill in the data. The material table and the component
 * list are emptied and rebuilt on each call, whereas the stored order's labels are reused. Whether
 * stock suffices is decided before the data arrives here; the cards just turn those flags into
 * colours, icons and texts.
 */
#include "ui/manufacturing/manufacturing_order_cards.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/manufacturing_page_parts.h"
#include "ui/manufacturing/manufacturing_status_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Parts = ManufacturingPageParts;

QPushButton* cardRefreshButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button =
        new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), 18, CatalogLook::kBlue), text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("outlined", true);
    return button;
}

// Empties a layout so that it can be filled again, going down into nested layouts. The layout
// passed in is kept; its widgets and inner layouts go.
void clearCardLayout(QLayout* layout)
{
    // takeAt hands the item over to the caller, so it has to be deleted here. The remaining items
    // move up, which is why index 0 is taken until null comes back.
    while (QLayoutItem* item = layout->takeAt(0)) {
        // A layout item does not own its widget, so deleting the item alone would leave the widget
        // on screen. deleteLater waits for the event loop, which lets a refresh be started from a
        // widget's own signal. Until then the old widgets are still children of their parent,
        // though no longer in the layout.
        if (QWidget* w = item->widget()) w->deleteLater();
        if (QLayout* inner = item->layout()) {
            clearCardLayout(inner);
            inner->deleteLater();
        }
        delete item;
    }
}

QString colouredText(const QColor& color, const char* more = "")
{
    // Extra rules in more follow the colour's semicolon, so more must itself be valid style text,
    // such as " background: transparent;".
    return QStringLiteral("color: %1;%2").arg(CatalogLook::css(color), QString::fromLatin1(more));
}

}  // namespace

ManufacturingStoredOrderCards::ManufacturingStoredOrderCards(QWidget* parent)
{
    using namespace LayoutBuilder;
    using L = AppLocalizations;
    statusCard_ = Parts::card(parent, QStringLiteral("statusCard"));
    // Starts as an empty grey badge; showOrder gives it its text and colour.
    statusChip_ = CatalogLook::badge(QString(), CatalogLook::kGrey, statusCard_);
    statusChip_->setObjectName(QStringLiteral("statusChip"));
    startedText_ = Parts::plainText(QString(), statusCard_, QStringLiteral("startedText"));
    completedText_ = Parts::plainText(QString(), statusCard_, QStringLiteral("completedText"));
    Column{Row{Parts::caption(L::in(parent).status(), statusCard_, "title"), Stretch{}, statusChip_}, startedText_,
           completedText_}
        .margins(16, 12, 16, 12)
        .attachTo(statusCard_);

    productCard_ = Parts::card(parent, QStringLiteral("orderProductCard"));
    productName_ = Parts::plainText(QString(), productCard_, QStringLiteral("orderProductName"));
    productName_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    variantName_ = Parts::plainText(QString(), productCard_, QStringLiteral("orderVariantName"));
    variantName_->setProperty("role", QStringLiteral("secondary"));
    bomName_ = Parts::plainText(QString(), productCard_, QStringLiteral("orderBomName"));
    Column{Parts::caption(L::in(parent).manufacturingProductLabel(), productCard_, "fieldLabel"), productName_,
           variantName_, bomName_}
        .margins(16, 12, 16, 12)
        .attachTo(productCard_);
}

void ManufacturingStoredOrderCards::setVisible(bool shown)
{
    // The two cards appear and disappear together. showOrder fills them but does not show them, so
    // a caller needs both calls.
    statusCard_->setVisible(shown);
    productCard_->setVisible(shown);
}

void ManufacturingStoredOrderCards::showOrder(const ManufacturingOrder& order)
{
    using L = AppLocalizations;
    // The status card serves as the widget from which translations and text direction are taken.
    QWidget* context = statusCard_;
    statusChip_->setText(ManufacturingStatusLook::labelOf(context, order.status));
    CatalogLook::paintBadge(statusChip_, ManufacturingStatusLook::colorOf(order.status));
    // Joins a label and a local time with a space; just the time is wrapped left to right, so the
    // label keeps the direction of its language.
    const auto stamp = [context](const QString& label, const QDateTime& when) {
        return label + QLatin1Char(' ') + BidiText::leftToRightIn(context, Time::localDayTime(when));
    };
    // An order not yet started has no start date and shows no such line. A hidden label may still
    // hold the previous order's text, so visibility is set on each call, not just when there is a
    // date.
    startedText_->setVisible(order.startDate.has_value());
    if (order.startDate) startedText_->setText(stamp(L::in(context).manufacturingStartedLabel(), *order.startDate));
    completedText_->setVisible(order.endDate.has_value());
    if (order.endDate) completedText_->setText(stamp(L::in(context).manufacturingCompletedLabel(), *order.endDate));
    // The product line stays visible with a fallback text, unlike the variant and bill of
    // materials, which are hidden when the order has none.
    productName_->setText(order.productName.value_or(L::in(context).unknownProduct()));
    variantName_->setText(order.variantName.value_or(QString()));
    variantName_->setVisible(order.variantName.has_value());
    bomName_->setText(L::in(context).manufacturingBomLabel() + QStringLiteral(": ") +
                      order.bomName.value_or(QString()));
    bomName_->setVisible(order.bomName.has_value());
}

ManufacturingPreviewCard::ManufacturingPreviewCard(QWidget* parent) : QFrame(parent)
{
    using namespace LayoutBuilder;
    using L = AppLocalizations;
    setObjectName(QStringLiteral("previewCard"));
    setProperty("card", true);
    check_ = cardRefreshButton(L::in(this).checkMaterials(), "checkButton", this);
    auto* table = new QWidget(this);
    table->setObjectName(QStringLiteral("previewTable"));
    grid_ = new QGridLayout(table);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(6);
    // Spare width is shared 3:2:2 between name, required and available, so 700 spare pixels split
    // into about 300, 200 and 200. The icon column has no stretch and keeps a minimum of 48.
    grid_->setColumnStretch(0, 3);
    grid_->setColumnStretch(1, 2);
    grid_->setColumnStretch(2, 2);
    grid_->setColumnMinimumWidth(3, 48);
    banner_ = new QLabel(this);
    banner_->setObjectName(QStringLiteral("previewBanner"));
    banner_->setWordWrap(true);
    Column{Row{Parts::caption(L::in(this).rawMaterialsRequired(), this, "title"), Stretch{}, check_}, table, banner_}
        .margins(16, 12, 16, 12)
        .spacing(8)
        .attachTo(this);
}

void ManufacturingPreviewCard::showPreview(const ManufacturingService::Preview& preview)
{
    using L = AppLocalizations;
    // The old rows must go first, otherwise the new ones would be laid over them in the same grid
    // cells.
    clearCardLayout(grid_);
    // An empty preview gets no heading row either.
    if (preview.rows.empty()) return;
    QWidget* table = grid_->parentWidget();
    const QStringList heads{L::in(this).productFormMaterial(), L::in(this).required(), L::in(this).available(),
                            L::in(this).status()};
    // Headings fill grid row 0; their order must match the columns that addRow writes to.
    for (int c = 0; c < heads.size(); ++c) {
        QLabel* head = Parts::caption(heads[c], table, "fieldLabel");
        head->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid_->addWidget(head, 0, c);
    }
    // Materials start below the headings, so the first lands in grid row 1 and the second in row
    // 2.
    int r = 1;
    for (const ManufacturingService::PreviewRow& row : preview.rows) addRow(r++, row);
    // One colour serves both the banner's text and, at 0.12, its background, so the two cannot
    // disagree.
    const QColor color = preview.insufficient ? CatalogLook::kOrange : CatalogLook::kGreen;
    banner_->setText(preview.insufficient ? L::in(this).insufficientMaterialsSaveDraft()
                                          : L::in(this).allMaterialsAvailable());
    // The selector uses the object name given in the constructor; renaming the banner there
    // without changing it here would lose the styling.
    banner_->setStyleSheet(QStringLiteral("QLabel#previewBanner { color: %1; background: %2; border-radius: 6px;"
                                          " padding: 8px; }")
                               .arg(CatalogLook::css(color), CatalogLook::css(color, 0.12)));
    // Repeated after each rebuild, because the labels just added were not there the last time.
    LeadingAlignment::apply(this);
}

void ManufacturingPreviewCard::addRow(int r, const ManufacturingService::PreviewRow& row)
{
    using namespace LayoutBuilder;
    QWidget* table = grid_->parentWidget();
    auto* name = new QWidget(table);
    // A material without a code passes a null item in place of the label, so the name stands
    // alone.
    Column{
        Parts::plainText(row.name, name, QStringLiteral("previewName")),
        row.code.isEmpty() ? Item(nullptr) : Item(Parts::secondaryText(BidiText::leftToRightIn(this, row.code), name))}
        .noMargins()
        .spacing(0)
        .attachTo(name);
    grid_->addWidget(name, r, 0);
    // The unit carries its own leading space and is added to both quantities, for example " kg".
    const QString unit = QLatin1Char(' ') + row.uomName;
    grid_->addWidget(Parts::plainText(ManufacturingStatusLook::quantityText(this, row.requiredQty) + unit, table,
                                      QStringLiteral("previewRequired")),
                     r, 1);
    // The same flag picks the colour and the icon: green with a check mark, or red with a warning.
    // It is taken from the row, not worked out again from the two quantities.
    const QColor mark = row.isSufficient ? CatalogLook::kGreen : CatalogLook::kRed;
    QLabel* available = Parts::plainText(ManufacturingStatusLook::quantityText(this, row.availableQty) + unit, table,
                                         QStringLiteral("previewAvailable"));
    available->setStyleSheet(colouredText(mark));
    grid_->addWidget(available, r, 2);
    grid_->addWidget(
        MaterialIcons::label(table, row.isSufficient ? QStringLiteral("check_circle") : QStringLiteral("warning"), 20,
                             mark),
        r, 3);
}

ManufacturingComponentsCard::ManufacturingComponentsCard(QWidget* parent) : QFrame(parent)
{
    using namespace LayoutBuilder;
    using L = AppLocalizations;
    setObjectName(QStringLiteral("componentsCard"));
    setProperty("card", true);
    refresh_ = cardRefreshButton(L::in(this).refresh(), "componentsRefreshButton", this);
    // static_cast checks nothing at run time, so this holds only as long as Column makes a
    // QVBoxLayout. The list is kept as a member because showComponents refills it while the card's
    // outer layout stays.
    list_ = static_cast<QVBoxLayout*>(Column{}.spacing(8).make());
    Column{Row{Parts::caption(L::in(this).componentsRawMaterials(), this, "title"), Stretch{}, refresh_}, list_}
        .margins(16, 12, 16, 12)
        .spacing(8)
        .attachTo(this);
}

std::vector<QWidget*> ManufacturingComponentsCard::tiles() const
{
    std::vector<QWidget*> tiles;
    // Returns the tiles in display order and passes over items that hold no widget. The pointers
    // are good until the next showComponents, which discards the tiles.
    for (int i = 0; i < list_->count(); ++i)
        if (QWidget* tile = list_->itemAt(i)->widget()) tiles.push_back(tile);
    return tiles;
}

void ManufacturingComponentsCard::showComponents(const std::vector<ManufacturingOrderFormState::Component>& components)
{
    clearCardLayout(list_);
    // Without components the whole card is hidden, its heading and refresh button included; a
    // later call with components brings it back.
    setVisible(!components.empty());
    if (components.empty()) return;
    for (const ManufacturingOrderFormState::Component& component : components) list_->addWidget(tile(component));
    LeadingAlignment::apply(this);
}

QFrame* ManufacturingComponentsCard::tile(const ManufacturingOrderFormState::Component& component)
{
    using namespace LayoutBuilder;
    using L = AppLocalizations;
    const ManufacturingOrderLine& line = component.line;
    const bool consumed = component.consumed;
    const bool sufficient = component.sufficient;
    // consumed is tested before sufficient, so a used component stays green even if stock has
    // since run out. With consumed false, sufficient true gives blue and sufficient false gives
    // orange. The icon below follows the same order.
    const QColor color = consumed ? CatalogLook::kGreen : sufficient ? CatalogLook::kBlue : CatalogLook::kOrange;
    auto* tile = new QFrame(this);
    tile->setObjectName(QStringLiteral("componentTile"));
    // The selector names this tile because QLabel is itself a QFrame: a plain QFrame rule would
    // draw the border around the labels inside as well.
    tile->setStyleSheet(QStringLiteral("QFrame#componentTile { border: 1px solid %1; border-radius: 8px; "
                                       "background: %2; }")
                            .arg(CatalogLook::css(color, 0.5), CatalogLook::css(color, 0.06)));
    QLabel* icon = MaterialIcons::label(tile,
                                        consumed     ? QStringLiteral("check_circle")
                                        : sufficient ? QStringLiteral("check_circle_outline")
                                                     : QStringLiteral("warning"),
                                        22, color);
    QLabel* name =
        Parts::plainText(line.productName.value_or(L::in(this).unknownComponent()), tile, QStringLiteral("tileName"));
    name->setStyleSheet(QStringLiteral("font-weight: bold; background: transparent;"));
    // A code that is absent and one that is empty are treated alike: code stays null and no second
    // line appears under the name.
    const bool coded = line.productCode && !line.productCode->isEmpty();
    QLabel* code = coded ? Parts::secondaryText(BidiText::leftToRightIn(this, *line.productCode), tile) : nullptr;
    // A line without a unit gets an empty suffix, so no stray space follows its quantities.
    const QString unit = line.uomName ? QLatin1Char(' ') + *line.uomName : QString();
    QLabel* required = Parts::plainText(ManufacturingStatusLook::quantityText(this, line.quantityRequired) + unit, tile,
                                        QStringLiteral("tileRequired"));
    required->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    required->setStyleSheet(QStringLiteral("font-weight: bold; background: transparent;"));
    // The figure above this caption is quantityRequired in both cases; after consumption just the
    // wording changes.
    QLabel* kind =
        Parts::plainText(consumed ? L::in(this).consumed() : L::in(this).required(), tile, QStringLiteral("tileKind"));
    kind->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    kind->setProperty("role", QStringLiteral("secondary"));
    QLayout* stock = nullptr;
    // Stock matters only while the component is still to be used. For a consumed one stock stays
    // null and the tile has a single row.
    if (!consumed) {
        // A shortage is red here, while the tile's border and icon use orange.
        const QColor mark = sufficient ? CatalogLook::kGreen : CatalogLook::kRed;
        QLabel* onHand = Parts::plainText(
            L::in(this).availablePrefix() + ManufacturingStatusLook::quantityText(this, component.available) + unit,
            tile, QStringLiteral("tileAvailable"));
        onHand->setStyleSheet(colouredText(mark, " background: transparent;"));
        QLabel* badge = CatalogLook::badge(sufficient ? L::in(this).ok() : L::in(this).insufficient(), mark, tile);
        badge->setObjectName(QStringLiteral("tileBadge"));
        // make gives a layout not yet attached to a widget, which the column below nests as its
        // second row. The labels already have the tile as parent, so they are destroyed with it.
        stock = Row{MaterialIcons::label(tile, QStringLiteral("inventory"), 16, CatalogLook::kGrey),
                    Stretched{onHand, 1}, badge}
                    .make();
    }
    Column{Row{icon, Stretched{Column{name, code}.spacing(0), 1}, Column{required, kind}.spacing(0)}, stock}
        .margins(12, 8, 12, 8)
        .spacing(4)
        .attachTo(tile);
    return tile;
}
