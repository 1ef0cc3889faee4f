#pragma once

#include "core/common/json.h"

#include <map>
#include <optional>
#include <vector>

class SimpleDatabaseService;

// The stock on hand of products whose branch stock comes from the cloud
// (table "product_stock"): the cloud's quantity plus the local moves the
// cloud figure cannot contain yet. A move is contained only when both hold:
// its reference_name is the order_ref of an order operation of the cloud log
// ("pos_cloud_outbox": "pos.order.paid" for a sale, "pos.order.refunded" for
// a refund) whose seq is at most the migration-state value
// "pos_cloud_stock_reflects_seq", and its move_date is not later than the
// synced_at of the product's cloud figure. So every move without an order,
// and every sale or refund not yet reflected, or made after the figure was
// taken, is added to it.
//
// Dates compare as instants: a move_date without a zone is local time, a
// synced_at without one is UTC. A product_stock that cannot be read gives no
// figures; a cloud log that cannot be read counts as holding no operations;
// a move that cannot be read fails the call. The cloud log is read (its order
// operations, by their indexed op_type) only when a move dated within a
// cloud figure names an order.
//
// Threads: any thread, as the store.
class WorkingStock {
public:
    static constexpr const char* kStockTable = "product_stock";
    static constexpr const char* kCloudLogTable = "pos_cloud_outbox";
    static constexpr const char* kReflectsSeqKey = "pos_cloud_stock_reflects_seq";
    // The cloud operations of an order whose stock moves the cloud figure
    // comes to hold: a sale and a refund.
    static constexpr const char* kOrderOperations[] = {"pos.order.paid", "pos.order.refunded"};
    static bool isOrderOperation(const Json& opType);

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
        std::optional<std::map<QString, long long>> orders;
        std::optional<long long> seq;
    };
    std::map<long long, double> apply(const Figures& figures, const std::vector<Json>& moves, Reflected& reflected);
    // The sequence number of the order operation of each order; an
    // unreadable log gives none.
    std::map<QString, long long> orderSequences();
    long long reflectsSeq();

    SimpleDatabaseService& store_;
};
