/*
 * Turns stored template and variant rows into a searchable, grouped list. load builds its result
 * without touching a listing; setLoaded takes that result over and numbers the categories.
 * setQuery and setCategory store their value and run filter, which rebuilds the shown rows and
 * then their groups, while setTemplateId only stores, so filter has to run after it. Shown rows
 * index the entries and group rows index the shown rows, so the three are valid only together.
 */
#include "core/catalog/product_variant_listing.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"

#include <exception>
#include <unordered_map>

const QStringList& ProductVariantListing::chipValues()
{
    static const QStringList values{QString::fromLatin1(kAll), QStringLiteral("Drinks"), QStringLiteral("Food"),
                                    QStringLiteral("Dessert"), QStringLiteral("Other")};
    return values;
}

ProductVariantListing::Loaded ProductVariantListing::load(const std::vector<Json>& templateRows,
                                                          const std::vector<Json>& variantRows)
{
    Loaded loaded;
    loaded.templates.reserve(static_cast<qsizetype>(templateRows.size()));
    // Templates come first because a variant's search key takes in its template's name.
    for (const Json& row : templateRows) {
        try {
            ProductTemplate product = ProductTemplate::fromMap(row);
            // No variant could find a template without an id, so it is dropped, and not counted in
            // skipped.
            if (product.id) loaded.templates.insert(*product.id, std::move(product));
        } catch (const std::exception&) {
            // A template that cannot be read has no name to show or search.
        }
    }
    loaded.entries.reserve(variantRows.size());
    for (const Json& row : variantRows) {
        if (JsonFields::isMissing(row, "product_tmpl_id")) {
            ++loaded.skipped;
            continue;
        }
        try {
            Entry entry{ProductVariant::fromMap(row), {}};
            if (!entry.variant.active) {
                ++loaded.skipped;
                continue;
            }
            // A missing code, barcode or template adds no text: it matches nothing.
            entry.searchKey = entry.variant.name.toLower();
            // "Green Tea" with code GT1, no barcode and template Tea gives green tea, gt1 and tea,
            // with a separator between them.
            for (const std::optional<QString>& code : {entry.variant.defaultCode, entry.variant.barcode})
                if (code) entry.searchKey += QChar(kSeparator) + code->toLower();
            const auto product = loaded.templates.constFind(entry.variant.productTmplId);
            if (product != loaded.templates.constEnd()) entry.searchKey += QChar(kSeparator) + product->name.toLower();
            loaded.entries.push_back(std::move(entry));
        } catch (const std::exception& e) {
            // An entry is pushed only once complete, so a throw leaves no half-built one behind.
            ++loaded.skipped;
            Log::debug(QStringLiteral("Skipped a variant row: ") + QString::fromUtf8(e.what()));
        }
    }
    return loaded;
}

void ProductVariantListing::setLoaded(Loaded loaded)
{
    templates_ = std::move(loaded.templates);
    entries_ = std::move(loaded.entries);
    categories_.clear();
    categoryNames_.clear();
    categories_.reserve(entries_.size());
    QHash<QString, int> known;
    for (const Entry& e : entries_) {
        const auto product = templates_.constFind(e.variant.productTmplId);
        // Categories are numbered in the order first met: Drinks, Food, Drinks gives 0, 1, 0. An
        // entry without a template or a category keeps -1.
        int category = -1;
        if (product != templates_.constEnd() && product->categName) {
            auto it = known.constFind(*product->categName);
            if (it == known.constEnd()) {
                it = known.insert(*product->categName, static_cast<int>(categoryNames_.size()));
                categoryNames_ << *product->categName;
            }
            category = it.value();
        }
        categories_.push_back(category);
    }
    // Until this runs, shown_ and groups_ still index the old entries.
    filter();
}

void ProductVariantListing::setQuery(const QString& query)
{
    query_ = query;
    filter();
}

void ProductVariantListing::setCategory(const QString& category)
{
    category_ = category;
    filter();
}

// The pointer leads into templates_ and must not be kept past the next setLoaded.
const ProductTemplate* ProductVariantListing::templateById(long long id) const
{
    const auto product = templates_.constFind(id);
    return product == templates_.constEnd() ? nullptr : &*product;
}

void ProductVariantListing::filter()
{
    // Lower case, blanks kept: " tea" finds only what has a blank before "tea".
    const QString query = query_.toLower();
    const bool anyCategory = category_ == QLatin1String(kAll);
    // The chip matches a category's name exactly; -2 when no template has it.
    const int chip = anyCategory ? -1 : static_cast<int>(categoryNames_.indexOf(category_));
    // Not indexOf's own -1: that marks entries without a category, and an unknown chip would then
    // show them.
    const int wanted = chip < 0 ? -2 : chip;
    // A search holding the separator would match across two texts.
    const bool searchable = !query.contains(QChar(kSeparator));
    shown_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (templateId_ && e.variant.productTmplId != *templateId_) continue;
        if (!anyCategory && categories_[i] != wanted) continue;
        if (query.isEmpty() || (searchable && e.searchKey.contains(query))) shown_.push_back(i);
    }
    groups_.clear();
    std::unordered_map<long long, std::size_t> groupOf;
    // A template's variants mostly follow one another: the last group first.
    std::optional<long long> lastId;
    std::size_t last = 0;
    for (std::size_t row = 0; row < shown_.size(); ++row) {
        const long long id = entries_[shown_[row]].variant.productTmplId;
        // lastId starts empty and so differs from any id, which sends the first row through the
        // lookup. Template ids 5, 5, 8, 5 give group 5 with rows 0, 1, 3 and group 8 with row 2.
        if (id != lastId) {
            auto [it, fresh] = groupOf.try_emplace(id, groups_.size());
            if (fresh) groups_.push_back(Group{id, {}});
            lastId = id;
            last = it->second;
        }
        groups_[last].rows.push_back(row);
    }
}
