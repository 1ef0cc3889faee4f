/*
 * Lets the cashier search a product's variants and pick one from a list of cards. The constructor
 * builds the fixed frame and calls rebuild, which runs again on every change of the search text:
 * it filters the variants that inStockVariants offers, clears the list and has buildCard make a
 * card per match. A tap on a card goes to choose, which hands the chosen variant to the callback
 * and then closes the dialog. filtered_ and cards_ are refilled together, so an index holds only
 * until the next rebuild.
 */
#include "ui/till/variant_selection_dialog.h"

#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/till/add_to_cart_rules.h"
#include "core/till/till_entry.h"
#include "ui/till/tap_frame.h"
#include "ui/till/till_dialog_parts.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using L = AppLocalizations;
using TillDialogParts::plainLabel;

namespace {

// Side of the square picture area in pixels; icons are drawn 12 smaller, at 48.
constexpr int kPicture = 60;

QPixmap iconPixmap(const QString& name, const QColor& color)
{
    return MaterialIcons::pixmap(name, kPicture - 12, color);
}

// The variant's picture: its bytes, else the picture at its address, else a
// product icon (a broken-picture icon when the address cannot be read).
QPixmap pictureOf(const Json& variant, const QColor& iconColor)
{
    QPixmap picture;
    const auto bytes = variant.find("image_bytes");
    // The bytes may be a JSON binary value or a Base64 string. Any other type leaves data empty,
    // and bytes that don't decode as a picture fall through to the address as well.
    if (bytes != variant.end()) {
        QByteArray data;
        if (bytes->is_binary())
            data = QByteArray(reinterpret_cast<const char*>(bytes->get_binary().data()),
                              static_cast<qsizetype>(bytes->get_binary().size()));
        else if (bytes->is_string())
            data = QByteArray::fromBase64(QByteArray::fromStdString(bytes->get<std::string>()));
        if (!data.isEmpty() && picture.loadFromData(data)) return picture;
    }
    const QString address = TillEntry::textOf(variant, "image").value_or(QString());
    if (address.isEmpty()) return iconPixmap(QStringLiteral("inventory_2"), iconColor);
    const QUrl url(address);
    const QString path = url.isLocalFile() ? url.toLocalFile() : address;
    // Nothing is downloaded here: an http or https address goes straight to the broken-picture
    // icon, as does a file that is absent or can't be loaded.
    if (!url.scheme().startsWith(QLatin1String("http")) && QFile::exists(path) && picture.load(path)) return picture;
    return iconPixmap(QStringLiteral("broken_image"), iconColor);
}

}  // namespace

// Members are initialised in the order the class declares them, so listHost_ has to be declared
// before list_, which is built on it. listHost_ has no parent until scroll_ takes it over in
// setWidget.
VariantSelectionDialog::VariantSelectionDialog(const Json& product, std::vector<Json> variants,
                                               OnVariantSelected onVariantSelected, SettingsService& settings,
                                               QWidget* parent)
    : QDialog(parent),
      product_(product),
      variants_(std::move(variants)),
      onVariantSelected_(std::move(onVariantSelected)),
      search_(new QLineEdit(this)),
      scroll_(new QScrollArea(this)),
      listHost_(new QWidget),
      list_(new QVBoxLayout(listHost_))
{
    setObjectName(QStringLiteral("variantSelectionDialog"));
    setModal(true);
    // A failure leaves the symbol at its initial value and the dialog still opens. This has to run
    // before the first rebuild, because the cards write the symbol into their price.
    try {
        currencySymbol_ = settings.getCurrencySymbol();
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error loading currency symbol: ") + QString::fromUtf8(e.what()));
    }

    auto* title = plainLabel(L::in(this).posVariantSelectTitle(), this);
    title->setObjectName(QStringLiteral("variantTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    auto* name = plainLabel(TillEntry::textOf(product_, "name").value_or(QString()), this);
    name->setObjectName(QStringLiteral("variantProductName"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(MaterialIcons::icon(QStringLiteral("close"), 20, palette().color(QPalette::WindowText)));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);

    auto* heading = new QVBoxLayout;
    heading->addWidget(title);
    heading->addWidget(name);
    auto* header = new QHBoxLayout;
    header->addLayout(heading, 1);
    header->addWidget(close, 0, Qt::AlignTop);

    search_->setObjectName(QStringLiteral("variantSearch"));
    search_->setPlaceholderText(L::in(this).posVariantSearchHint());
    search_->setClearButtonEnabled(true);
    // Connected before the first rebuild, which is harmless as nothing changes the text in
    // between; the clear button also arrives here and brings the full list back.
    connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });

    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(8);
    scroll_->setWidget(listHost_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    column->addLayout(header);
    column->addWidget(search_);
    column->addWidget(scroll_, 1);

    // Takes 80% of the parent window's width and 70% of its height, so 1280 x 800 gives 1024 x
    // 560. Multiplying first keeps the integer division from cutting the factor to 0.
    if (QWidget* window = parent ? parent->window() : nullptr)
        resize(window->width() * 8 / 10, window->height() * 7 / 10);
    else
        resize(800, 500);
    rebuild();
}

// Presence decides, not size: an available quantity of 0 is still used and doesn't fall back to
// "stock". Empty when neither field gives a number.
std::optional<double> VariantSelectionDialog::qtyOf(const Json& variant)
{
    if (const auto qty = TillEntry::optionalNumber(variant, "qty_available")) return qty;
    return TillEntry::optionalNumber(variant, "stock");
}

// Drops a variant only when "in_stock" is the boolean false; a missing flag or one of another type
// counts as in stock, and the quantity isn't consulted. When every variant would go, all of them
// are returned, so flags false, true and missing give two variants, but three times false gives
// three.
std::vector<Json> VariantSelectionDialog::inStockVariants() const
{
    std::vector<Json> inStock;
    for (const Json& v : variants_) {
        const auto flag = v.find("in_stock");
        if (flag != v.end() && flag->is_boolean() && !flag->get<bool>()) continue;
        inStock.push_back(v);
    }
    return inStock.empty() ? variants_ : inStock;
}

// Counts through the cards now shown, not through all variants; null when out of range or when the
// search found nothing.
QWidget* VariantSelectionDialog::card(int index) const
{
    return index >= 0 && index < static_cast<int>(cards_.size()) ? cards_[static_cast<std::size_t>(index)] : nullptr;
}

// The callback runs while the dialog is still open, and accept follows once it returns. An empty
// callback is allowed: the dialog then just closes as accepted.
void VariantSelectionDialog::choose(const Json& variant)
{
    const Json chosen = AddToCartRules::chosenVariant(product_, variant);
    if (onVariantSelected_) onVariantSelected_(chosen);
    accept();
}

void VariantSelectionDialog::rebuild()
{
    // The search ignores case and matches anywhere in the name or the code: "bl" finds the name
    // "Blue" and the code "TBL-2". Spaces count, as the text isn't trimmed. Variants must be JSON
    // objects, since value() throws on other types.
    const QString needle = search_->text().toLower();
    filtered_.clear();
    for (const Json& v : inStockVariants()) {
        const QString name = JsonText::toText(v.value("name", Json(nullptr))).toLower();
        const QString code = JsonText::toText(v.value("code", Json(nullptr))).toLower();
        if (needle.isEmpty() || name.contains(needle) || code.contains(needle)) filtered_.push_back(v);
    }

    // Deletion waits for the event loop, so a card that is still handling an event isn't destroyed
    // under it.
    for (QWidget* old : cards_) old->deleteLater();
    cards_.clear();
    // Also clears what cards_ doesn't hold: the no-results panel, and the stretch, which is an
    // item without a widget. takeAt passes the item to the caller, hence the delete; cards met a
    // second time are fine, as Qt allows repeated deleteLater calls.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    if (filtered_.empty()) {
        auto* empty = new QWidget(listHost_);
        empty->setObjectName(QStringLiteral("variantNoResults"));
        auto* column = new QVBoxLayout(empty);
        auto* icon = new QLabel(empty);
        icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("search_off"), 48, palette().color(QPalette::Mid)));
        icon->setAlignment(Qt::AlignCenter);
        auto* text = plainLabel(L::in(this).posVariantNoResults(), empty);
        text->setAlignment(Qt::AlignCenter);
        column->addStretch(1);
        column->addWidget(icon);
        column->addWidget(text);
        column->addStretch(1);
        list_->addWidget(empty, 1);
        // cards_ stays empty in this case, so card(0) is null while the message shows.
        return;
    }
    for (const Json& v : filtered_) {
        QWidget* c = buildCard(v);
        cards_.push_back(c);
        list_->addWidget(c);
    }
    // The stretch absorbs the spare height; without it a few cards would be pulled tall to fill
    // the area.
    list_->addStretch(1);
    LeadingAlignment::apply(this);
}

QWidget* VariantSelectionDialog::buildCard(const Json& variant)
{
    // The variant is captured by value because the argument refers into filtered_, which the next
    // rebuild clears.
    auto* card = new TapFrame([this, variant] { choose(variant); }, listHost_);
    card->setObjectName(QStringLiteral("variantCard"));
    card->setFrameShape(QFrame::StyledPanel);
    const QColor secondary = palette().color(QPalette::PlaceholderText);

    auto* picture = new QLabel(card);
    picture->setObjectName(QStringLiteral("variantPicture"));
    picture->setFixedSize(kPicture, kPicture);
    picture->setAlignment(Qt::AlignCenter);
    const QPixmap pixmap = pictureOf(variant, secondary);
    // Fits the longer side and keeps the proportions: 200 x 100 becomes 60 x 30, centred in the
    // fixed square. Smaller pictures are enlarged the same way.
    picture->setPixmap(pixmap.scaled(kPicture, kPicture, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    auto* details = new QVBoxLayout;
    details->setSpacing(2);
    auto* name = new ElidedLabel(JsonText::toText(variant.value("name", Json(nullptr))), 1, card);
    name->setObjectName(QStringLiteral("variantName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    details->addWidget(name);
    auto* code = plainLabel(L::in(this).posVariantCodeLabel() + QStringLiteral(": ") +
                                JsonText::toText(variant.value("code", Json(nullptr))),
                            card);
    code->setObjectName(QStringLiteral("variantCode"));
    details->addWidget(code);
    const QString description = TillEntry::textOf(variant, "description").value_or(QString());
    if (!description.isEmpty()) {
        auto* text = new ElidedLabel(description, 2, card);
        text->setObjectName(QStringLiteral("variantDescription"));
        details->addWidget(text);
    }
    const auto attributes = variant.find("attributes");
    // A missing, empty or non-object value adds no chip row, so the card stays shorter. An entry
    // "Size" with "M" becomes the chip "Size: M".
    if (attributes != variant.end() && attributes->is_object() && !attributes->empty()) {
        auto* chips = new QHBoxLayout;
        chips->setSpacing(4);
        for (const auto& [key, value] : attributes->items()) {
            auto* chip = plainLabel(QString::fromStdString(key) + QStringLiteral(": ") + JsonText::toText(value), card);
            chip->setObjectName(QStringLiteral("variantAttribute"));
            chip->setStyleSheet(
                QStringLiteral("border: 1px solid palette(mid); border-radius: 4px; padding: 1px 4px;"));
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        details->addLayout(chips);
    }

    auto* figures = new QVBoxLayout;
    // A variant without a usable price shows 0 rather than being left out.
    const double price = TillEntry::numberOr(variant, "price", 0);
    auto* priceLabel = plainLabel(currencySymbol_ + QStringLiteral(" ") + CurrencyFormat::amountText(price), card);
    priceLabel->setObjectName(QStringLiteral("variantPrice"));
    priceLabel->setFont(bold);
    priceLabel->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    const auto qty = qtyOf(variant);
    auto* stock = plainLabel(L::in(this).posVariantStockLabel() + QStringLiteral(": ") +
                                 (qty ? QString::number(*qty, 'f', 1) : QStringLiteral("—")),
                             card);
    stock->setObjectName(QStringLiteral("variantStock"));
    // The comparison uses the unrounded quantity: 9.96 reads "10.0" yet counts as low, while 10
    // doesn't. An unknown quantity shows a dash and isn't low. The property carries the same state
    // as the colour, so the two conditions have to stay alike.
    stock->setProperty("low", qty && *qty < 10);
    stock->setStyleSheet(qty && *qty < 10 ? QStringLiteral("color: #D32F2F;") : QStringLiteral("color: grey;"));
    stock->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    figures->addWidget(priceLabel);
    figures->addWidget(stock);
    figures->addStretch(1);

    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(12);
    row->addWidget(picture, 0, Qt::AlignTop);
    // Only the details stretch, so the picture and the figures keep their width and the names take
    // what is left.
    row->addLayout(details, 1);
    row->addLayout(figures);
    return card;
}
