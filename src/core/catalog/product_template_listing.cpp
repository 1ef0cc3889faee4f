/*
 * Turns stored rows into searchable entries and keeps the shown templates and the selection in
 * step with the search and the chip. entriesOf and chipsOf prepare a load without touching a
 * listing; setLoaded then takes their result and packs the keys for the filter. Every change of
 * data, search or chip ends in filter(), which rebuilds the shown indexes and then drops selected
 * ids that are no longer shown. The selection lives in a vector for its order and a set for quick
 * lookup, and both must always change together.
 */
#include "core/catalog/product_template_listing.h"

#include "core/common/json_fields.h"
#include "core/common/pos_error.h"

#include <algorithm>

std::vector<ProductTemplateListing::Entry> ProductTemplateListing::entriesOf(const std::vector<Json>& rows)
{
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (const Json& row : rows) {
        Entry e{ProductTemplate::fromMap(row), {}};
        // A missing code or barcode matches nothing: it adds no text.
        e.searchKey = e.product.name.toLower();
        // "Cola" with reference "C1" and no barcode gives "cola", the separator, "c1". The
        // separator keeps a search for "ac" from matching across the end of one text and the start
        // of the next.
        for (const std::optional<QString>& code : {e.product.defaultCode, e.product.barcode})
            if (code) e.searchKey += QChar(kSeparator) + code->toLower();
        entries.push_back(std::move(e));
    }
    return entries;
}

QStringList ProductTemplateListing::chipsOf(const std::vector<Json>& categories)
{
    QStringList names;
    for (const Json& row : categories) {
        const Json& name = JsonFields::valueOf(row, "name");
        if (!name.is_string())
            throw PosError(QStringLiteral("A category has no name: ") + QString::fromStdString(row.dump()));
        names << QString::fromStdString(name.get<std::string>());
    }
    names.removeDuplicates();
    // The sort compares character codes, so "Zoo" comes before "apple". "All" is added only
    // afterwards, which keeps it first whatever the names are.
    std::sort(names.begin(), names.end());
    names.prepend(QString::fromLatin1(kAll));
    return names;
}

// Rebuilds all that is derived from the entries. Indexes in shown_ refer to the old entries until
// filter() runs at the end, so nothing may read them in between.
void ProductTemplateListing::setLoaded(std::vector<Entry> entries, QStringList chips)
{
    entries_ = std::move(entries);
    keys_.clear();
    keys_.reserve(entries_.size());
    qsizetype length = 0;
    for (const Entry& e : entries_) length += e.searchKey.size();
    keyText_.clear();
    keyText_.reserve(length);
    categoryNames_.clear();
    QHash<QString, int> categories;
    for (const Entry& e : entries_) {
        // Each distinct category name gets the next number as it is first met, so the filter
        // compares integers instead of texts.
        int category = -1;
        if (const std::optional<QString>& name = e.product.categName) {
            auto it = categories.constFind(*name);
            if (it == categories.constEnd()) {
                it = categories.insert(*name, static_cast<int>(categoryNames_.size()));
                categoryNames_ << *name;
            }
            category = it.value();
        }
        // The start is the text's length before this key is appended. Keys of 7 and 3 characters
        // give from 0, length 7 and from 7, length 3, so the append must come after this line.
        keys_.push_back(Key{keyText_.size(), e.searchKey.size(), category, e.product.active});
        keyText_ += e.searchKey;
    }
    chips_ = std::move(chips);
    filter();
}

void ProductTemplateListing::setQuery(const QString& query)
{
    query_ = query;
    filter();
}

void ProductTemplateListing::setCategory(const QString& category)
{
    category_ = category;
    filter();
}

void ProductTemplateListing::filter()
{
    const QString query = query_.toLower();
    const bool anyCategory = category_ == QLatin1String(kAll);
    // The chip matches the category's name exactly; -2 when no template has it.
    const int wanted = anyCategory ? -1 : static_cast<int>(categoryNames_.indexOf(category_));
    // With names "Drinks" and "Food", the chip "Food" gives 1. An unknown name gives -1 from
    // indexOf, which is also the mark of a template without a category; turning it into -2 keeps
    // those templates from matching.
    const int chip = wanted < 0 ? -2 : wanted;
    // A search holding the separator would match across two texts.
    const bool searchable = !query.contains(QChar(kSeparator));
    shown_.clear();
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const Key& k = keys_[i];
        // The cheap tests come first, so the substring search runs only for active templates of
        // the chosen category.
        if (!k.active || (!anyCategory && k.category != chip)) continue;
        if (query.isEmpty() || (searchable && QStringView(keyText_).sliced(k.from, k.length).contains(query)))
            shown_.push_back(i);
    }
    dropHiddenSelections();
}

std::vector<long long> ProductTemplateListing::shownIds() const
{
    std::vector<long long> ids;
    ids.reserve(shown_.size());
    for (std::size_t i : shown_)
        if (entries_[i].product.id) ids.push_back(*entries_[i].product.id);
    return ids;
}

void ProductTemplateListing::dropHiddenSelections()
{
    if (selected_.empty()) return;
    const std::vector<long long> ids = shownIds();
    const std::set<long long> visible(ids.begin(), ids.end());
    std::erase_if(selected_, [&](long long id) { return !visible.count(id); });
    // The vector keeps its order when ids are erased, and the set is built anew from it so that
    // both hold the same ids.
    selectedSet_ = std::set<long long>(selected_.begin(), selected_.end());
}

// Compared as sets, so the order of selecting does not matter. With nothing shown, or no shown
// template having an id, the answer is false.
bool ProductTemplateListing::allShownSelected() const
{
    const std::vector<long long> ids = shownIds();
    return !ids.empty() && std::set<long long>(ids.begin(), ids.end()) == selectedSet_;
}

void ProductTemplateListing::selectAll()
{
    selectionMode_ = true;
    if (allShownSelected()) {
        selected_.clear();
        selectedSet_.clear();
        return;
    }
    selected_.clear();
    selectedSet_.clear();
    // The insert's result guards the vector: an id is appended only when the set did not hold it
    // yet.
    for (long long id : shownIds())
        if (selectedSet_.insert(id).second) selected_.push_back(id);
}

void ProductTemplateListing::setSelected(long long id, bool selected)
{
    selectionMode_ = true;
    if (selected) {
        if (selectedSet_.insert(id).second) selected_.push_back(id);
    } else if (selectedSet_.erase(id)) {
        std::erase(selected_, id);
    }
}

void ProductTemplateListing::leaveSelection()
{
    selectionMode_ = false;
    selected_.clear();
    selectedSet_.clear();
}
