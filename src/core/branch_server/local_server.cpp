/*
 * Serves the shop's terminals over HTTP with libmicrohttpd: they read a fixed set of tables,
 * submit orders into an inbox table and ask what became of them. bind opens the port and starts
 * the library's threads, serve blocks until stop is called, then tears everything down. A request
 * passes through headersIn, bodyIn and requestIn, which routes it and queues the answer. Table
 * rows are read on a separate thread and reach the client through a bounded queue, while a watcher
 * thread cuts connections that pass their deadline. stateMutex, connectionsMutex and streamsMutex
 * each guard their own part of the shared state.
 */
#include "core/branch_server/local_server.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace {

using Steady = std::chrono::steady_clock;

const char* const kJson = "application/json";
const char* const kText = "text/plain";
const char* const kHealth = "/api/v1/health";
const std::string kApi = "/api/v1/";
const std::string kOrders = "/api/v1/sync/orders";

// A body up to this many times the limit is still read (and dropped) before
// it is refused, so that a client that sends its whole body before it reads
// hears why; one announced beyond that is refused at once.
constexpr std::size_t kDrainedBodies = 4;
// A table's rows go out in pieces of about this size, at most this far ahead
// of what the client has taken.
constexpr std::size_t kStreamPiece = 16 * 1024;
// That is 4 * 16384 = 65536 bytes. The mark is tested before a piece is added, so the waiting
// bytes can pass it by one piece.
constexpr std::size_t kStreamAhead = 4 * kStreamPiece;
// How often the deadlines of the connections are looked at.
constexpr std::chrono::milliseconds kWatchEvery{100};

// An answer of the handlers.
struct Answer {
    unsigned status = 200;
    std::string body;
    const char* type = kJson;
    // Makes queue add "Connection: close", so the connection is not used for another request.
    bool close = false;
    // The rows of this table, sent as they are read.
    std::optional<std::string> table;
};

Answer answerJson(unsigned status, const Json& body)
{
    // A text taken from the request (a resource's name) need not be UTF-8.
    Answer answer;
    answer.status = status;
    // With the default handler dump throws on invalid UTF-8; replace puts U+FFFD there instead, so
    // the answer can still be sent.
    answer.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    return answer;
}

Answer answerError(unsigned status, const std::string& message) { return answerJson(status, Json{{"error", message}}); }

Answer answerText(unsigned status, const char* body)
{
    Answer answer;
    answer.status = status;
    answer.body = body;
    answer.type = kText;
    return answer;
}

Answer routeNotFound() { return answerText(404, "Route not found"); }

// The tables a terminal may read, by the name it asks for.
std::optional<std::string> servedTable(const std::string& name)
{
    // The resource route reads no table outside this list. Only "sessions" is translated, to
    // pos_sessions; the other names are the table names themselves.
    static const std::array<const char*, 8> kServed{"products",    "product_variants", "product_categories",
                                                    "partners",    "payment_methods",  "taxes",
                                                    "product_uom", "sessions"};
    for (const char* served : kServed) {
        if (name == served) return name == "sessions" ? std::string("pos_sessions") : name;
    }
    return std::nullopt;
}

Json acknowledgement(const Json& record)
{
    // Reading a missing key of a const Json with [] is undefined behaviour, hence the contains
    // test. A missing key is answered as null, so the four keys are present in every
    // acknowledgement.
    const auto field = [&](const char* key) { return record.contains(key) ? record[key] : Json(nullptr); };
    return Json{{"client_op_id", field("client_op_id")},
                {"status", field("status")},
                {"order_id", field("order_id")},
                {"error", field("error")}};
}

// The one path segment that follows prefix, when nothing else does.
std::optional<std::string> segmentAfter(const std::string& path, const std::string& prefix)
{
    // "/api/v1/taxes" gives "taxes". "/api/v1/" alone gives nothing, and neither does
    // "/api/v1/sync/orders", whose rest holds a slash; that lets route go on to the order routes.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string rest = path.substr(prefix.size());
    if (rest.find('/') != std::string::npos) return std::nullopt;
    return rest;
}

// Thrown into a table read whose client has gone.
struct StreamCancelled {};

}  // namespace

// The library's callbacks receive this object as a bare pointer, so it has to stay alive until
// close has stopped the daemon. LocalServer owns it, and the table threads keep LocalServer alive
// in turn.
struct LocalServer::Engine {
    // One TCP connection of a client.
    struct Connection {
        MHD_socket fd = MHD_INVALID_SOCKET;
        Steady::time_point since;  // when it opened, or its last answer went
        bool answering = false;
        bool cut = false;  // shut down for its deadline
        std::size_t requests = 0;
    };

    // One request, from its headers to its answer.
    struct Request {
        // Counts the dropped bytes too, so it can be larger than body.size().
        std::size_t received = 0;
        bool tooBig = false;
        // Decided once the headers are in (the device token).
        std::optional<Answer> refusal;
        // Set for a request that passed authenticate on any path but the health check. submitOrder
        // and submissionStatus dereference it without testing.
        std::optional<Json> device;
        std::string body;
        // Tells onCompleted whether to lower inHand; a request refused before routing was never
        // added to it.
        bool counted = false;  // among the requests in hand
    };

    // A table's rows between the thread that reads them and the client.
    struct TableStream {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::string> pieces;
        // Bytes waiting in pieces. The piece being sent has already been subtracted.
        std::size_t ahead = 0;
        std::string piece;  // the one being sent
        std::size_t offset = 0;
        bool ended = false;
        bool failed = false;
        bool cancelled = false;
    };

    explicit Engine(LocalServer& owner) : server(owner) {}

    LocalServer& server;

    std::mutex stateMutex;  // guards daemon, listenFd, stopping, closed
    std::condition_variable stopped;
    MHD_Daemon* daemon = nullptr;
    int listenFd = -1;
    bool stopping = false;
    bool closed = false;

    std::mutex connectionsMutex;  // guards connections and the fields of each, and watching
    std::condition_variable watchChanged;
    std::set<Connection*> connections;
    bool watching = false;
    std::thread watcher;

    // Raised in requestIn and lowered in onCompleted, so a request counts until its answer has
    // gone out or its connection has ended.
    std::atomic<std::size_t> inHand{0};

    std::mutex streamsMutex;
    std::condition_variable streamsChanged;
    std::size_t streams = 0;  // table reads still running

    void start(int fd);
    void waitForStop();
    void requestStop();
    void close();
    void watch();

    static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                const char* version, const char* data, size_t* size, void** context);
    static void onCompleted(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode why);
    static void onConnection(void* cls, MHD_Connection* connection, void** context,
                             MHD_ConnectionNotificationCode what);
    static ssize_t readStream(void* cls, uint64_t position, char* buffer, size_t max);
    static void freeStream(void* cls);

    static Connection* connectionOf(MHD_Connection* connection);
    MHD_Result headersIn(MHD_Connection* connection, const std::string& path, Request& request);
    void bodyIn(Request& request, const char* data, std::size_t size);
    MHD_Result requestIn(MHD_Connection* connection, const std::string& method, const std::string& path,
                         Request& request);
    MHD_Result queue(MHD_Connection* connection, const Answer& answer);
    std::optional<Answer> authenticate(MHD_Connection* connection, const std::string& path, Request& request);
    Answer tooLarge() const;

    Answer route(const std::string& method, const std::string& path, const Request& request);
    Answer health();
    Answer submitOrder(const Request& request);
    Answer submissionStatus(const std::string& opId, const Request& request);

    MHD_Response* tableResponse(const std::string& table);
    void readTable(TableStream& stream, const std::string& table);
};

// ---- the connections and their deadlines ----

LocalServer::Engine::Connection* LocalServer::Engine::connectionOf(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Connection*>(info->socket_context) : nullptr;
}

void LocalServer::Engine::onConnection(void* cls, MHD_Connection* connection, void** context,
                                       MHD_ConnectionNotificationCode what)
{
    Engine& engine = *static_cast<Engine*>(cls);
    if (what == MHD_CONNECTION_NOTIFY_STARTED) {
        // The socket context owns this object until the closing notice. It is filled in before it
        // enters the set, where the watcher can see it.
        auto* opened = new Connection;
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        opened->fd = info ? info->connect_fd : MHD_INVALID_SOCKET;
        opened->since = Steady::now();
        std::lock_guard lock(engine.connectionsMutex);
        engine.connections.insert(opened);
        *context = opened;
        return;
    }
    // The library closes the socket only after this notice, so a socket the
    // watch still holds is never one handed out again.
    auto* gone = static_cast<Connection*>(*context);
    if (!gone) return;
    {
        // The watcher walks the set under this same lock, so taking the entry out before the
        // delete keeps it from meeting a freed one.
        std::lock_guard lock(engine.connectionsMutex);
        engine.connections.erase(gone);
    }
    delete gone;
    *context = nullptr;
}

// Holds connections to deadlines on total time, which a client sending a byte now and then cannot
// extend. requestTimeout runs from the opening or the last completed answer until queue is
// reached, answerTimeout from there until onCompleted. With a limit of 10 s, the cut comes at the
// first look after 10 s, normally within 100 ms.
void LocalServer::Engine::watch()
{
    const Limits& limits = server.limits_;
    std::unique_lock lock(connectionsMutex);
    while (watching) {
        // The wait releases connectionsMutex; otherwise the lock is held, so the set cannot change
        // during the walk. close notifies to end the wait early, and an early wake-up costs no
        // more than one extra look.
        watchChanged.wait_for(lock, kWatchEvery);
        const auto now = Steady::now();
        for (Connection* connection : connections) {
            if (connection->cut || connection->fd == MHD_INVALID_SOCKET) continue;
            const auto allowed = connection->answering ? limits.answerTimeout : limits.requestTimeout;
            if (now - connection->since < allowed) continue;
            // The thread that polls the connection sees it end and closes it;
            // the library's own time-out counts only the time nothing moved.
            ::shutdown(connection->fd, SHUT_RDWR);
            // The entry stays in the set until the closing notice arrives, so this mark keeps
            // later rounds from shutting the same socket down again.
            connection->cut = true;
        }
    }
}

// ---- one request ----

MHD_Result LocalServer::Engine::onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                          const char*, const char* data, size_t* size, void** context)
{
    Engine& engine = *static_cast<Engine*>(cls);
    auto* request = static_cast<Request*>(*context);
    // The library calls this several times for one request: first with the headers only, then once
    // for each part of the body, and last with size 0. A null context marks the first call. The
    // request is stored there before headersIn runs, so onCompleted frees it even when headersIn
    // fails.
    if (!request) {
        request = new Request;
        *context = request;
        return engine.headersIn(connection, url, *request);
    }
    if (*size > 0) {
        // Setting the size to 0 tells the library the whole chunk was taken; otherwise it would
        // offer the rest again.
        const std::size_t chunk = *size;
        *size = 0;
        // Catches bodies sent without an announced length. With maxBody 1000, a body of 3500 bytes
        // is drained and answered with 413, while one passing 4000 has its connection closed
        // without an answer.
        if (request->received + chunk > engine.server.limits_.maxBody * kDrainedBodies) return MHD_NO;
        engine.bodyIn(*request, data, chunk);
        return MHD_YES;
    }
    return engine.requestIn(connection, method, url, *request);
}

void LocalServer::Engine::onCompleted(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode)
{
    Engine& engine = *static_cast<Engine*>(cls);
    if (auto* request = static_cast<Request*>(*context)) {
        // This runs for broken-off requests as well as finished ones, so the count goes down
        // either way.
        if (request->counted) --engine.inHand;
        delete request;
        *context = nullptr;
    }
    if (Connection* open = connectionOf(connection)) {
        std::lock_guard lock(engine.connectionsMutex);
        // The connection may stay open for another request, whose requestTimeout starts counting
        // here.
        open->answering = false;
        open->since = Steady::now();
    }
}

Answer LocalServer::Engine::tooLarge() const
{
    Answer answer = answerError(413, "body must be at most " + std::to_string(server.limits_.maxBody) + " bytes");
    answer.close = true;
    return answer;
}

MHD_Result LocalServer::Engine::headersIn(MHD_Connection* connection, const std::string& path, Request& request)
{
    const std::size_t limit = server.limits_.maxBody;
    if (const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH)) {
        // strtoull reports overflow through errno alone and never resets it, so an old ERANGE
        // would refuse a good request.
        errno = 0;
        const unsigned long long announced = std::strtoull(length, nullptr, 10);
        // With maxBody 1000, an announced 5000 is answered with 413 before any body is read. An
        // announced 3000 only sets tooBig, and requestIn refuses it once the body has been
        // drained.
        if (errno == ERANGE || announced > limit * kDrainedBodies) return queue(connection, tooLarge());
        request.tooBig = announced > limit;
    }
    try {
        request.refusal = authenticate(connection, path, request);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Branch server request failed: ") + PosError::messageOf(e));
        // An exception must not travel through the library's C code. The 500 is kept as a refusal
        // and sent by requestIn after the body has come in.
        request.refusal = answerText(500, "Internal Server Error");
    }
    return MHD_YES;
}

void LocalServer::Engine::bodyIn(Request& request, const char* data, std::size_t size)
{
    request.received += size;
    if (request.received > server.limits_.maxBody) {
        request.tooBig = true;
        // Swapping with an empty string gives the memory back, whereas clear would usually keep
        // the capacity for the rest of the drain.
        std::string().swap(request.body);
    }
    // A refused request's body is read and dropped, never kept.
    if (!request.tooBig && !request.refusal) request.body.append(data, size);
}

// Runs once the body is complete. The order of the tests decides the answer: size first, then
// load, then the token's refusal, so an oversized body without a token gets 413 and not 401.
MHD_Result LocalServer::Engine::requestIn(MHD_Connection* connection, const std::string& method,
                                          const std::string& path, Request& request)
{
    const Limits& limits = server.limits_;
    if (request.tooBig) return queue(connection, tooLarge());
    // With 4 workers and maxPending 16, a request that finds 20 in hand is answered with 503.
    // Answers still being sent count among them.
    if (inHand.load() >= limits.workers + limits.maxPending) {
        Answer busy = answerError(503, "server busy");
        busy.close = true;
        return queue(connection, busy);
    }
    if (request.refusal) return queue(connection, *request.refusal);
    ++inHand;
    request.counted = true;
    Answer answer;
    try {
        answer = route(method, path, request);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Branch server request failed: ") + PosError::messageOf(e));
        // As in headersIn, nothing may be thrown into the library. The client gets a plain 500 and
        // the reason goes to the log.
        answer = answerText(500, "Internal Server Error");
    }
    return queue(connection, answer);
}

MHD_Result LocalServer::Engine::queue(MHD_Connection* connection, const Answer& answer)
{
    // A table is streamed; any other body is copied by the library, because the Answer is gone
    // before the bytes are sent.
    MHD_Response* response =
        answer.table ? tableResponse(*answer.table)
                     : MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()),
                                                       MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.type);
    bool close = answer.close;
    if (Connection* open = connectionOf(connection)) {
        std::lock_guard lock(connectionsMutex);
        open->answering = true;
        open->since = Steady::now();
        // With keepAliveRequests 100, the 100th answer on a connection closes it. An answer that
        // closes anyway skips the count.
        close = close || ++open->requests >= server.limits_.keepAliveRequests;
    }
    if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, answer.status, response);
    // Drops only this function's reference; a queued response lives on until the library has sent
    // it. If queueing failed, this was the last one, and for a table it runs freeStream, which
    // stops the reading thread.
    MHD_destroy_response(response);
    return queued;
}

std::optional<Answer> LocalServer::Engine::authenticate(MHD_Connection* connection, const std::string& path,
                                                        Request& request)
{
    // The health check needs no token, so request.device stays empty for it.
    if (path == kHealth) return std::nullopt;
    const char* token = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Device-Token");
    if (!token || !*token) return answerError(401, "missing X-Device-Token");
    // The token is looked up anew for each request, also on a connection kept open, so no earlier
    // result is reused.
    request.device = server.clients_.authenticate(QString::fromUtf8(token));
    if (!request.device) return answerError(401, "unknown or revoked device token");
    try {
        server.clients_.touchLastSeen(JsonFields::integerOr(*request.device, "id", 0));
    } catch (const std::exception&) {
        // The last-seen time never changes the answer.
    }
    return std::nullopt;
}

// ---- the routes ----

Answer LocalServer::Engine::route(const std::string& method, const std::string& path, const Request& request)
{
    // HEAD takes the same routes as GET; the library leaves the body out of the answer.
    const bool get = method == MHD_HTTP_METHOD_GET || method == MHD_HTTP_METHOD_HEAD;
    if (path == kHealth) return get ? health() : routeNotFound();
    if (get) {
        // This also matches names that are not served, which get a 404 naming the resource. Paths
        // with a further slash fall through to the order routes below.
        if (const auto name = segmentAfter(path, kApi)) {
            const std::optional<std::string> table = servedTable(*name);
            if (!table) return answerError(404, "unknown resource \"" + *name + "\"");
            Answer rows;
            rows.table = *table;
            return rows;
        }
    }
    if (method == MHD_HTTP_METHOD_POST && path == kOrders) return submitOrder(request);
    if (get) {
        if (const auto opId = segmentAfter(path, kOrders + "/")) return submissionStatus(*opId, request);
    }
    return routeNotFound();
}

Answer LocalServer::Engine::health()
{
    const LocalServerConfig& config = server.config_;
    return answerJson(200, Json{{"status", "ok"},
                                {"app", "tesk-branch-server"},
                                {"api", "v1"},
                                {"branch_id", config.branchId},
                                {"version", config.appVersion},
                                {"server_time", Time::nowLocalIso()}});
}

// Queues an order exactly once per client_op_id, so a terminal that missed the answer can send the
// same order again. A first submission gets 202; a repeat gets 200, the stored record's present
// status and "duplicate": true. The order itself is kept as text in payload, with only its being
// an object checked here.
Answer LocalServer::Engine::submitOrder(const Request& request)
{
    Json body;
    try {
        // A paired device's body nests no deeper than any record may.
        body = JsonText::parseLimited(std::string_view(request.body));
    } catch (const JsonText::ParseError&) {
        return answerError(400, "body must be a JSON object");
    }
    if (!body.is_object()) return answerError(400, "body must be a JSON object");
    const auto op = body.find("client_op_id");
    if (op == body.end() || !op->is_string() || op->get_ref<const std::string&>().empty())
        return answerError(400, "client_op_id is required");
    const auto order = body.find("order");
    if (order == body.end() || !order->is_object()) return answerError(400, "order object is required");
    const std::string opId = *op;
    const Json& device = *request.device;
    const long long deviceId = JsonFields::integerOr(device, "id", 0);

    // One unit: the look-up and the insert cannot interleave with another submission's.
    const auto [stored, fresh] = server.store_.inUnit({kInbox}, [&](StoreUnit& unit) {
        StoreTable& inbox = unit.table(kInbox);
        const std::vector<Json> found = inbox.where("client_op_id", opId);
        // The stored record wins: a repeat with a different order under the same client_op_id
        // changes nothing.
        if (!found.empty()) return std::make_pair(found.front(), false);
        Json record{{"id", inbox.nextId()},
                    {"client_op_id", opId},
                    {"api_client_id", deviceId},
                    {"device_name", device.value("name", Json(nullptr))},
                    {"device_uuid", device.value("device_uuid", Json(nullptr))},
                    {"payload", order->dump(-1, ' ', false, Json::error_handler_t::replace)},
                    {"status", "queued"},
                    {"order_id", nullptr},
                    {"error", nullptr},
                    {"created_at", Time::nowLocalIso()},
                    {"processed_at", nullptr}};
        inbox.append(record);
        return std::make_pair(record, true);
    });
    // Compared after the unit, which has written nothing in this case. The 409 keeps one device
    // from receiving another's acknowledgement.
    if (!fresh && JsonFields::integerOr(stored, "api_client_id", 0) != deviceId)
        return answerError(409, "client_op_id belongs to another device");
    Json ack = acknowledgement(stored);
    if (!fresh) ack["duplicate"] = true;
    return answerJson(fresh ? 202 : 200, ack);
}

// An operation of another device gets the same 404 as an unknown one, so the answer does not
// reveal that it exists.
Answer LocalServer::Engine::submissionStatus(const std::string& opId, const Request& request)
{
    const std::vector<Json> found = server.store_.findRecords(kInbox, "client_op_id", opId);
    if (found.empty() ||
        JsonFields::integerOr(found.front(), "api_client_id", 0) != JsonFields::integerOr(*request.device, "id", 0))
        return answerError(404, "unknown client_op_id");
    return answerJson(200, acknowledgement(found.front()));
}

// ---- a table, sent as it is read ----

MHD_Response* LocalServer::Engine::tableResponse(const std::string& table)
{
    auto stream = std::make_shared<TableStream>();
    // The answer's own reference, dropped when the library frees the answer.
    auto* held = new std::shared_ptr<TableStream>(stream);
    MHD_Response* response =
        MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, kStreamPiece, &readStream, held, &freeStream);
    // Without a response the library never calls freeStream, so the reference is deleted here.
    if (!response) {
        delete held;
        return nullptr;
    }
    {
        std::lock_guard lock(streamsMutex);
        // Counted before the thread starts, so that close cannot see zero while a read is about to
        // begin.
        ++streams;
    }
    // The rows are read on a thread of their own, never held whole; the
    // thread keeps the server (and its store) until it ends.
    std::thread([this, stream, table, keep = server.shared_from_this()] {
        // The captured keep also protects this Engine, which the server owns. It is released after
        // the count below has gone down and the lock is free.
        readTable(*stream, table);
        std::lock_guard lock(streamsMutex);
        --streams;
        streamsChanged.notify_all();
    }).detach();
    return response;
}

// Writes {"data":[rows],"count":n} piece by piece, with the count last because it is known only
// after the final row. An empty table gives {"data":[],"count":0}.
void LocalServer::Engine::readTable(TableStream& stream, const std::string& table)
{
    const auto hand = [&stream](std::string&& piece) {
        std::unique_lock lock(stream.mutex);
        // Waits while 65536 bytes or more are unsent, so a slow client slows the read instead of
        // filling memory. freeStream's cancel ends the wait as well; without it the thread would
        // wait for a client that has gone.
        stream.changed.wait(lock, [&] { return stream.cancelled || stream.ahead < kStreamAhead; });
        if (stream.cancelled) throw StreamCancelled{};
        stream.ahead += piece.size();
        stream.pieces.push_back(std::move(piece));
        stream.changed.notify_all();
    };
    const auto end = [&stream](bool failed) {
        std::lock_guard lock(stream.mutex);
        stream.ended = true;
        stream.failed = failed;
        stream.changed.notify_all();
    };
    try {
        std::string piece = "{\"data\":[";
        std::size_t count = 0;
        server.store_.forEachRecordText(table, [&](std::string_view row) {
            if (count++) piece += ',';
            piece.append(row);
            // Pieces end on whole rows: 16300 bytes plus a comma and a 200-byte row go out as one
            // piece of 16501. exchange leaves an empty string to go on with.
            if (piece.size() >= kStreamPiece) hand(std::exchange(piece, std::string()));
        });
        piece += "],\"count\":" + std::to_string(count) + "}";
        hand(std::move(piece));
        end(false);
    } catch (const StreamCancelled&) {
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Branch server request failed: ") + PosError::messageOf(e));
        // The 200 status may already be on its way, so the failure can only be shown by breaking
        // the answer off; readStream does that once the queued pieces are used up.
        end(true);
    }
}

// Called by the library whenever it can send more. It blocks the calling thread until the reader
// delivers a piece or ends.
ssize_t LocalServer::Engine::readStream(void* cls, uint64_t, char* buffer, size_t max)
{
    TableStream& stream = **static_cast<std::shared_ptr<TableStream>*>(cls);
    std::unique_lock lock(stream.mutex);
    // Both are 0 at the start, so the first call fetches a piece. After that a new one is taken
    // only when the current one has been copied in full.
    while (stream.offset == stream.piece.size()) {
        if (!stream.pieces.empty()) {
            stream.piece = std::move(stream.pieces.front());
            stream.pieces.pop_front();
            stream.ahead -= stream.piece.size();
            stream.offset = 0;
            stream.changed.notify_all();
            continue;
        }
        // Tested only once the queue is empty, so pieces handed over before the end still go out.
        if (stream.ended) return stream.failed ? MHD_CONTENT_READER_END_WITH_ERROR : MHD_CONTENT_READER_END_OF_STREAM;
        stream.changed.wait(lock);
    }
    // With max 16384, a piece of 20000 bytes takes two calls: 16384 bytes, then the remaining
    // 3616.
    const std::size_t n = std::min(max, stream.piece.size() - stream.offset);
    std::memcpy(buffer, stream.piece.data() + stream.offset, n);
    stream.offset += n;
    return static_cast<ssize_t>(n);
}

void LocalServer::Engine::freeStream(void* cls)
{
    auto* held = static_cast<std::shared_ptr<TableStream>*>(cls);
    {
        std::lock_guard lock((*held)->mutex);
        (*held)->cancelled = true;
        (*held)->changed.notify_all();
    }
    // Done after the lock is released: if the reader has already finished, this frees the stream
    // together with its mutex.
    delete held;
}

// ---- start and stop ----

void LocalServer::Engine::start(int fd)
{
    const Limits& limits = server.limits_;
    {
        std::lock_guard lock(connectionsMutex);
        // Set before the thread starts, or watch could find it false and return at once.
        watching = true;
    }
    watcher = std::thread([this] { watch(); });
    // A limit of 0 still gives one polling thread.
    const unsigned workers = static_cast<unsigned>(std::max<std::size_t>(1, limits.workers));
    // MHD_USE_ITC is what lets requestStop quiesce the daemon while its threads are polling. The
    // result is null when the daemon cannot start, and bind tests for that.
    MHD_Daemon* started = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC, 0, nullptr, nullptr, &onRequest, this,
        MHD_OPTION_LISTEN_SOCKET, static_cast<MHD_socket>(fd), MHD_OPTION_THREAD_POOL_SIZE, workers,
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(limits.maxConnections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        static_cast<unsigned>(limits.perPeer), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        static_cast<size_t>(limits.connectionMemory), MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(limits.readTimeout.count()), MHD_OPTION_NOTIFY_CONNECTION, &onConnection, this,
        MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, this, MHD_OPTION_END);
    std::lock_guard lock(stateMutex);
    listenFd = fd;
    daemon = started;
}

void LocalServer::Engine::waitForStop()
{
    std::unique_lock lock(stateMutex);
    // The flag is tested under the lock, so a stop requested before serve is not missed and serve
    // goes straight on to close.
    stopped.wait(lock, [this] { return stopping; });
}

void LocalServer::Engine::requestStop()
{
    std::lock_guard lock(stateMutex);
    if (stopping) return;
    stopping = true;
    // No connection is accepted from now on, and the port is free at once.
    if (daemon) {
        const MHD_socket fd = MHD_quiesce_daemon(daemon);
        // The descriptor is closed just below. Forgetting it here keeps close from closing the
        // same number again, which may belong to something else by then.
        if (fd != MHD_INVALID_SOCKET && fd == listenFd) listenFd = -1;
        if (fd != MHD_INVALID_SOCKET) ::close(fd);
    }
    stopped.notify_all();
}

// The order matters. Stopping the daemon first frees the remaining answers, which cancels their
// table reads; the watcher goes on until no connection is left, and the wait for the readers comes
// last.
void LocalServer::Engine::close()
{
    MHD_Daemon* running = nullptr;
    int fd = -1;
    {
        std::lock_guard lock(stateMutex);
        if (closed) return;
        closed = true;
        // Taken out under the lock but stopped outside it, so waiting for the library's threads
        // does not hold up others that need stateMutex.
        running = std::exchange(daemon, nullptr);
        fd = std::exchange(listenFd, -1);
    }
    // Ends every connection and waits for the threads that poll them.
    if (running) MHD_stop_daemon(running);
    if (fd >= 0) ::close(fd);
    {
        std::lock_guard lock(connectionsMutex);
        watching = false;
        watchChanged.notify_all();
    }
    if (watcher.joinable()) watcher.join();
    std::unique_lock lock(streamsMutex);
    // Waits no longer than stopGrace. A reader still busy then is left to finish by itself; it
    // holds its own reference to the server.
    streamsChanged.wait_for(lock, server.limits_.stopGrace, [this] { return streams == 0; });
}

// ---- the server ----

std::shared_ptr<LocalServer> LocalServer::create(SimpleDatabaseService& store, LocalServerConfig config, Limits limits)
{
    // Shared ownership is required: tableResponse calls shared_from_this, which throws on an
    // object no shared_ptr owns.
    return std::shared_ptr<LocalServer>(new LocalServer(store, std::move(config), limits));
}

LocalServer::LocalServer(SimpleDatabaseService& store, LocalServerConfig config, Limits limits)
    : store_(store),
      config_(std::move(config)),
      limits_(limits),
      clients_(store),
      engine_(std::make_unique<Engine>(*this))
{}

LocalServer::~LocalServer()
{
    // Covers a server that was bound but never served. After serve has returned, both calls find
    // their flags set and do nothing.
    engine_->requestStop();
    engine_->close();
}

void LocalServer::bind()
{
    // The socket takes the port's low 16 bits: 70000 would listen on 4464.
    if (config_.port < 0 || config_.port > 65535)
        throw PosError(QStringLiteral("port %1 is not between 1 and 65535").arg(config_.port));
    // Always throws, so the code after a call to it runs only when the step succeeded.
    const auto refuse = [this](int fd) {
        if (fd >= 0) ::close(fd);
        throw PosError(QStringLiteral("cannot listen on port %1").arg(config_.port));
    };
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) refuse(fd);
    // SO_REUSEADDR alone: a restart may take the port back from its closing
    // connections, but a second server cannot listen beside a running one.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(config_.port));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, SOMAXCONN) != 0)
        refuse(fd);
    socklen_t length = sizeof(address);
    // With port 0 the system picks a free port; reading the address back gives the real number for
    // boundPort_ and the log.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) refuse(fd);
    engine_->start(fd);
    {
        std::lock_guard lock(engine_->stateMutex);
        if (!engine_->daemon) {
            // refuse closes the descriptor, so the engine must forget it first, or close would
            // close it a second time. The watcher started by start is still running and ends in
            // close.
            engine_->listenFd = -1;
            refuse(fd);
        }
    }
    boundPort_ = ntohs(address.sin_port);
    Log::ok(QStringLiteral("Branch server listening on 0.0.0.0:%1 (/api/v1)").arg(boundPort_));
}

void LocalServer::serve()
{
    // Blocks the calling thread for as long as the server runs; the teardown then happens on that
    // same thread.
    engine_->waitForStop();
    engine_->close();
}

// Frees the port and wakes serve, but does not wait for connections or threads to end.
void LocalServer::stop() { engine_->requestStop(); }
