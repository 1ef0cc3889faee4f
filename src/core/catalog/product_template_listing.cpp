#include "core/catalog/product_template_listing.h"

#include "core/common/json_fields.h"
#include "core/common/pos_error.h"

#include <algorithm>

std::vector<ProductTemplateListing::Entry> ProductTemplateListing::entriesOf(const std::vector<Json>& rows)
{
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (const Json& row : rows) {
        Entry e{ProductTemplate::fromMap(row), {}, {}, {}, false, false};
        e.nameKey = e.product.name.toLower();
        e.hasCode = e.product.defaultCode.has_value();
        if (e.hasCode) e.codeKey = e.product.defaultCode->toLower();
        e.hasBarcode = e.product.barcode.has_value();
        if (e.hasBarcode) e.barcodeKey = e.product.barcode->toLower();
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
    std::sort(names.begin(), names.end());
    names.prepend(QString::fromLatin1(kAll));
    return names;
}

void ProductTemplateListing::setLoaded(std::vector<Entry> entries, QStringList chips)
{
    entries_ = std::move(entries);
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

bool ProductTemplateListing::matches(const Entry& e, const QString& lowerQuery) const
{
    if (!e.product.active) return false;
    if (category_ != QLatin1String(kAll) && e.product.categName != category_) return false;
    return lowerQuery.isEmpty() || e.nameKey.contains(lowerQuery) || (e.hasCode && e.codeKey.contains(lowerQuery)) ||
           (e.hasBarcode && e.barcodeKey.contains(lowerQuery));
}

void ProductTemplateListing::filter()
{
    const QString lowerQuery = query_.toLower();
    shown_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (matches(entries_[i], lowerQuery)) shown_.push_back(i);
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
    selectedSet_ = std::set<long long>(selected_.begin(), selected_.end());
}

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
