/*
 * Builds a temporary store, saved credentials and a whole catalogue in memory, then plugs two
 * callbacks into the sync service so that a pull runs without a network. The constructor lays out
 * all rows up front; a full pull then walks them through page(), one cursor after another, and a
 * delta gets an empty answer. The callbacks hold the object's address, so it must stay where it
 * was built for as long as its catalog is used.
 */
#pragma once

// An enrolled till's catalogue pull over pages made in memory, as the cloud
// service sends them: per product one template, one variant, and one
// customer for every ten products, 1,000 rows to a page.
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/catalog_sync_service.h"
#include "core/common/secure_store.h"
#include "core/data/simple_database_service.h"

#include <QTemporaryDir>
#include <string>
#include <vector>

struct CatalogPullBench {
    // Declaration order matters: each member below is built from ones above it, and the folder,
    // destroyed last, outlives the store and the secrets file in it.
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    SecureStore secrets{SecureStore::Backend::File, dir.path() + "/secrets.json"};
    MachineCredentials credentials{secrets};
    CatalogSyncService catalog{store, credentials};
    std::vector<Json> rows;  // (kind, row) in the order the pages carry them
    std::vector<std::string> kinds;

    explicit CatalogPullBench(long long products)
    {
        store.initialize();
        credentials.save(QStringLiteral("branch"), QStringLiteral("Main"), QStringLiteral("token"),
                         QStringLiteral("t"));
        for (long long id = 1; id <= products; ++id) {
            add("products", Json{{"id", id},
                                 {"external_id", "product_template_" + std::to_string(id)},
                                 {"name", "Product number " + std::to_string(id)},
                                 {"list_price", 12.5},
                                 {"categ_id", Json::array({3, "Drinks"})},
                                 {"uom_id", Json::array({1, "Units"})},
                                 {"available_in_pos", true},
                                 {"image_256", false},
                                 {"pos_categ_ids", Json::array({4})},
                                 {"taxes_id", Json::array({15})}});
        }
        for (long long id = 1; id <= products; ++id) {
            // Each variant points to the template of the same id, and all templates come before
            // the first variant.
            add("product_variants", Json{{"id", id},
                                         {"display_name", "Product number " + std::to_string(id) + " (L)"},
                                         {"product_tmpl_id", Json::array({id, "Product"})},
                                         {"barcode", "628" + std::to_string(1000000 + id)},
                                         {"lst_price", 13}});
        }
        // Whole division: fewer than ten products give no customer.
        for (long long id = 1; id <= products / 10; ++id) {
            add("customers", Json{{"id", id},
                                  {"name", "Customer " + std::to_string(id)},
                                  {"phone", "+966 5" + std::to_string(10000000 + id)}});
        }
        catalog.setSource(CatalogSyncService::Source{
            [this](const std::optional<QString>& cursor, const QString&) { return page(cursor); },
            [](const QString&, long long since) {
                // Echoes the caller's version with nothing changed or deleted, so repeated deltas
                // all get the same kind of answer.
                return Json{{"version", since}, {"changes", Json::object()}, {"deletes", Json::object()}};
            }});
    }

    // The two lists grow together: page() relies on kinds[i] naming the kind of rows[i].
    void add(const std::string& kind, Json row)
    {
        kinds.push_back(kind);
        rows.push_back(std::move(row));
    }

    Json page(const std::optional<QString>& cursor) const
    {
        // The cursor is the index of the next row in decimal; none means the start. With 1,000
        // products there are 2,100 rows, so pages start at 0, 1000 and 2000.
        const std::size_t from = cursor ? cursor->toULongLong() : 0;
        const std::size_t to = std::min(rows.size(), from + CatalogSyncService::kPageLimit);
        Json items = Json::object();
        // Rows are copied, so a later pull can read them again. A page that spans two kinds gets
        // an array for each.
        for (std::size_t i = from; i < to; ++i) items[kinds[i]].push_back(rows[i]);
        // The cursor is null once the last row is out, even when that page is exactly full.
        return Json{
            {"version", 7}, {"items", items}, {"next_cursor", to < rows.size() ? Json(std::to_string(to)) : Json()}};
    }
};
