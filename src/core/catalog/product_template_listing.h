#pragma once

#include "core/catalog/product_template.h"
#include "core/common/json.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <vector>

// What the product template list holds without its widgets: every template
// with its search keys, the category chips, the search and the chip chosen,
// the templates shown, and the selection of a bulk delete.
//
// The search key (name, internal reference and barcode in lower case,
// joined by the unit separator U+001F) is built once per load, on the
// loading thread, and the filter walks a compact array of keys apart from
// the records, so that filtering a large catalogue costs one substring test
// per template. Filtering keeps the shown templates in stored order;
// archived templates are never shown.
//
// The selection keeps the order in which ids were selected. A template that
// a new search or chip hides leaves the selection, so that a bulk delete
// acts only on templates the user can see.
//
// Threads: build entries anywhere; the listing itself on one thread (the UI thread).
class ProductTemplateListing {
public:
    static constexpr const char* kAll = "All";

    // Between the texts of a search key: no typed search holds it.
    static constexpr char16_t kSeparator = u'\u001F';

    struct Entry {
        ProductTemplate product;
        QString searchKey;  // name, then the internal reference and the barcode when present
    };

    // Template rows as entries with their keys; throws on a row that cannot be read.
    static std::vector<Entry> entriesOf(const std::vector<Json>& rows);
    // The chips: "All", then the categories' names without repeats, sorted.
    // Throws when a category's name is not text.
    static QStringList chipsOf(const std::vector<Json>& categories);

    // Takes a load's result; the search, the chip and the selection stay,
    // and the filter runs again.
    void setLoaded(std::vector<Entry> entries, QStringList chips);

    const std::vector<Entry>& entries() const { return entries_; }
    const QStringList& chips() const { return chips_; }
    const QString& query() const { return query_; }
    const QString& category() const { return category_; }

    // Each runs the filter.
    void setQuery(const QString& query);
    void setCategory(const QString& category);
    void filter();

    // Indexes into entries(), in stored order.
    const std::vector<std::size_t>& shown() const { return shown_; }
    const Entry& shownEntry(std::size_t row) const { return entries_[shown_[row]]; }

    // Selection.
    bool selectionMode() const { return selectionMode_; }
    const std::vector<long long>& selected() const { return selected_; }
    bool isSelected(long long id) const { return selectedSet_.count(id) > 0; }
    // Whether the selection is exactly the shown templates that have an id.
    bool allShownSelected() const;
    // Select All: selection mode on; clears the selection when it is exactly
    // the shown templates, else it becomes the shown templates.
    void selectAll();
    // Adds or removes one id (selection mode on).
    void setSelected(long long id, bool selected);
    void toggle(long long id) { setSelected(id, !isSelected(id)); }
    // Cancel: selection mode off, nothing selected.
    void leaveSelection();

private:
    // What the filter reads of one entry, kept together; the key's text
    // lies in keyText_, all keys one after another.
    struct Key {
        qsizetype from = 0;
        qsizetype length = 0;
        int category = -1;  // into categoryNames_; -1 without categ_name
        bool active = true;
    };

    std::vector<long long> shownIds() const;
    void dropHiddenSelections();

    std::vector<Entry> entries_;
    std::vector<Key> keys_;
    QString keyText_;
    QStringList categoryNames_;  // the templates' categ_name texts, each once
    QStringList chips_{QString::fromLatin1(kAll)};
    QString query_;
    QString category_ = QString::fromLatin1(kAll);
    std::vector<std::size_t> shown_;
    bool selectionMode_ = false;
    std::vector<long long> selected_;
    std::set<long long> selectedSet_;
};
