/*
 * Checks paged order history, state counts and used categories against answers computed
 * independently in memory. The fixture generates rows by arithmetic on the order number, stores
 * them, and keeps both the raw JSON and the parsed orders. One helper filters and sorts the parsed
 * orders by brute force, another walks the history page by page through its cursor, and the main
 * test expects equal name lists from both. The last test builds its own small store to replace an
 * order and look it up again. Each store is initialized before records go in.
 */
#include "core/checkout/order_history.h"
#include "core/checkout/pos_order_service.h"
#include "core/data/data_services.h"
#include "core/data/simple_database_service.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A few thousand stored orders spread over the days around 10 March 2024,
// with moments on both sides of its bounds, every state, customers with and
// without names, and lines of several products and categories.
struct OrderHistoryTest : ::testing::Test {
    // Members initialize in declaration order: store refers into graph and history is built from
    // store, so these three lines cannot be reordered.
    TestGraph<DataServices> graph;
    SimpleDatabaseService& store = graph.store;
    OrderHistory history{store};
    std::vector<Json> rows;
    // Holds the same orders as rows, at the same indexes, so an index here is also insertion
    // order.
    std::vector<PosOrder> parsed;

    static constexpr int kOrders = 1500;

    OrderHistoryTest()
    {
        store.initialize();
        const char* states[] = {"draft", "paid", "done", "for_delivery", "cancelled"};
        const char* products[] = {"Tea", "Coffee", "Green Tea", "شاي", " tea cup", "Cake"};
        // Used by every fifth order in turn: order 5 takes index 1, order 25 takes index 0. Each
        // moment is therefore shared by 60 orders, which makes long runs of equal dates. The last
        // one has no milliseconds, so both spellings get parsed.
        const char* edges[] = {"2024-03-09T23:59:00.000", "2024-03-10T00:00:00.000", "2024-03-10T23:59:59.999",
                               "2024-03-11T00:00:00.000", "2024-03-10T12:00:00"};
        // Order 1 lands 7919 seconds later, at 10:11:59 on the 7th. Order 66 wraps past six days
        // and lands 4254 seconds after the start, at 09:10:54, so a higher id can have an earlier
        // date.
        const QDateTime start(QDate(2024, 3, 7), QTime(8, 0));
        for (int i = 1; i <= kOrders; ++i) {
            Json row;
            row["id"] = i;
            // The number is part of every name, so names are unique and comparing lists of names
            // compares the orders themselves.
            const QString name = i % 97 == 0 ? QStringLiteral("abc-%1").arg(i) : QStringLiteral("Sale-%1").arg(i);
            row["name"] = name.toStdString();
            row["session_id"] = 1 + i % 3;
            // Dates do not follow ids: every fifth order lands on a bound of
            // the 10th, the rest walk back and forth over a week.
            const QString date =
                i % 5 == 0
                    ? QString::fromLatin1(edges[(i / 5) % 5])
                    : start.addSecs((i * 7919L) % (6 * 24 * 3600)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
            row["date_order"] = date.toStdString();
            // Leaves three kinds of customer data: order 7 has neither id nor name, order 11 has
            // an id without a name, order 1 has both.
            if (i % 7 != 0) {
                row["partner_id"] = 1 + i % 5;
                if (i % 11 != 0) {
                    row["partner_name"] =
                        i % 4 == 0 ? "أحمد" : QStringLiteral("Customer %1").arg(1 + i % 5).toStdString();
                }
            }
            row["amount_total"] = i * 1.5;
            row["state"] = states[i % 5];
            // Every 13th order has no barcode at all; the others carry the digits of their name,
            // so abc-194 gets 194.
            if (i % 13 != 0) {
                QString digits;
                for (const QChar c : name)
                    if (c.isDigit()) digits += c;
                row["barcode"] = digits.toStdString();
            }
            Json lines = Json::array();
            // Order 4 gets two lines: product index 4 in category 4, then index 5 with no
            // category, because 5 % 5 is 0.
            for (int l = 0; l < 1 + i % 3; ++l) {
                Json line{{"id", i * 10 + l},
                          {"product_id", 1 + (i + l) % 6},
                          {"product_name", products[(i + l) % 6]},
                          {"qty", 1}};
                if ((i + l) % 5 != 0) line["categ_id"] = (i + l) % 5;
                lines.push_back(line);
            }
            row["lines"] = lines;
            row["payments"] = Json::array();
            rows.push_back(row);
        }
        store.appendRecords(PosOrderService::kTable, rows);
        for (const Json& row : rows) parsed.push_back(PosOrder::fromJson(row));
    }

    // The filter over every order, as the screen's rules state it.
    std::vector<QString> plainFilter(const OrderHistoryFilter& f) const
    {
        // The position travels with each order because the sort below needs it to break ties
        // between equal dates.
        std::vector<std::pair<PosOrder, int>> kept;
        int position = 0;
        for (const PosOrder& o : parsed) {
            ++position;
            if (f.partnerId && o.partnerId != f.partnerId) continue;
            // One matching line is enough to keep the whole order, and several matching lines
            // still keep it only once. An order without lines is dropped.
            if (f.categoryId && std::none_of(o.lines.begin(), o.lines.end(),
                                             [&](const PosOrderLine& l) { return l.categId == f.categoryId; }))
                continue;
            if (f.state != QLatin1String("all") && o.state != f.state) continue;
            if (f.startDate && o.dateOrder < QDateTime(*f.startDate, QTime(0, 0))) continue;
            // The end day is inclusive, so the test is against midnight of the following day: for
            // the 10th, 23:59:59.999 stays and 00:00 on the 11th goes.
            if (f.endDate && !(o.dateOrder < QDateTime(f.endDate->addDays(1), QTime(0, 0)))) continue;
            if (!f.searchText.isEmpty()) {
                // Case is folded but spaces are not trimmed: " tea" is found in "Green Tea" and "
                // tea cup", but not in "Tea".
                const QString text = f.searchText.toLower();
                // A field that is not set matches nothing, so an order without a customer name
                // cannot be found in customer mode.
                const auto has = [&](const std::optional<QString>& field) {
                    return field && field->toLower().contains(text);
                };
                const bool product = std::any_of(o.lines.begin(), o.lines.end(), [&](const PosOrderLine& l) {
                    return l.productName.toLower().contains(text);
                });
                bool match = false;
                if (f.searchMode == QLatin1String("customer")) {
                    match = has(o.partnerName);
                } else if (f.searchMode == QLatin1String("receipt")) {
                    match = has(o.name);
                } else if (f.searchMode == QLatin1String("product")) {
                    match = product;
                } else if (f.searchMode == QLatin1String("barcode")) {
                    match = has(o.barcode);
                } else {
                    // Any other mode value searches all four kinds of field.
                    match = has(o.name) || has(o.partnerName) || has(o.barcode) || product;
                }
                if (!match) continue;
            }
            kept.emplace_back(o, position);
        }
        // Newest first, and among equal dates the later inserted first. Positions are distinct, so
        // the order is fully determined and can be compared element by element.
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
            if (a.first.dateOrder != b.first.dateOrder) return a.first.dateOrder > b.first.dateOrder;
            return a.second > b.second;
        });
        std::vector<QString> names;
        for (const auto& [o, at] : kept) names.push_back(o.name);
        return names;
    }

    // Every page of the history, walked from the first one on.
    std::vector<QString> paged(const OrderHistoryFilter& f, std::size_t pageSize)
    {
        std::vector<QString> names;
        std::optional<RecordPageCursor> after;
        // Even one order per page needs no more than kOrders pages plus an empty one. The bound
        // turns a cursor that never ends into a failed comparison instead of a hang.
        for (int guard = 0; guard < kOrders + 2; ++guard) {
            const OrderHistory::Page page = history.page(f, after, pageSize);
            for (const PosOrder& o : page.orders) names.push_back(o.name);
            if (!page.next) break;
            after = page.next;
        }
        return names;
    }
};

// Lets a table entry state only the fields that differ from a default filter.
OrderHistoryFilter filterOf(std::function<void(OrderHistoryFilter&)> set)
{
    OrderHistoryFilter f;
    set(f);
    return f;
}

}  // namespace

TEST_F(OrderHistoryTest, PagesListWhatAPlainFilterOfEveryOrderKeepsInTheSameOrder)
{
    const QDate tenth(2024, 3, 10);
    const struct {
        const char* name;
        OrderHistoryFilter filter;
    } cases[] = {
        {"everything", {}},
        {"one partner", filterOf([](auto& f) { f.partnerId = 3; })},
        {"one category", filterOf([](auto& f) { f.categoryId = 2; })},
        {"paid leaves done out", filterOf([](auto& f) { f.state = "paid"; })},
        {"done", filterOf([](auto& f) { f.state = "done"; })},
        {"draft", filterOf([](auto& f) { f.state = "draft"; })},
        {"the 10th from 00:00 to 23:59:59.999", filterOf([&](auto& f) { f.startDate = f.endDate = tenth; })},
        {"from the 10th", filterOf([&](auto& f) { f.startDate = tenth; })},
        {"up to the 10th", filterOf([&](auto& f) { f.endDate = tenth; })},
        {"a start after the end", filterOf([&](auto& f) {
             // Keeping an order would need a date both at or after and before 00:00 on the 11th,
             // so the expected list is empty.
             f.startDate = tenth.addDays(1);
             f.endDate = tenth;
         })},
        {"receipt ABC finds abc-", filterOf([](auto& f) {
             f.searchMode = "receipt";
             f.searchText = "ABC";
         })},
        {"a leading space", filterOf([](auto& f) { f.searchText = " tea"; })},
        {"product tea", filterOf([](auto& f) {
             f.searchMode = "product";
             f.searchText = "TEA";
         })},
        {"product mode never by number", filterOf([](auto& f) {
             f.searchMode = "product";
             // This text occurs in many order names but in no product name, so nothing should be
             // found.
             f.searchText = "sale-1";
         })},
        {"customer", filterOf([](auto& f) {
             f.searchMode = "customer";
             f.searchText = "customer 2";
         })},
        {"arabic customer", filterOf([](auto& f) {
             f.searchMode = "customer";
             f.searchText = "أحمد";
         })},
        {"a scanned barcode", filterOf([](auto& f) {
             f.searchMode = "barcode";
             // Matching is by substring, so this finds orders 194 and 1194.
             f.searchText = "194";
         })},
        {"all modes, arabic product", filterOf([](auto& f) { f.searchText = "شاي"; })},
        {"wildcards are literal", filterOf([](auto& f) { f.searchText = "%"; })},
        {"everything at once", filterOf([&](auto& f) {
             f.partnerId = 2;
             f.categoryId = 3;
             f.state = "done";
             f.startDate = tenth.addDays(-2);
             f.endDate = tenth;
             f.searchText = "e";
         })},
    };
    for (const auto& c : cases) {
        // Adds the case name to a failure message, since all cases share one assertion.
        SCOPED_TRACE(c.name);
        const std::vector<QString> expected = plainFilter(c.filter);
        EXPECT_EQ(paged(c.filter, OrderHistory::kPageSize), expected);
    }
    // Short pages cross more of their edges.
    EXPECT_EQ(paged({}, 7), plainFilter({}));
    // The table has what the edges test: orders on both sides of each bound.
    EXPECT_FALSE(plainFilter(filterOf([&](auto& f) { f.startDate = f.endDate = tenth; })).empty());
}

// Recounts from the raw rows. Over all partners, draft, paid and done are 300 each while the total
// is 1500, because for_delivery and cancelled orders appear only in the total.
TEST_F(OrderHistoryTest, StateChipsCountTheScopeInEachState)
{
    const auto count = [&](std::optional<long long> partner, const char* state) {
        return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [&](const Json& row) {
            // A row without a partner reads as 0, which differs from the partner asked for here,
            // so it is left out of that scope.
            if (partner && row.value("partner_id", 0LL) != *partner) return false;
            return !state || row["state"] == state;
        }));
    };
    // Partner 4 belongs to orders with i % 5 == 3, which are all for_delivery: the total is 257
    // and the three named states are 0.
    for (const std::optional<long long> partner : {std::optional<long long>(), std::optional<long long>(4)}) {
        const OrderHistory::StateCounts counts = history.stateCounts(partner);
        EXPECT_EQ(counts.all, count(partner, nullptr));
        EXPECT_EQ(counts.draft, count(partner, "draft"));
        EXPECT_EQ(counts.paid, count(partner, "paid"));
        EXPECT_EQ(counts.done, count(partner, "done"));
    }
}

TEST_F(OrderHistoryTest, CategoriesAreThoseTheLinesUseThatStillExistByName)
{
    // 1 to 4 are used by lines; 9 is used by none; 4 is gone from the table.
    store.writeTable("product_categories", {Json{{"id", 3}, {"name", "drinks"}}, Json{{"id", 1}, {"name", "Bakery"}},
                                            Json{{"id", 9}, {"name", "Unused"}}, Json{{"id", 2}, {"name", "Cold"}}});
    std::vector<QString> names;
    for (const OrderHistory::Category& c : history.usedCategories()) names.push_back(c.name);
    // The table was written in the order 3, 1, 9, 2, so the result must be sorted. The extra
    // parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(names, (std::vector<QString>{"Bakery", "Cold", "drinks"}));
}

TEST(OrderHistoryStore, AnOrderSavedAgainIsFoundByItsNewLinesOnly)
{
    TestGraph<DataServices> graph;
    graph.store.initialize();
    OrderHistory history(graph.store);
    Json row{{"id", 1},
             {"name", "Sale-1"},
             {"session_id", 1},
             {"date_order", "2024-03-10T10:00:00.000"},
             {"lines", Json::array({Json{{"product_id", 1}, {"product_name", "Tea"}, {"categ_id", 5}}})}};
    graph.store.appendRecords(PosOrderService::kTable, {row});
    OrderHistoryFilter byProduct;
    byProduct.searchMode = "product";
    byProduct.searchText = "tea";
    OrderHistoryFilter byCategory;
    byCategory.categoryId = 5;
    EXPECT_EQ(history.page(byProduct).orders.size(), 1U);
    EXPECT_EQ(history.page(byCategory).orders.size(), 1U);

    row["lines"] = Json::array({Json{{"product_id", 2}, {"product_name", "Cake"}, {"categ_id", 6}}});
    // Stops the test if the replacement fails, since the checks after it would then be about the
    // old lines.
    ASSERT_TRUE(graph.store.replaceRecord(PosOrderService::kTable, 1, row));
    EXPECT_TRUE(history.page(byProduct).orders.empty());
    EXPECT_TRUE(history.page(byCategory).orders.empty());
    // Finding the order under its new category shows that the empty results above come from the
    // changed lines and not from a lost order.
    byCategory.categoryId = 6;
    EXPECT_EQ(history.page(byCategory).orders.size(), 1U);
}
