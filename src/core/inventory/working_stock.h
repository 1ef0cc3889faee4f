#pragma once

#include "core/common/json.h"

#include <map>
#include <optional>
#include <vector>

class SimpleDatabaseService;

// The stock on hand of products whose branch stock comes from the cloud
// (table "product_stock"): the cloud's quantity plus the local moves the
// cloud figure cannot contain yet. A move is contained only when both hold:
// its reference_name is the order_ref of a "pos.order.paid" operation of the
// cloud log ("pos_cloud_outbox") whose seq is at most the migration-state
// value "pos_cloud_stock_reflects_seq", and its move_date is not later than
// the synced_at of the product's cloud figure. So every move without an
// order, every refund and every sale not yet reflected, or made after the
// figure was taken, is added to it.
//
// Dates compare as instants: a move_date without a zone is local time, a
// synced_at without one is UTC. A product_stock that cannot be read gives no
// figures; a cloud log that cannot be read counts as holding no operations;
// a move that cannot be read fails the call. The cloud log is read (its paid
// operations, by their indexed op_type) only when a move dated within a
// cloud figure names an order.
//
// Threads: any thread, as the store.
class WorkingStock {
public:
    static constexpr const char* kStockTable = "product_stock";
    static constexpr const char* kCloudLogTable = "pos_cloud_outbox";
    static constexpr const char* kReflectsSeqKey = "pos_cloud_stock_reflects_seq";

    explicit WorkingStock(SimpleDatabaseService& store) : store_(store) {}

    // Product id to working quantity, for every product with a cloud figure
    // and no other; reads every move.
    std::map<long long, double> computeAll();
    // The same over move rows the caller read already (all of them).
    std::map<long long, double> computeAll(const std::vector<Json>& moves);
    // The working quantity of one product, through the product_id index of
    // both tables; none when the product has no cloud figure.
    std::optional<double> computeFor(long long productId);
    // The same for several products, the cloud log read at most once; a
    // product without a cloud figure is left out.
    std::map<long long, double> computeFor(const std::vector<long long>& productIds);
    // Whether the product has a cloud figure (a "product_stock" row); a
    // failure of the read reaches the caller.
    bool hasCloudFigure(long long productId);

private:
    struct CloudFigure;
    using Figures = std::map<long long, CloudFigure>;

    // The cloud figures of the rows, a later row of a product replacing an
    // earlier one; only rows of productId when one is given.
    static Figures figuresOf(const std::vector<Json>& rows, std::optional<long long> productId);
    // What the cloud log says of the orders, read at the first move that needs it.
    struct Reflected {
        std::optional<std::map<QString, long long>> paid;
        std::optional<long long> seq;
    };
    std::map<long long, double> apply(const Figures& figures, const std::vector<Json>& moves, Reflected& reflected);
    // The sequence number of the paid operation of each order; an unreadable
    // log gives none.
    std::map<QString, long long> paidSequences();
    long long reflectsSeq();

    SimpleDatabaseService& store_;
};
