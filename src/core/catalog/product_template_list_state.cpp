/*
 * Runs the product list's slow work away from the UI thread and brings the results back to it.
 * Each action hands AsyncRun a piece of work that holds plain pointers to the services and touches
 * no members, plus a callback that updates the state. A load fills the listing, while archive,
 * delete and bulk delete share runRemoval, which ends with a fresh load. Load and removals turn
 * exceptions into message text inside the work; reading variants leaves that to AsyncRun's failure
 * callback.
 */
#include "core/catalog/product_template_list_state.h"

#include "core/catalog/product_sync_service.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"

#include <exception>
#include <utility>

namespace {

const QString& noLongerStored()
{
    static const QString text = QStringLiteral("The product no longer exists");
    return text;
}

}  // namespace

// Both services are kept by reference and running work holds pointers to them, so they must
// outlive this object and any work still under way.
ProductTemplateListState::ProductTemplateListState(SimpleDatabaseService& store, ProductSyncService& products,
                                                   QObject* parent)
    : QObject(parent),
      store_(store),
      products_(products)
{}

void ProductTemplateListState::load()
{
    loading_ = true;
    // The number is copied into the callback below, which compares it with the newest one to tell
    // whether a later load has started meanwhile.
    const int generation = ++loadGeneration_;
    Q_EMIT loadingChanged();
    struct Loaded {
        std::vector<ProductTemplateListing::Entry> entries;
        QStringList chips;
        QString error;
    };
    SimpleDatabaseService* store = &store_;
    ProductSyncService* products = &products_;
    AsyncRun::run(
        this,
        [store, products]() -> Loaded {
            Loaded loaded;
            try {
                // The chips come first, so a category without a text name throws before the
                // products are read. Entries are built here too, which keeps the lower-casing of
                // every search key off the UI thread.
                loaded.chips = ProductTemplateListing::chipsOf(store->readTable("product_categories"));
                loaded.entries = ProductTemplateListing::entriesOf(products->getLocalProducts());
            } catch (const std::exception& e) {
                loaded.error = PosError::messageOf(e);
            }
            return loaded;
        },
        [this, generation](Loaded result) {
            // After a failure the listing is not touched: the templates, chips and selection of
            // the last good load stay on show.
            if (result.error.isEmpty()) {
                listing_.setLoaded(std::move(result.entries), std::move(result.chips));
            } else {
                Log::error(QStringLiteral("Error loading templates: ") + result.error);
            }
            // With loads 1 and 2 overlapping, the end of load 1 finds 1 != 2 and leaves loading_
            // set; only the end of load 2 clears it. The loaded signal is still sent for both.
            if (generation == loadGeneration_) loading_ = false;
            Q_EMIT loaded(result.error);
        });
}

// The common path of the three removals. An exception from the work becomes a Removal with its
// error set, so done is called in the same way for success and failure.
void ProductTemplateListState::runRemoval(std::function<Removal()> work, Removed done)
{
    removing_ = true;
    AsyncRun::run(
        this,
        [work = std::move(work)]() -> Removal {
            try {
                return work();
            } catch (const std::exception& e) {
                Removal failed;
                failed.error = PosError::messageOf(e);
                return failed;
            }
        },
        [this, done = std::move(done)](const Removal& removal) {
            // The order matters: done already sees isRemoving() false, and load() has set loading_
            // before removalFinished goes out, so a listener finds the list loading again. The
            // reload follows a failed removal as well.
            removing_ = false;
            done(removal);
            load();
            Q_EMIT removalFinished();
        });
}

void ProductTemplateListState::archive(long long templateId, Removed done)
{
    SimpleDatabaseService* store = &store_;
    runRemoval(
        [store, templateId] {
            // A false return means no row was changed; the throw lets runRemoval report it like
            // any other failure. An empty error in the returned Removal marks success.
            if (!ProductTemplateRemoval(*store).archive(templateId)) throw PosError(noLongerStored());
            return Removal{};
        },
        std::move(done));
}

void ProductTemplateListState::remove(long long templateId, Removed done)
{
    SimpleDatabaseService* store = &store_;
    runRemoval(
        [store, templateId] {
            const ProductTemplateRemoval::Result result = ProductTemplateRemoval(*store).remove(templateId);
            // Only deleted and archived reach the caller as a result; missing arrives as an error
            // message.
            if (result == ProductTemplateRemoval::Result::missing) throw PosError(noLongerStored());
            Removal removal;
            removal.result = result;
            return removal;
        },
        std::move(done));
}

void ProductTemplateListState::removeAll(std::vector<long long> templateIds, Removed done)
{
    SimpleDatabaseService* store = &store_;
    runRemoval(
        [store, ids = std::move(templateIds)] {
            Removal removal;
            // Templates that fail one by one are counted in the summary and leave error empty. The
            // error is set only when an exception escapes removeAll, for example while the usage
            // is read.
            removal.summary = ProductTemplateRemoval(*store).removeAll(ids);
            return removal;
        },
        std::move(done));
}

void ProductTemplateListState::readVariants(long long templateId, std::function<void(std::vector<Json> variants)> done,
                                            std::function<void(const QString& message)> failed)
{
    readingVariants_ = true;
    ProductSyncService* products = &products_;
    AsyncRun::run(
        this,
        [products, templateId] {
            std::vector<Json> variants;
            // Each row is checked again by its own product_tmpl_id, so done receives only rows
            // that carry this template's number.
            for (Json& row : products->getProductVariants(templateId))
                if (belongsTo(row, templateId)) variants.push_back(std::move(row));
            return variants;
        },
        [this, done = std::move(done)](std::vector<Json> variants) {
            readingVariants_ = false;
            done(std::move(variants));
        },
        [this, failed = std::move(failed)](const QString& message) {
            readingVariants_ = false;
            failed(message);
        });
}

// Everything not reset here is carried over, prices and category included. "Cola" with reference
// "C1" becomes "Cola (Copy)" with "C1_COPY"; a template without a reference gets none.
ProductTemplate ProductTemplateListState::duplicateOf(const ProductTemplate& product)
{
    ProductTemplate copy = product;
    copy.name = product.name + QStringLiteral(" (Copy)");
    if (product.defaultCode) copy.defaultCode = *product.defaultCode + QStringLiteral("_COPY");
    // A barcode belongs to one product: the copy starts without the
    // template's own and its units'.
    copy.barcode.reset();
    copy.uomBarcodes.clear();
    copy.id.reset();
    copy.odooId.reset();
    copy.externalId.reset();
    return copy;
}

bool ProductTemplateListState::belongsTo(const Json& variant, long long templateId)
{
    const Json& id = JsonFields::valueOf(variant, "product_tmpl_id");
    if (id.is_number_integer()) return id.get<long long>() == templateId;
    // A number stored with a fraction part still matches when it is whole: 7.0 belongs to template
    // 7, 7.5 does not.
    if (id.is_number_float()) return id.get<double>() == static_cast<double>(templateId);
    return false;
}
