#include "core/data/table_manifest.h"

#include <sstream>

namespace {

// "name TYPE[ unique], ..." — compact form of the manifest below.
CoreTable entry(std::string name, const char* spec, std::vector<ListedColumn> listed = {},
                std::vector<IndexedTogether> together = {})
{
    CoreTable t{std::move(name), {}, {}, std::move(together)};
    std::stringstream ss(spec);
    std::string item;
    while (std::getline(ss, item, ',')) {
        std::stringstream words(item);
        IndexedColumn c;
        std::string flag;
        words >> c.name >> c.sqlType >> flag;
        c.unique = flag == "unique";
        t.columns.push_back(std::move(c));
    }
    t.listed = std::move(listed);
    return t;
}

// The entry with a text index over those columns.
CoreTable searchedIn(CoreTable table, std::vector<std::string> columns)
{
    table.searched = std::move(columns);
    return table;
}

std::vector<CoreTable> buildManifest()
{
    return {
        // uom_id, uom_po_id and the units of uom_barcodes tell which products
        // name a unit of measure; type, the stock limits, the cost and the
        // quantity on hand give the inventory dashboard's figures and alerts.
        entry("products",
              "id INTEGER, odoo_id INTEGER, external_id TEXT, name TEXT, default_code TEXT, barcode TEXT, "
              "uom_id INTEGER, uom_po_id INTEGER, type TEXT, min_qty REAL, max_qty REAL, standard_price REAL, "
              "qty_available REAL",
              {{"uom_barcode", "uom_barcodes", "barcode"}, {"uom_barcode_unit", "uom_barcodes", "uomId"}}),
        entry("product_templates", "id INTEGER, odoo_id INTEGER, external_id TEXT, name TEXT"),
        entry("product_variants",
              "id INTEGER, odoo_id INTEGER, external_id TEXT, name TEXT, product_tmpl_id INTEGER, barcode TEXT, "
              "default_code TEXT, list_price REAL, uom_id INTEGER, qty_available REAL, uom_po_id INTEGER, "
              "min_qty REAL, max_qty REAL, standard_price REAL"),
        entry("product_categories", "id INTEGER, odoo_id INTEGER, name TEXT"),
        entry("categories", "id INTEGER, odoo_id INTEGER, name TEXT"),
        entry("product_attributes", "id INTEGER, name TEXT"),
        entry("product_uom", "id INTEGER, odoo_id INTEGER, name TEXT"),
        entry("product_uom_category", "id INTEGER, odoo_id INTEGER, name TEXT"),
        entry("pricelists", "id INTEGER, odoo_id INTEGER, external_id TEXT, name TEXT"),
        entry("taxes", "id INTEGER, odoo_id INTEGER, external_id TEXT, name TEXT"),
        // The partner lists page by name, filter by the flags and search the
        // name, e-mail and every number a card may show (phone, mobile,
        // mobile_phone), those through their text index.
        searchedIn(entry("partners",
                         "id INTEGER, odoo_id INTEGER, external_id TEXT, name TEXT, phone TEXT, is_supplier INTEGER, "
                         "is_customer INTEGER, is_contractor INTEGER, email TEXT, mobile TEXT, mobile_phone TEXT"),
                   {"name", "email", "phone", "mobile", "mobile_phone"}),
        entry("customers", "id INTEGER, name TEXT"),
        entry("suppliers", "id INTEGER, name TEXT"),
        entry("delivery_men", "id INTEGER, name TEXT"),
        // partner_name, barcode and the lines' products and categories serve
        // the order history's search (through the text index) and filters; the delivery board counts
        // the flagged orders by state (and delivery man) from one index, and
        // one delivery man's orders of a state page down their dates through
        // another; the dashboard and the BI report sum the totals over a
        // window of dates.
        searchedIn(
            entry("pos_orders",
                  "id INTEGER, odoo_id INTEGER, external_id TEXT, name TEXT, branch_id TEXT, terminal_id TEXT, "
                  "session_id INTEGER, partner_id INTEGER, date_order TEXT, state TEXT, partner_name TEXT, "
                  "barcode TEXT, for_delivery INTEGER, delivery_man_id INTEGER, amount_total REAL, amount_tax REAL",
                  {{"line_product", "lines", "product_name"}, {"line_category", "lines", "categ_id", true}},
                  {{{"for_delivery", "state", "delivery_man_id"}}, {{"delivery_man_id", "state", "date_order"}}}),
            {"name", "partner_name", "barcode", "line_product"}),
        entry("pos_order_refund_lines", "id INTEGER, order_id INTEGER, refunded_order_line_id INTEGER"),
        // The BI report names the cashiers of the shifts.
        entry("pos_sessions",
              "id INTEGER, odoo_id INTEGER, external_id TEXT, branch_id TEXT, terminal_id TEXT, state TEXT, "
              "stop_at TEXT, user_name TEXT"),
        // A payment undone finds its collection by payment_id.
        entry("cash_movements",
              "id INTEGER, branch_id TEXT, terminal_id TEXT, session_id INTEGER, reference TEXT, payment_id INTEGER"),
        // The invoices list pages by invoice_date and searches number and
        // customer (through the text index).
        searchedIn(
            entry("customer_invoices",
                  "id INTEGER, name TEXT, partner_id INTEGER, state TEXT, invoice_date TEXT, payment_state TEXT, "
                  "partner_name TEXT, source_sale_order_id INTEGER, external_id TEXT"),
            {"name", "partner_name"}),
        // order_date orders the bills (the newest a replenishment takes its
        // supplier from); the lines' products find the bills that bought one;
        // the list searches number and supplier; the dashboard sums the
        // received bills' totals over a week.
        entry("purchase_orders",
              "id INTEGER, odoo_id INTEGER, external_id TEXT, name TEXT, partner_id INTEGER, state TEXT, "
              "order_date TEXT, partner_name TEXT, amount_total REAL",
              {{"line_product", "lines", "product_id", true}, {"line_variant", "lines", "variant_id", true}}),
        // The payments list pages one partner's payments down their dates.
        entry("payments",
              "id INTEGER, external_id TEXT, branch_id TEXT, terminal_id TEXT, partner_id INTEGER, partner_type TEXT, "
              "payment_date TEXT, state TEXT, payment_type TEXT, reference_id INTEGER, name TEXT, partner_name TEXT, "
              "reference_type TEXT",
              {}, {{{"partner_id", "payment_date"}}}),
        entry("payment_reconciliations", "id INTEGER, payment_id INTEGER, invoice_id INTEGER, state TEXT"),
        // The sale orders list searches number and customer through the text
        // index; a text that many orders hold walks their dates down the index
        // that holds the stage and the searched texts beside them.
        searchedIn(
            entry("sale_orders",
                  "id INTEGER, odoo_id INTEGER, external_id TEXT, name TEXT, branch_id TEXT, partner_id INTEGER, "
                  "state TEXT, stage TEXT, order_date TEXT, partner_name TEXT",
                  {}, {{{"order_date", "stage", "name", "partner_name"}}}),
            {"name", "partner_name"}),
        entry("customer_returns", "id INTEGER, branch_id TEXT"),
        // The returns list pages by return_date and searches number and
        // supplier; a bill's returns are found by original_invoice_id.
        entry("supplier_returns",
              "id INTEGER, branch_id TEXT, name TEXT, partner_id INTEGER, original_invoice_id INTEGER, state TEXT, "
              "return_date TEXT, partner_name TEXT"),
        // An account or journal deleted is looked for among the methods.
        entry("payment_methods", "id INTEGER, odoo_id INTEGER, external_id TEXT, name TEXT, account_code TEXT"),
        entry("service_men", "id INTEGER, odoo_id INTEGER, external_id TEXT, name TEXT, phone TEXT"),
        entry("pos_categories",
              "id INTEGER, odoo_id INTEGER, external_id TEXT, name TEXT, parent_id INTEGER, sequence INTEGER"),
        entry("product_stock",
              "id INTEGER, product_id INTEGER, qty REAL, is_storable INTEGER, product_type TEXT, synced_at TEXT"),
        // A journal deleted is looked for among the entries by journal_id.
        entry("journal_entries",
              "id INTEGER, name TEXT, branch_id TEXT, date TEXT, state TEXT, reference_id INTEGER, journal_id INTEGER"),
        entry("account_analytic_account", "id INTEGER, odoo_id INTEGER, name TEXT"),
        entry("account_account", "id INTEGER, odoo_id INTEGER, name TEXT, code TEXT"),
        entry("account_journal", "id INTEGER, odoo_id INTEGER, name TEXT, code TEXT, default_account_id INTEGER"),
        // A move carries its date as move_date (an older file's column "date"
        // stays empty and unused); the move history sums the quantities and
        // searches the names and notes.
        entry("product_moves",
              "id INTEGER, external_id TEXT, branch_id TEXT, product_id INTEGER, move_date TEXT, variant_id INTEGER, "
              "move_type TEXT, reference_id INTEGER, quantity REAL, product_name TEXT, reference_name TEXT, "
              "notes TEXT"),
        entry("stock_lots", "id INTEGER, name TEXT, product_id INTEGER, expiration_date TEXT"),
        // The orders list pages by status and searches the reference and the
        // product's name; an order's lines are read by mo_id.
        entry("manufacturing_orders",
              "id INTEGER, external_id TEXT, name TEXT, state TEXT, status TEXT, reference TEXT, product_id INTEGER, "
              "product_name TEXT"),
        entry("manufacturing_order_lines",
              "id INTEGER, manufacturing_order_id INTEGER, mo_id INTEGER, product_id INTEGER"),
        // The product forms ask whether a product or a variant has a recipe.
        entry("restaurant_bom",
              "id INTEGER, external_id TEXT, name TEXT, product_id INTEGER, product_variant_id INTEGER"),
        entry("restaurant_bom_line", "id INTEGER, bom_id INTEGER"),
        // The cloud analytics read and replace one answer by its key.
        entry("analytics_cache", "id INTEGER, cache_key TEXT"),
        entry("local_printer_settings", "id INTEGER, name TEXT"),
        entry("network_printers", "id INTEGER, name TEXT"),
        entry("users", "id INTEGER, name TEXT, branch_id TEXT"),
        entry("roles", "id INTEGER, name TEXT"),
        entry("notification_messages", "id INTEGER"),
        entry("stock_adjustment_reports", "id INTEGER, branch_id TEXT"),
        entry("api_clients", "id INTEGER, name TEXT, token_hash TEXT unique, device_uuid TEXT, active INTEGER"),
        entry("terminal_order_inbox", "id INTEGER, client_op_id TEXT unique, api_client_id INTEGER, status TEXT"),
        // operation_key names the business change an operation reports (a
        // second recording of it is the same operation); next_confirm_at
        // orders the confirmation queue. The sync inventory counts and lists
        // by terminal, times, server status and review flag.
        entry("pos_cloud_outbox",
              "id INTEGER, client_op_id TEXT unique, op_type TEXT, seq INTEGER, status TEXT, next_retry_at INTEGER, "
              "next_confirm_at INTEGER, operation_key TEXT, terminal_ref TEXT, occurred_at TEXT, confirmed_at TEXT, "
              "server_status TEXT, review_flagged_at TEXT"),
    };
}

}  // namespace

const std::vector<CoreTable>& coreManifest()
{
    static const std::vector<CoreTable> manifest = buildManifest();
    return manifest;
}

CoreTable manifestFor(std::string_view tableName)
{
    for (const auto& t : coreManifest()) {
        if (t.name == tableName) return t;
    }
    return CoreTable{std::string(tableName), {{"id", "INTEGER", false}, {"name", "TEXT", false}}, {}};
}
