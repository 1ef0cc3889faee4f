#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_template_listing.h"
#include "core/catalog/product_template_removal.h"
#include "core/common/json.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class ProductSyncService;
class SimpleDatabaseService;

// What the product template list holds and does, without its widgets: the
// listing (search, chip, shown templates, selection), its load, the archive,
// delete and bulk delete, and the read of one template's variants. The
// screen draws the listing and says how each action ended.
//
// Every read and removal runs off the UI thread. A load started later ends
// the loading of an earlier one, whose templates still land. A removal holds
// the list busy until it ends; the list loads again after each, then
// removalFinished follows.
//
// Threads: the UI thread; the work reaches the store and the products only.
class ProductTemplateListState : public QObject {
    Q_OBJECT
public:
    // How a removal ended.
    struct Removal {
        // The failure's message; empty when the removal went through.
        QString error;
        // What a single delete did with the template.
        ProductTemplateRemoval::Result result = ProductTemplateRemoval::Result::deleted;
        // What a bulk delete did.
        ProductTemplateRemoval::Summary summary;
        bool failed() const { return !error.isEmpty(); }
    };
    using Removed = std::function<void(const Removal& removal)>;

    ProductTemplateListState(SimpleDatabaseService& store, ProductSyncService& products, QObject* parent = nullptr);

    ProductTemplateListing& listing() { return listing_; }
    const ProductTemplateListing& listing() const { return listing_; }
    bool isLoading() const { return loading_; }
    // Whether an archive, delete or bulk delete is running.
    bool isRemoving() const { return removing_; }
    bool isReadingVariants() const { return readingVariants_; }

    // Reads the categories and the templates: loadingChanged now, then loaded
    // (with the failure's message, empty when the listing took the result).
    void load();

    // Archives the template; a template no longer stored fails.
    void archive(long long templateId, Removed done);
    // Deletes the template, or archives it when documents refer to it.
    void remove(long long templateId, Removed done);
    // Deletes or archives each template, as its usage says (the bulk delete).
    void removeAll(std::vector<long long> templateIds, Removed done);

    // The variants whose product_tmpl_id is the template's number; failed
    // has the read's message.
    void readVariants(long long templateId, std::function<void(std::vector<Json> variants)> done,
                      std::function<void(const QString& message)> failed);

    // The copy that Duplicate opens in the form: " (Copy)" after the name,
    // "_COPY" after the internal reference, no id, odoo_id or external_id,
    // and no barcode of its own or of its units.
    static ProductTemplate duplicateOf(const ProductTemplate& product);
    // Whether the variant's product_tmpl_id is the template's id as a number
    // (a text "7" is not the number 7).
    static bool belongsTo(const Json& variant, long long templateId);

Q_SIGNALS:
    void loadingChanged();
    void loaded(const QString& error);
    // A removal has ended and the list loads again.
    void removalFinished();

private:
    // Runs a removal off the UI thread; work returns how it ended or throws.
    void runRemoval(std::function<Removal()> work, Removed done);

    SimpleDatabaseService& store_;
    ProductSyncService& products_;
    ProductTemplateListing listing_;
    bool loading_ = false;
    int loadGeneration_ = 0;
    bool removing_ = false;
    bool readingVariants_ = false;
};
