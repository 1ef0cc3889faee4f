/*
 * Serves the middleware's endpoints from state held in memory, so that a test can script the
 * answers and look at what arrived. A call is recorded, matched with a fault, checked for its
 * token and then answered by a made body, a fixed body or the endpoint's own handler, in that
 * order. The setters and the handlers meet in the same fields under one mutex, which is not
 * recursive, so a method holding it must not call another that takes it. Catalogue and stock rows
 * carry the version of their last change, which is how the deltas select them.
 */
#include "support/cloud_double.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr const char* kMiddleware = "/api/middleware";

// The pool faultFor picks random faults from, each equally likely. A fault added to the enum must
// be added here too, or random runs never meet it.
const CloudDouble::Fault kAllFaults[] = {
    CloudDouble::Fault::drop,       CloudDouble::Fault::serverError, CloudDouble::Fault::unauthorized,
    CloudDouble::Fault::forbidden,  CloudDouble::Fault::tooMany,     CloudDouble::Fault::stall,
    CloudDouble::Fault::loseAnswer, CloudDouble::Fault::reorder,     CloudDouble::Fault::repeat,
};

void jsonAnswer(httplib::Response& res, int status, const Json& body)
{
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The scripted keys put into an answer; a null one takes its key out.
void mergeAnswer(Json& answer, const Json& scripted)
{
    // Only the top level is merged: a nested object in the scripted keys replaces the answer's
    // whole.
    for (const auto& [key, value] : scripted.items()) {
        if (value.is_null())
            answer.erase(key);
        else
            answer[key] = value;
    }
}

}  // namespace

CloudDouble::CloudDouble(std::string token) : token_(std::move(token))
{
    // The handlers are registered before the server starts, so the first call already finds them.
    route();
    server_.start();
}

CloudDouble::~CloudDouble()
{
    {
        // The flag is set under the mutex, so a thread about to wait in stall() cannot miss the
        // wake-up that follows. Waking comes before stopping, so that a stalled handler need not
        // sit out its time while the server goes down.
        std::lock_guard lock(mutex_);
        releasing_ = true;
    }
    released_.notify_all();
    server_.stop();
}

QString CloudDouble::apiUrl() const { return server_.baseUrl() + QString::fromLatin1(kMiddleware); }

QString CloudDouble::origin() const { return server_.baseUrl(); }

void CloudDouble::goDown() { server_.stop(); }

void CloudDouble::comeBack() { server_.restart(); }

// Every fault of one push gets the same skip, and faultFor counts them down together. With two
// faults and a skip of 2, calls one and two pass, call three meets the first fault and call four
// the second.
void CloudDouble::pushFaults(const std::string& pathPrefix, const std::vector<Fault>& faults, int skip)
{
    std::lock_guard lock(mutex_);
    for (Fault f : faults) faults_.push_back(Scripted{pathPrefix, f, skip});
}

// The same seed gives the same draws again, as long as the sends arrive in the same order.
void CloudDouble::setRandomFaults(unsigned seed, double chance)
{
    std::lock_guard lock(mutex_);
    random_.seed(seed);
    randomChance_ = chance;
}

void CloudDouble::setStallMs(int ms)
{
    std::lock_guard lock(mutex_);
    stallMs_ = ms;
}

void CloudDouble::setAckStatus(const std::string& status)
{
    std::lock_guard lock(mutex_);
    ackStatus_ = status;
}

void CloudDouble::setQueryStatus(const std::string& status)
{
    std::lock_guard lock(mutex_);
    queryStatus_ = status;
}

void CloudDouble::setAnswerFor(const std::string& clientOpId, const Json& answer)
{
    std::lock_guard lock(mutex_);
    answersFor_[clientOpId] = answer;
}

void CloudDouble::answer(const std::string& path, int status, const std::string& body)
{
    std::lock_guard lock(mutex_);
    fixed_[path] = Fixed{status, body};
}

void CloudDouble::setUnknownOperationsKnown(bool known)
{
    std::lock_guard lock(mutex_);
    unknownKnown_ = known;
}

void CloudDouble::setOneTimeCodes(bool oneTime)
{
    std::lock_guard lock(mutex_);
    oneTimeCodes_ = oneTime;
}

// Checks and spends in one step, so two enrolments at once cannot both use a code. While one-time
// codes are off nothing is noted, so a code used then still enrols once after they are turned on.
// A body that does not parse or has no code counts as the empty code, which is spent like another.
bool CloudDouble::spendCode(const httplib::Request& req)
{
    const Json body = Json::parse(req.body, nullptr, false);
    const std::string code = body.is_object() ? body.value("code", std::string()) : std::string();
    std::lock_guard lock(mutex_);
    return !oneTimeCodes_ || spentCodes_.insert(code).second;
}

void CloudDouble::loseOperation(const std::string& clientOpId)
{
    std::lock_guard lock(mutex_);
    const auto lost = erpIndex_.find(clientOpId);
    if (lost == erpIndex_.end()) return;
    // Erasing moves the later operations down a place (of a, b and c, losing b moves c from 2 to
    // 1), so the whole index is built again. The ERP ids are not wound back: the operation gets a
    // new one when it is sent again.
    erp_.erase(erp_.begin() + static_cast<std::ptrdiff_t>(lost->second));
    erpIndex_.clear();
    for (std::size_t i = 0; i < erp_.size(); ++i) erpIndex_[erp_[i].clientOpId] = i;
}

void CloudDouble::clearAnswer(const std::string& path)
{
    std::lock_guard lock(mutex_);
    fixed_.erase(path);
    made_.erase(path);
}

void CloudDouble::answerWith(const std::string& path, std::function<std::string(const std::string& query)> body)
{
    std::lock_guard lock(mutex_);
    made_[path] = std::move(body);
}

std::vector<CloudDouble::Request> CloudDouble::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<CloudDouble::Request> CloudDouble::requestsTo(const std::string& pathPrefix) const
{
    // Takes no lock of its own, because requests() takes it and hands back a copy to filter.
    std::vector<Request> out;
    for (const Request& r : requests()) {
        if (r.path.rfind(pathPrefix, 0) == 0) out.push_back(r);
    }
    return out;
}

std::vector<CloudDouble::ErpOperation> CloudDouble::erp() const
{
    std::lock_guard lock(mutex_);
    return erp_;
}

// Pushed faults are tried in the order they were pushed, and the first whose prefix fits decides.
// A random one is drawn only when none fits.
std::optional<CloudDouble::Fault> CloudDouble::faultFor(const std::string& path)
{
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (path.rfind(it->prefix, 0) != 0) continue;
        if (it->skip > 0) {
            // A call to let through: every waiting fault of the prefix counts it.
            for (Scripted& s : faults_)
                if (path.rfind(s.prefix, 0) == 0 && s.skip > 0) --s.skip;
            // The call gets through untouched: it meets neither a later fault in the queue nor a
            // random one.
            return std::nullopt;
        }
        // Copied out first, since the erase ends the life of the entry. A pushed fault is met
        // once.
        const Fault f = it->fault;
        faults_.erase(it);
        return f;
    }
    // Random faults touch only the sends themselves, not the status queries below the same path.
    if (randomChance_ > 0 && path == "/pos/sync/events") {
        std::uniform_real_distribution<double> chance(0, 1);
        // The draw lies from 0 up to but not including 1, so a chance of 1 hits every send that
        // reaches it.
        if (chance(random_) < randomChance_) {
            std::uniform_int_distribution<std::size_t> pick(0, std::size(kAllFaults) - 1);
            return kAllFaults[pick(random_)];
        }
    }
    return std::nullopt;
}

// Called before any fault or token check, so refused and dropped calls are in the list as well.
void CloudDouble::record(const httplib::Request& req, const std::string& path)
{
    std::string query;
    // The query exactly as it came, for order and encoding.
    const auto mark = req.target.find('?');
    // A target of "/pos/x?a=1&b=2" leaves "a=1&b=2"; without a question mark the query stays
    // empty.
    if (mark != std::string::npos) query = req.target.substr(mark + 1);
    std::lock_guard lock(mutex_);
    requests_.push_back(Request{req.method, path, query, req.get_header_value("Authorization"),
                                req.get_header_value("Content-Type"), req.body});
}

bool CloudDouble::authorized(const httplib::Request& req) const
{
    return req.get_header_value("Authorization") == "Bearer " + token_;
}

void CloudDouble::stall()
{
    std::unique_lock lock(mutex_);
    const auto wait = std::chrono::milliseconds(stallMs_);
    // Waiting gives up the mutex, so other calls are served meanwhile. The condition is also
    // checked before the wait, so a double already going does not hold the call at all.
    released_.wait_for(lock, wait, [this] { return releasing_; });
}

void CloudDouble::dropConnection(httplib::Response& res)
{
    // Headers announce a body that never comes: the client reads a broken
    // answer. A body set already would go out whole instead.
    res.body.clear();
    res.status = 200;
    // The provider promises 64 bytes and gives up before writing one, which makes the server break
    // off the answer.
    res.set_content_provider(
        64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; }, nullptr);
}

// True means the answer is complete and the handler must stop. A stall returns false so that the
// call is still served, only late. loseAnswer, reorder and repeat also return false, since they
// need the served answer first: the handler and serveEvents apply them.
bool CloudDouble::answerFault(Fault fault, httplib::Response& res)
{
    switch (fault) {
        case Fault::drop:
            dropConnection(res);
            return true;
        case Fault::serverError:
            jsonAnswer(res, 500, Json{{"error", "server_error"}, {"message", "the ERP is down"}});
            return true;
        case Fault::unauthorized:
            jsonAnswer(res, 401, Json{{"error", "unauthorized"}});
            return true;
        case Fault::forbidden:
            jsonAnswer(res, 403, Json{{"error", "forbidden"}});
            return true;
        case Fault::tooMany:
            jsonAnswer(res, 429, Json{{"error", "rate_limited"}, {"message", "slow down"}});
            return true;
        case Fault::stall:
            stall();
            return false;
        default:
            return false;
    }
}

void CloudDouble::route()
{
    httplib::Server& http = server_.http();
    const std::string base = kMiddleware;
    const auto handle = [this, base](const httplib::Request& req, httplib::Response& res) {
        // The pattern guarantees the prefix, so "/api/middleware/pos/heartbeat" becomes
        // "/pos/heartbeat", the form that faults and scripted answers are keyed by.
        const std::string path = req.path.substr(base.size());
        record(req, path);
        const std::optional<Fault> fault = faultFor(path);
        // A fault comes before the token check, so even a call with a wrong token can meet a 500.
        if (fault && answerFault(*fault, res)) return;
        const bool enrol = path == "/pos/enroll";
        if (!enrol && !authorized(req)) {
            jsonAnswer(res, 401, Json{{"error", "unauthorized"}});
            return;
        }
        // The function is copied under the lock but run outside it, so it may call the double's
        // own methods without deadlock.
        std::function<std::string(const std::string&)> make;
        {
            std::lock_guard lock(mutex_);
            if (const auto made = made_.find(path); made != made_.end()) make = made->second;
        }
        // A made answer goes ahead of a fixed one set for the same path.
        if (make) {
            const auto mark = req.target.find('?');
            res.status = 200;
            res.set_content(make(mark == std::string::npos ? std::string() : req.target.substr(mark + 1)),
                            "application/json");
            return;
        }
        {
            std::lock_guard lock(mutex_);
            const auto fixed = fixed_.find(path);
            if (fixed != fixed_.end()) {
                res.status = fixed->second.status;
                res.set_content(fixed->second.body, "application/json");
                if (fault == Fault::loseAnswer) dropConnection(res);
                return;
            }
        }
        // The exact path is a send; with a slash and more after it, the rest is the operation's
        // id.
        if (path == "/pos/sync/events") {
            serveEvents(req, res, fault);
        } else if (path.rfind("/pos/sync/events/", 0) == 0) {
            serveStatus(path.substr(std::string("/pos/sync/events/").size()), res);
        } else if (enrol && !spendCode(req)) {
            jsonAnswer(res, 409,
                       Json{{"error", "code_already_used"}, {"message", "This enrollment code has been used already"}});
        } else if (enrol) {
            // Reached only after spendCode has accepted the code in the test of the branch before.
            jsonAnswer(res, 200,
                       Json{{"machine_token", token_},
                            {"branch_id", "branch-7"},
                            {"branch_name", "Main Street"},
                            {"tenant_code", "acme"},
                            {"catalog_version", 1}});
        } else if (path == "/pos/cashier/login") {
            const Json body = Json::parse(req.body, nullptr, false);
            if (body.is_object() && body.value("password", std::string()) == "cashier-password") {
                jsonAnswer(
                    res, 200,
                    Json{{"user_id", "u-1"}, {"email", body.value("email", std::string())}, {"employee_id", "e-9"}});
            } else {
                res.status = 401;
            }
        } else if (path == "/pos/heartbeat") {
            jsonAnswer(res, 200, Json{{"open_shift_ref", nullptr}});
        } else if (path == "/pos/catalog/full" || path == "/pos/catalog/delta") {
            serveCatalog(req, res, path == "/pos/catalog/full");
        } else if (path == "/pos/stock/full" || path == "/pos/stock/delta") {
            serveStock(req, res, path == "/pos/stock/full");
        } else if (path == "/pos/receivables") {
            std::lock_guard lock(mutex_);
            jsonAnswer(res, 200, Json{{"invoices", receivables_}});
        } else if (path == "/pos/cash-categories") {
            jsonAnswer(res, 200,
                       Json{{"categories",
                             Json::array({Json{
                                 {"code", "FUEL"}, {"name", "Fuel"}, {"direction", "out"}, {"sort_order", 1}}})}});
        } else {
            res.status = 404;
        }
        // Runs after serving, so the effects stay: an operation sent in this call is already in
        // the ERP, and the client's retry arrives as a repeat.
        if (fault == Fault::loseAnswer) dropConnection(res);
    };
    http.Get(base + "/pos/.*", handle);
    http.Post(base + "/pos/.*", handle);
    // Any other path of the origin (the versioned API, a health check) is
    // recorded by its whole path and not found.
    const auto elsewhere = [this](const httplib::Request& req, httplib::Response& res) {
        record(req, req.path);
        res.status = 404;
    };
    // These come after the patterns above because the server takes the first one that matches;
    // registered earlier, they would swallow every call.
    http.Get(".*", elsewhere);
    http.Post(".*", elsewhere);
}

// Takes the batch into the ERP and builds the acknowledgements under the lock, then bends their
// order or number if the fault asks for it.
void CloudDouble::serveEvents(const httplib::Request& req, httplib::Response& res, std::optional<Fault> fault)
{
    const Json body = Json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("events") || !body["events"].is_array()) {
        jsonAnswer(res, 400, Json{{"error", "bad_request"}, {"message", "no events"}});
        return;
    }
    Json acks = Json::array();
    std::string foreign;
    {
        std::lock_guard lock(mutex_);
        for (const Json& event : body["events"]) {
            const std::string id = event.value("client_op_id", std::string());
            // A known id is not stored again, and its first payload stays. The index is noted
            // before the push, when the size is still the new entry's position.
            if (!erpIndex_.count(id)) {
                erpIndex_[id] = erp_.size();
                erp_.push_back(ErpOperation{id, event.value("op_type", std::string()),
                                            event.value("terminal_ref", std::string()), event.value("seq", 0LL),
                                            event.value("payload", Json::object()), nextErpId_++});
            }
            const ErpOperation& op = erp_[erpIndex_[id]];
            // With an empty ackStatus_ the operation is taken by the ERP but gets no
            // acknowledgement, unless an answer was scripted for it.
            if (ackStatus_.empty() && !answersFor_.count(id)) continue;
            Json ack{{"client_op_id", id}, {"status", ackStatus_}};
            // Follows the general status only. An answer scripted as "posted" for one operation
            // must bring its own odoo_id, and being merged last it wins over the keys set here.
            if (ackStatus_ == "posted") ack["odoo_id"] = op.erpId;
            if (const auto it = answersFor_.find(id); it != answersFor_.end()) mergeAnswer(ack, it->second);
            acks.push_back(std::move(ack));
        }
        // Finds the earliest operation the ERP holds that is not in this batch, for the stray
        // acknowledgement of a repeat. It stays empty when there is none.
        for (const ErpOperation& op : erp_) {
            const bool inBatch = std::any_of(body["events"].begin(), body["events"].end(), [&](const Json& e) {
                return e.value("client_op_id", std::string()) == op.clientOpId;
            });
            if (!inBatch) {
                foreign = op.clientOpId;
                break;
            }
        }
    }
    if (fault == Fault::reorder) std::reverse(acks.begin(), acks.end());
    if (fault == Fault::repeat) {
        // With acknowledgements a and b, and c from an earlier send, the client gets a, a, b, b
        // and then c as "dead".
        Json twice = Json::array();
        for (const Json& ack : acks) {
            twice.push_back(ack);
            twice.push_back(ack);
        }
        if (!foreign.empty()) twice.push_back(Json{{"client_op_id", foreign}, {"status", "dead"}, {"error", "stray"}});
        acks = std::move(twice);
    }
    jsonAnswer(res, 200, Json{{"acks", acks}});
}

void CloudDouble::serveStatus(const std::string& clientOpId, httplib::Response& res)
{
    std::lock_guard lock(mutex_);
    const auto index = erpIndex_.find(clientOpId);
    // An operation never taken ends here, so an answer scripted for its id does not show until it
    // has been sent.
    if (index == erpIndex_.end()) {
        if (unknownKnown_)
            jsonAnswer(res, 200, Json{{"status", "queued"}});
        else
            jsonAnswer(res, 404, Json{{"error", "not_found"}});
        return;
    }
    // The error key is there as null from the start; a scripted value replaces it and a scripted
    // null takes it out.
    Json answer{{"status", queryStatus_}, {"odoo_id", erp_[index->second].erpId}, {"error", nullptr}};
    if (const auto it = answersFor_.find(clientOpId); it != answersFor_.end()) mergeAnswer(answer, it->second);
    jsonAnswer(res, 200, answer);
}

namespace {

// The order in which a full pull lists the kinds. Customers are added after them in serveCatalog,
// and a row of a kind found in neither place appears in deltas only.
const char* const kDoubleCatalogKinds[] = {"products",        "product_variants", "pricelists",    "taxes",
                                           "payment_methods", "service_men",      "pos_categories"};

// The rows a full page may hold: the query's limit, within 1 to 1000.
std::size_t pageLimitOf(const httplib::Request& req)
{
    std::size_t limit = 1000;
    if (req.has_param("limit")) {
        try {
            // A limit of 0 becomes 1 and 5000 becomes 1000; one that is not a number throws and
            // leaves the default of 1000.
            limit = std::clamp<std::size_t>(std::stoul(req.get_param_value("limit")), 1, 1000);
        } catch (const std::exception&) {}
    }
    return limit;
}

// The cursor is the offset of the next row. A missing or unreadable one starts from the first row.
std::size_t cursorOf(const httplib::Request& req)
{
    if (!req.has_param("cursor")) return 0;
    try {
        return std::stoul(req.get_param_value("cursor"));
    } catch (const std::exception&) {
        return 0;
    }
}

// The fallback of 0 lies below every version a row can have, so the delta then lists all rows
// held.
long long sinceOf(const httplib::Request& req)
{
    if (!req.has_param("since")) return 0;
    try {
        return std::stoll(req.get_param_value("since"));
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

// Starting from version 1, the first row gets 2, the second 3, and a change to the first gives it
// 4, so a delta since 3 lists that row alone. A changed row keeps its place, which keeps the
// offsets of a paged pull steady, and putting a removed row makes it live again. The caller must
// hold the mutex.
void CloudDouble::putVersioned(std::vector<Versioned>& rows, long long& version, const std::string& kind,
                               const Json& row)
{
    const long long id = row.at("id").get<long long>();
    ++version;
    for (Versioned& v : rows) {
        if (v.kind == kind && v.id == id) {
            v.row = row;
            v.version = version;
            return;
        }
    }
    rows.push_back(Versioned{kind, id, row, version, Json()});
}

void CloudDouble::putCatalogRow(const std::string& kind, const Json& row)
{
    std::lock_guard lock(mutex_);
    putVersioned(catalog_, catalogVersion_, kind, row);
}

void CloudDouble::removeCatalogRow(const std::string& kind, long long id)
{
    std::lock_guard lock(mutex_);
    // The version rises even when no live row matches.
    ++catalogVersion_;
    for (Versioned& v : catalog_) {
        if (v.kind == kind && v.id == id && !v.row.is_null()) {
            // The delta names it by what it was known as.
            const Json ext = v.row.value("external_id", Json());
            v.removedAs = ext.is_string() ? ext : Json(id);
            // The row is emptied, not erased, so that later deltas can still report the removal.
            // This must follow the reading of external_id above.
            v.row = nullptr;
            v.version = catalogVersion_;
        }
    }
}

void CloudDouble::setCatalogResyncRequired(bool required)
{
    std::lock_guard lock(mutex_);
    catalogResync_ = required;
}

long long CloudDouble::catalogVersion() const
{
    std::lock_guard lock(mutex_);
    return catalogVersion_;
}

void CloudDouble::putStockItem(const Json& item)
{
    std::lock_guard lock(mutex_);
    putVersioned(stock_, stockVersion_, "stock", item);
}

void CloudDouble::setStockExtras(const Json& extras)
{
    std::lock_guard lock(mutex_);
    // Extras add up over several calls, and a null takes out a key set earlier.
    mergeAnswer(stockExtras_, extras);
}

void CloudDouble::setStockResyncRequired(bool required)
{
    std::lock_guard lock(mutex_);
    stockResync_ = required;
}

long long CloudDouble::stockVersion() const
{
    std::lock_guard lock(mutex_);
    return stockVersion_;
}

void CloudDouble::setReceivables(const Json& invoices)
{
    std::lock_guard lock(mutex_);
    receivables_ = invoices;
}

void CloudDouble::serveCatalog(const httplib::Request& req, httplib::Response& res, bool full)
{
    std::lock_guard lock(mutex_);
    if (full) {
        // Live rows in the kinds' order, then the customers.
        std::vector<const Versioned*> live;
        for (const char* kind : kDoubleCatalogKinds) {
            for (const Versioned& v : catalog_)
                if (!v.row.is_null() && v.kind == kind) live.push_back(&v);
        }
        for (const Versioned& v : catalog_)
            if (!v.row.is_null() && v.kind == "customers") live.push_back(&v);
        // An offset past the end is cut back to it, giving an empty page with no next cursor.
        const std::size_t from = std::min(cursorOf(req), live.size());
        const std::size_t to = std::min(live.size(), from + pageLimitOf(req));
        Json items = Json::object();
        // A kind's array comes into being with its first row, so kinds without rows on this page
        // are absent from the items.
        for (std::size_t i = from; i < to; ++i) items[live[i]->kind].push_back(live[i]->row);
        // Five rows at a limit of 2 give the cursors "2" and "4" and then null, which ends the
        // pull.
        jsonAnswer(res, 200,
                   Json{{"version", catalogVersion_},
                        {"items", items},
                        {"next_cursor", to < live.size() ? Json(std::to_string(to)) : Json()}});
        return;
    }
    // Checked after the full pull has returned, so a client told to start over can still do so.
    if (catalogResync_) {
        jsonAnswer(res, 200, Json{{"full_resync_required", true}, {"version", catalogVersion_}});
        return;
    }
    const long long since = sinceOf(req);
    Json changes = Json::object();
    Json deletes = Json::object();
    for (const Versioned& v : catalog_) {
        // Strictly newer only: a client that gives back the version it was last told gets nothing
        // twice.
        if (v.version <= since) continue;
        if (!v.row.is_null()) {
            changes[v.kind].push_back(v.row);
        } else {
            deletes[v.kind].push_back(v.removedAs);
        }
    }
    jsonAnswer(res, 200, Json{{"version", catalogVersion_}, {"changes", changes}, {"deletes", deletes}});
}

void CloudDouble::serveStock(const httplib::Request& req, httplib::Response& res, bool full)
{
    std::lock_guard lock(mutex_);
    // Starts from a copy of the extras, so the version and items set below win over extras of the
    // same name.
    Json reply = stockExtras_;
    reply["version"] = stockVersion_;
    Json items = Json::array();
    if (full) {
        const std::size_t from = std::min(cursorOf(req), stock_.size());
        const std::size_t to = std::min(stock_.size(), from + pageLimitOf(req));
        for (std::size_t i = from; i < to; ++i) items.push_back(stock_[i].row);
        reply["next_cursor"] = to < stock_.size() ? Json(std::to_string(to)) : Json();
    } else if (stockResync_) {
        // The items stay an empty array here, and the reply still carries the extras and the
        // version.
        reply["full_resync_required"] = true;
    } else {
        const long long since = sinceOf(req);
        for (const Versioned& v : stock_)
            if (v.version > since) items.push_back(v.row);
    }
    reply["items"] = items;
    jsonAnswer(res, 200, reply);
}
