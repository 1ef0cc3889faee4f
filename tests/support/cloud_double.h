#pragma once

#include "core/common/json.h"
#include "support/local_http_server.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

// The cloud middleware in tests: a real HTTP server on 127.0.0.1 serving the
// eleven endpoints under "/api/middleware" with the bodies and status codes
// the till's client expects, in front of a pretend ERP.
//
// Every call but the enrolment must carry "Bearer " and the token; another
// is answered 401. Each operation posted to /pos/sync/events is taken by the
// ERP once, the first time its client_op_id arrives (a repeat is
// acknowledged again, never posted twice); the ERP keeps them in the order
// it first saw them. Sends are acknowledged with ackStatus ("queued" unless
// set; an empty status leaves the operation without an ack), status queries
// answer queryStatus ("posted" unless set) with the ERP id; either can be
// set for one operation.
//
// The ERP's catalogue, branch stock and receivables are kept here too, each
// change raising its version: the full pulls page through them (at most the
// query's limit, and never more than 1000, rows a page; the cursor is the
// offset), the deltas answer what changed after "since". The stock replies
// carry the branch extras the test sets (configuration id, currency,
// company, reflected sequence number, an unmapped warehouse).
//
// Faults are scripted per call: a fault pushed for a path prefix is met by
// the next call whose path starts with it; with random faults on, each send
// of operations meets one with the given chance. A stall holds the
// answer stallMs (then serves it, too late for the client), bounded and
// released when the double goes.
//
// Threads: the server answers on its own threads; every call of the test
// is guarded.
class CloudDouble {
public:
    enum class Fault {
        drop,          // the connection closes before the answer is complete
        serverError,   // 500 with an error body
        unauthorized,  // 401
        forbidden,     // 403
        tooMany,       // 429
        stall,         // the answer comes after stallMs
        loseAnswer,    // the call is served, then the connection closes
        reorder,       // acknowledgements in reverse order
        repeat,        // every acknowledgement twice, and one for an operation of another call
    };

    struct Request {
        std::string method;
        std::string path;   // below "/api/middleware"; the whole path of a call elsewhere
        std::string query;  // as sent, "a=1&b=2"
        std::string authorization;
        std::string contentType;
        std::string body;
    };

    struct ErpOperation {
        std::string clientOpId;
        std::string opType;
        std::string terminalRef;
        long long seq = 0;
        Json payload;
        long long erpId = 0;
    };

    explicit CloudDouble(std::string token = "machine-token-of-the-test");
    ~CloudDouble();
    CloudDouble(const CloudDouble&) = delete;
    CloudDouble& operator=(const CloudDouble&) = delete;

    // http://127.0.0.1:<port>/api/middleware
    QString apiUrl() const;
    // http://127.0.0.1:<port>: what VAXEL_POS_CLOUD_URL names for the program.
    QString origin() const;
    const std::string& token() const { return token_; }

    // The service goes away (nothing listens on its port: connections are
    // refused) and comes back on the same address, with all it held.
    void goDown();
    void comeBack();

    // The faults meet the calls to the prefix after the first skip of them.
    void pushFaults(const std::string& pathPrefix, const std::vector<Fault>& faults, int skip = 0);
    void setRandomFaults(unsigned seed, double chance);
    void setStallMs(int ms);
    void setAckStatus(const std::string& status);
    void setQueryStatus(const std::string& status);
    // What the send and the query of one operation answer: keys merged into
    // its acknowledgement and its status ("status", "error", "odoo_id",
    // "zatca_qr"); a null value drops that key.
    void setAnswerFor(const std::string& clientOpId, const Json& answer);
    // A fixed answer for an endpoint ("/pos/heartbeat"), instead of its own.
    void answer(const std::string& path, int status, const std::string& body);
    void clearAnswer(const std::string& path);
    // An answer made for each call of an endpoint from the call's query as
    // sent ("cursor=3&limit=1000"): 200 with the body given (a peer that
    // pages for ever, say); clearAnswer takes it back too.
    void answerWith(const std::string& path, std::function<std::string(const std::string& query)> body);
    // Status queries for an operation the ERP never saw answer 200 "queued"
    // instead of 404.
    void setUnknownOperationsKnown(bool known);
    // While set, an enrolment code enrols once: every later enrolment with
    // it is answered 409 "code_already_used", as the real one-time codes are.
    void setOneTimeCodes(bool oneTime);
    // The service forgets an operation it took, as if it had never come: its
    // status is unknown (404) and its next send is taken anew.
    void loseOperation(const std::string& clientOpId);

    // The catalogue: a row of a kind ("products", …, "customers"), put or
    // changed by its id; a removed row is listed in the deltas' deletes by
    // its external_id (its id when it has none).
    void putCatalogRow(const std::string& kind, const Json& row);
    void removeCatalogRow(const std::string& kind, long long id);
    // Every delta answers full_resync_required while set.
    void setCatalogResyncRequired(bool required);
    long long catalogVersion() const;
    // Branch stock: an item (id, qty, is_storable, type, variants) put or
    // changed by its id, and keys merged into every stock reply.
    void putStockItem(const Json& item);
    void setStockExtras(const Json& extras);
    void setStockResyncRequired(bool required);
    long long stockVersion() const;
    // The open receivables the next replies list.
    void setReceivables(const Json& invoices);

    std::vector<Request> requests() const;
    std::vector<Request> requestsTo(const std::string& pathPrefix) const;
    std::vector<ErpOperation> erp() const;

private:
    struct Fixed {
        int status;
        std::string body;
    };
    void route();
    // The fault this call meets, if any.
    std::optional<Fault> faultFor(const std::string& path);
    void record(const httplib::Request& req, const std::string& path);
    bool authorized(const httplib::Request& req) const;
    // False when the enrolment's code was spent already.
    bool spendCode(const httplib::Request& req);
    void stall();
    static void dropConnection(httplib::Response& res);
    // Applies a fault that answers without serving; true when it did.
    bool answerFault(Fault fault, httplib::Response& res);
    void serveEvents(const httplib::Request& req, httplib::Response& res, std::optional<Fault> fault);
    void serveStatus(const std::string& clientOpId, httplib::Response& res);
    void serveCatalog(const httplib::Request& req, httplib::Response& res, bool full);
    void serveStock(const httplib::Request& req, httplib::Response& res, bool full);

    struct Versioned {
        std::string kind;
        long long id = 0;
        Json row;  // null once removed
        long long version = 0;
        Json removedAs;  // what the deltas' deletes name a removed row by
    };
    // Puts or changes the row of its id, raising the version; under mutex_.
    static void putVersioned(std::vector<Versioned>& rows, long long& version, const std::string& kind,
                             const Json& row);

    LocalHttpServer server_;
    std::string token_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool releasing_ = false;
    int stallMs_ = 500;
    std::string ackStatus_ = "queued";
    std::string queryStatus_ = "posted";
    bool unknownKnown_ = false;
    bool oneTimeCodes_ = false;
    std::set<std::string> spentCodes_;
    std::map<std::string, Json> answersFor_;
    std::map<std::string, Fixed> fixed_;
    std::map<std::string, std::function<std::string(const std::string&)>> made_;
    struct Scripted {
        std::string prefix;
        Fault fault;
        int skip = 0;
    };
    std::deque<Scripted> faults_;
    double randomChance_ = 0;
    std::mt19937 random_;
    std::vector<Request> requests_;
    std::vector<ErpOperation> erp_;
    std::map<std::string, std::size_t> erpIndex_;
    long long nextErpId_ = 1001;
    std::vector<Versioned> catalog_;  // in the order rows first came
    long long catalogVersion_ = 1;
    bool catalogResync_ = false;
    std::vector<Versioned> stock_;
    long long stockVersion_ = 1;
    bool stockResync_ = false;
    Json stockExtras_ = Json::object();
    Json receivables_ = Json::array();
};
