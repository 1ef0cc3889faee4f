/*
 * Lets the user pick attribute values for a product template and previews the variants that follow
 * from the picks. The form state in the shared context holds both picks and variants; the widgets
 * here are only a picture of it. A chip click writes to the state and queues showState(), which
 * rebuilds the chips, the summary and the preview. While the tab is hidden showState() merely sets
 * stale_, and showEvent() catches up, so the first real build happens when the tab is first shown.
 */
#include "ui/catalog/attributes_variants_tab.h"

#include "core/catalog/barcode_generator.h"
#include "core/catalog/product_template_form_state.h"
#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/attribute_texts.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/flow_layout.h"
#include "ui/widgets/bidi_text.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {

using L = AppLocalizations;

// Names and values come from stored data, so markup in them is shown literally instead of being
// rendered.
QLabel* plainLabel(const QString& text, QWidget* parent, const char* role = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (role) label->setProperty("role", QString::fromLatin1(role));
    return label;
}

// Empties a layout for rebuilding. Items are taken from the front until takeAt() gives null, and
// nested layouts are emptied first, as deleting a layout does not delete the widgets it manages.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() leaves the widget alive until control is back in the event loop, so it
            // is hidden now to keep it from showing beside its replacement.
            w->hide();
            w->deleteLater();
        }
        if (QLayout* child = item->layout()) clearLayout(child);
        delete item;
    }
}

// The limits belong to the higher band: 9.5 is red, 10 is orange and 50 is green. Negative stock
// is red too.
QColor stockColor(double stock)
{
    if (stock < 10) return CatalogLook::kRed;
    if (stock < 50) return CatalogLook::kOrange;
    return CatalogLook::kGreen;
}

}  // namespace

AttributesVariantsTab::AttributesVariantsTab(ProductFormContext& context, QWidget* parent)
    : ProductFormTab(context, parent)
{
    build();
    // The tab is not visible yet, so this only marks it stale for showEvent().
    showState();
}

QString AttributesVariantsTab::title() const { return titleIn(this); }

QString AttributesVariantsTab::titleIn(const QObject* context)
{
    return L::in(context).productFormAttributesVariants();
}

// Creates the fixed frame of the tab once. The three layouts sections_, summaryLines_ and tiles_
// stay for its lifetime, and only their contents are replaced later.
void AttributesVariantsTab::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    auto* card = new QFrame(this);
    card->setProperty("card", true);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 14, 16, 16);
    cardColumn->setSpacing(10);
    cardTitle_ = plainLabel(QString(), card, "title");
    description_ = plainLabel(QString(), card, "secondary");
    sections_ = new QVBoxLayout;
    sections_->setSpacing(12);
    summary_ = new QFrame(card);
    summary_->setObjectName(QStringLiteral("selectionSummary"));
    summary_->setProperty("tinted", true);
    summaryLines_ = new QVBoxLayout(summary_);
    summaryLines_->setContentsMargins(12, 10, 12, 10);
    summaryLines_->setSpacing(4);
    cardColumn->addWidget(cardTitle_);
    cardColumn->addWidget(description_);
    // Placing sections_ inside the card's layout is what later gives the sections added to it the
    // card as their parent.
    cardColumn->addLayout(sections_);
    cardColumn->addWidget(summary_);
    column->addWidget(card);

    preview_ = new QFrame(this);
    preview_->setObjectName(QStringLiteral("variantPreview"));
    preview_->setProperty("card", true);
    auto* previewColumn = new QVBoxLayout(preview_);
    previewColumn->setContentsMargins(16, 14, 16, 16);
    previewColumn->setSpacing(8);
    previewTitle_ = plainLabel(QString(), preview_, "title");
    previewNote_ = plainLabel(QString(), preview_, "secondary");
    previewScroll_ = new QScrollArea(preview_);
    previewScroll_->setProperty("plain", true);
    previewScroll_->setFrameShape(QFrame::NoFrame);
    // The host follows the width of the scroll area, so long names wrap instead of needing the
    // horizontal bar that is switched off below.
    previewScroll_->setWidgetResizable(true);
    previewScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* tilesHost = new QWidget(previewScroll_);
    tiles_ = new QVBoxLayout(tilesHost);
    tiles_->setContentsMargins(0, 0, 0, 0);
    tiles_->setSpacing(8);
    previewScroll_->setWidget(tilesHost);
    previewColumn->addWidget(previewTitle_);
    previewColumn->addWidget(previewNote_);
    previewColumn->addWidget(previewScroll_);
    column->addWidget(preview_);
    // Takes up the spare height, so the cards keep their own height at the top.
    column->addStretch(1);
}

void AttributesVariantsTab::showState()
{
    // Built again only while shown: edits on other tabs would otherwise
    // rebuild every chip and tile at each key.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    cardTitle_->setText(L::in(this).menuProductVariants());
    description_->setText(L::in(this).productFormVariantsDescription());
    showAttributes();
    showSummary();
    showPreview();
}

// Builds one section for each available attribute and one checkable chip for each of its values.
// The labels are translated, while the chip properties and the picks use the stored texts, so
// changing the language does not lose a pick.
void AttributesVariantsTab::showAttributes()
{
    clearLayout(sections_);
    ProductTemplateFormState& state = context_.state;
    for (const Json& row : state.availableAttributes()) {
        const QString name = JsonFields::textOr(row, "name", QString());
        // Created without a parent; sections_ adopts it when it is added at the end of the loop.
        auto* section = new QWidget;
        auto* sectionColumn = new QVBoxLayout(section);
        sectionColumn->setContentsMargins(0, 0, 0, 0);
        sectionColumn->setSpacing(6);
        sectionColumn->addWidget(plainLabel(AttributeTexts::localizedName(this, name), section, "fieldLabel"));
        auto* chipsHost = new QWidget(section);
        auto* chips = new FlowLayout(chipsHost);
        // An attribute whose values are missing or not an array still gets its heading, with no
        // chips under it.
        if (const auto values = row.find("values"); values != row.end() && values->is_array()) {
            for (const Json& v : *values) {
                const QString value = JsonText::toText(v);
                auto* chip = new QPushButton(AttributeTexts::localizedValue(this, value), chipsHost);
                chip->setProperty("chip", true);
                chip->setProperty("attribute", name);
                chip->setProperty("value", value);
                chip->setCheckable(true);
                chip->setChecked(state.isPicked(name, value));
                chip->setCursor(Qt::PointingHandCursor);
                // clicked() carries the new checked state and comes only from the user, so
                // setChecked() above cannot write back into the state. Name and value are captured
                // by copy, as the handler outlives the loop.
                connect(chip, &QPushButton::clicked, this, [this, name, value](bool picked) {
                    BarcodeGenerator barcodes;
                    context_.state.setPicked(name, value, picked, barcodes);
                    // The chips are rebuilt once this click has been handled.
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            // edited() is emitted after the rebuild, so a listener that looks at
                            // this tab finds the new chips and tiles.
                            showState();
                            Q_EMIT edited();
                        },
                        Qt::QueuedConnection);
                });
                chips->addWidget(chip);
            }
        }
        sectionColumn->addWidget(chipsHost);
        sections_->addWidget(section);
    }
}

void AttributesVariantsTab::showSummary()
{
    clearLayout(summaryLines_);
    const ProductTemplateFormState& state = context_.state;
    // Visibility is set before the early return, so the summary disappears when the last pick is
    // removed.
    summary_->setVisible(!state.selection().empty());
    if (state.selection().empty()) return;
    summaryLines_->addWidget(plainLabel(L::in(this).selectedAttributeValues(), summary_, "fieldLabel"));
    // Each attribute gets one line of its stored texts, such as "Size: Small, Large".
    for (const auto& [attribute, values] : state.selection())
        summaryLines_->addWidget(
            plainLabel(attribute + QStringLiteral(": ") + values.join(QStringLiteral(", ")), summary_));
    // The number is the size of the state's variant list, the same list the preview draws, so the
    // two agree.
    summaryLines_->addWidget(
        plainLabel(L::in(this).willGenerateVariants(static_cast<qint64>(state.variants().size())), summary_, "title"));
}

// Draws one tile for each variant and then fits the scroll area to them. The height can be worked
// out only after the tiles are in the layout.
void AttributesVariantsTab::showPreview()
{
    clearLayout(tiles_);
    const std::vector<ProductVariant>& variants = context_.state.variants();
    preview_->setVisible(!variants.empty());
    if (variants.empty()) return;
    previewTitle_->setText(L::in(this).generatedVariantsCount(static_cast<qint64>(variants.size())));
    previewNote_->setText(L::in(this).variantsPreviewNote());
    QWidget* host = previewScroll_->widget();
    for (const ProductVariant& variant : variants) tiles_->addWidget(previewTile(variant, host));
    const bool scrolls = variants.size() > static_cast<std::size_t>(kPreviewRowsUnscrolled);
    previewScroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    host->adjustSize();
    // The old tiles have already left the layout, so only the new ones count in this height.
    const int full = host->sizeHint().height();
    // Up to kPreviewRowsUnscrolled tiles the area is as tall as its content and needs no bar.
    // Beyond that kPreviewMaxHeight caps it, and min() avoids empty space when the tiles need
    // less.
    previewScroll_->setFixedHeight(scrolls ? std::min(full, kPreviewMaxHeight) : full);
}

QFrame* AttributesVariantsTab::previewTile(const ProductVariant& variant, QWidget* parent) const
{
    auto* tile = new QFrame(parent);
    tile->setProperty("box", true);
    tile->setObjectName(QStringLiteral("variantTile"));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    auto* name = plainLabel(variant.name, tile, "fieldLabel");
    name->setObjectName(QStringLiteral("variantName"));
    // A variant without a code still gets a badge, with the "not available" text.
    auto* code = CatalogLook::badge(variant.defaultCode.value_or(L::in(this).notAvailable()), CatalogLook::kBlue, tile);
    code->setObjectName(QStringLiteral("variantCode"));
    top->addWidget(name, 1);
    top->addWidget(code, 0, Qt::AlignTop);
    column->addLayout(top);

    // The attribute values are optional, so their presence is tested before they are read; without
    // values the tile has no chip row.
    if (variant.attributeValues && !variant.attributeValues->empty()) {
        auto* chipsHost = new QWidget(tile);
        auto* chips = new FlowLayout(chipsHost, 4);
        for (const auto& [attribute, value] : *variant.attributeValues)
            chips->addWidget(
                CatalogLook::badge(attribute + QStringLiteral(": ") + value, CatalogLook::kGrey, chipsHost));
        column->addWidget(chipsHost);
    }

    auto* bottom = new QHBoxLayout;
    // The space before the currency symbol is added only together with the symbol, so no stray
    // blank trails the amount.
    const QString price = L::in(this).pricePrefix() + CurrencyFormat::amountText(variant.listPrice) +
                          (context_.currencySymbol.isEmpty() ? QString() : QLatin1Char(' ') + context_.currencySymbol);
    auto* priceLabel = plainLabel(price, tile, "secondary");
    priceLabel->setObjectName(QStringLiteral("variantPrice"));
    const double stock = variant.qtyAvailable;
    // The shown number is cut towards zero, while the colour uses the full value: 9.7 reads 9 and
    // is red, 49.9 reads 49 and is orange.
    const QString whole = BidiText::leftToRightIn(this, QString::number(static_cast<long long>(std::trunc(stock))));
    auto* stockLabel = plainLabel(L::in(this).stockCount(whole), tile);
    stockLabel->setObjectName(QStringLiteral("variantStock"));
    stockLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; }").arg(stockColor(stock).name()));
    bottom->addWidget(priceLabel);
    bottom->addSpacing(16);
    bottom->addWidget(stockLabel);
    bottom->addStretch(1);
    column->addLayout(bottom);
    return tile;
}

// Looks a chip up by the stored attribute and value, not by its translated label. It returns null
// for an unknown pair, and also before the tab has been shown, as no chips exist then.
QPushButton* AttributesVariantsTab::chip(const QString& attribute, const QString& value) const
{
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->property("chip").toBool() && b->property("attribute").toString() == attribute &&
            b->property("value").toString() == value && !b->isHidden())
            return b;
    }
    return nullptr;
}

// Reads the layout instead of searching the children, so tiles already taken out and waiting for
// deletion are not counted. The order is that of the variants.
QList<QFrame*> AttributesVariantsTab::previewTiles() const
{
    QList<QFrame*> tiles;
    for (int i = 0; i < tiles_->count(); ++i)
        if (auto* tile = qobject_cast<QFrame*>(tiles_->itemAt(i)->widget())) tiles << tile;
    return tiles;
}

void AttributesVariantsTab::showEvent(QShowEvent* event)
{
    ProductFormTab::showEvent(event);
    // Generated variants take the fields as they stand, as a save does.
    if (context_.state.variantsGenerated()) {
        context_.state.refreshGeneratedVariants();
        // Refreshing changes the variants behind the widgets, so a rebuild is forced even if no
        // edit had marked the tab stale.
        stale_ = true;
    }
    // The widget already counts as visible here, so showState() really builds instead of marking
    // the tab stale again.
    if (stale_) showState();
}

void AttributesVariantsTab::changeEvent(QEvent* event)
{
    // The labels are translated while they are built, so a new language needs a full rebuild; a
    // hidden tab does it at its next show.
    if (event->type() == QEvent::LanguageChange) showState();
    ProductFormTab::changeEvent(event);
}
