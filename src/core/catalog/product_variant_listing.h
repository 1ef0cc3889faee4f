#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_variant.h"
#include "core/common/json.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// What the variant list holds without its widgets: the templates by id, the
// active variants with their search keys, the search, the category chip and
// the template the list is opened for, the variants shown, and their groups
// by template.
//
// The search key (the variant's name, internal reference and barcode and its
// template's name, in lower case, joined by U+001F) is built once per load,
// on the loading thread; a keystroke then costs one substring test per
// variant. The shown variants keep the load order.
//
// Threads: load anywhere; the listing itself on one thread (the UI thread).
class ProductVariantListing {
public:
    static constexpr const char* kAll = "All";
    static constexpr char16_t kSeparator = u'\u001F';
    // Stock below this shows in red.
    static constexpr double kLowStock = 10.0;

    struct Entry {
        ProductVariant variant;
        QString searchKey;
    };
    struct Loaded {
        QHash<long long, ProductTemplate> templates;
        std::vector<Entry> entries;
        int skipped = 0;  // rows without a template, inactive or unreadable
    };
    // A template's variants among those shown, in the order first met.
    struct Group {
        long long templateId = 0;
        std::vector<std::size_t> rows;  // into shown()
    };

    // The fixed chips: "All", "Drinks", "Food", "Dessert", "Other".
    static const QStringList& chipValues();

    // Templates by id (a later row replaces an earlier one; a template that
    // cannot be read is left out) and the active variants that have a
    // template id, with their keys. A variant row that cannot be read is
    // skipped.
    static Loaded load(const std::vector<Json>& templateRows, const std::vector<Json>& variantRows);

    // The stock as the list shows it: truncated toward zero (9.99 → 9, -2.5 → -2).
    static long long stockShown(double qtyAvailable) { return static_cast<long long>(qtyAvailable); }
    static bool stockIsLow(double qtyAvailable) { return qtyAvailable < kLowStock; }

    // The template the list is restricted to (none: every template).
    void setTemplateId(std::optional<long long> templateId) { templateId_ = templateId; }
    std::optional<long long> templateId() const { return templateId_; }

    // Takes a load's result; the search and the chip stay and the filter runs again.
    void setLoaded(Loaded loaded);
    void setQuery(const QString& query);
    void setCategory(const QString& category);
    void filter();

    const QString& query() const { return query_; }
    const QString& category() const { return category_; }
    const std::vector<Entry>& entries() const { return entries_; }
    const QHash<long long, ProductTemplate>& templates() const { return templates_; }
    // The loaded template of that id (of the variant's product_tmpl_id), if any.
    const ProductTemplate* templateById(long long id) const;
    const ProductTemplate* templateOf(const ProductVariant& variant) const
    {
        return templateById(variant.productTmplId);
    }

    // Indexes into entries(), in load order.
    const std::vector<std::size_t>& shown() const { return shown_; }
    const ProductVariant& shownVariant(std::size_t row) const { return entries_[shown_[row]].variant; }
    // The shown variants by template, groups in the order first met.
    const std::vector<Group>& groups() const { return groups_; }

private:
    QHash<long long, ProductTemplate> templates_;
    std::vector<Entry> entries_;
    // Per entry: its template's categ_name as an index into categoryNames_, -1 without.
    std::vector<int> categories_;
    QStringList categoryNames_;
    std::optional<long long> templateId_;
    QString query_;
    QString category_ = QString::fromLatin1(kAll);
    std::vector<std::size_t> shown_;
    std::vector<Group> groups_;
};
