#include "core/branch_server/local_server.h"

#include "core/branch_server/bounded_task_queue.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"

#include <httplib.h>

#include <array>

namespace {

const char* const kJson = "application/json";

// The device record of the request a worker thread is serving.
thread_local std::optional<Json> servedDevice;

void answerJson(httplib::Response& res, int status, const Json& body)
{
    res.status = status;
    res.set_content(body.dump(), kJson);
}

void answerError(httplib::Response& res, int status, const std::string& message)
{
    answerJson(res, status, Json{{"error", message}});
}

// The tables a terminal may read, by the name it asks for.
std::optional<std::string> servedTable(const std::string& name)
{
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
    const auto field = [&](const char* key) { return record.contains(key) ? record[key] : Json(nullptr); };
    return Json{{"client_op_id", field("client_op_id")},
                {"status", field("status")},
                {"order_id", field("order_id")},
                {"error", field("error")}};
}

}  // namespace

std::shared_ptr<LocalServer> LocalServer::create(SimpleDatabaseService& store, LocalServerConfig config, Limits limits)
{
    return std::shared_ptr<LocalServer>(new LocalServer(store, std::move(config), limits));
}

LocalServer::LocalServer(SimpleDatabaseService& store, LocalServerConfig config, Limits limits)
    : store_(store),
      config_(std::move(config)),
      limits_(limits),
      clients_(store),
      http_(std::make_unique<httplib::Server>())
{}

LocalServer::~LocalServer() = default;

void LocalServer::bind()
{
    // The socket takes the port's low 16 bits: 70000 would listen on 4464.
    if (config_.port < 0 || config_.port > 65535)
        throw PosError(QStringLiteral("port %1 is not between 1 and 65535").arg(config_.port));
    route();
    boundPort_ = config_.port == 0 ? http_->bind_to_any_port("0.0.0.0") : config_.port;
    if (boundPort_ < 0 || (config_.port != 0 && !http_->bind_to_port("0.0.0.0", config_.port)))
        throw PosError(QStringLiteral("cannot listen on port %1").arg(config_.port));
    Log::ok(QStringLiteral("Branch server listening on 0.0.0.0:%1 (/api/v1)").arg(boundPort_));
}

void LocalServer::serve() { http_->listen_after_bind(); }

void LocalServer::stop() { http_->stop(); }

void LocalServer::route()
{
    httplib::Server& http = *http_;
    const std::weak_ptr<LocalServer> self = weak_from_this();
    http.new_task_queue = [this, self] {
        return new BoundedTaskQueue(limits_.workers, limits_.maxPending, limits_.stopGrace, self.lock());
    };
    // SO_REUSEADDR alone: a restart may take the port back from its closing
    // connections, but a second server cannot listen beside a running one
    // (the library's default, SO_REUSEPORT, would let it).
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    http.set_payload_max_length(limits_.maxBody);
    http.set_read_timeout(limits_.readTimeout);
    http.set_write_timeout(limits_.writeTimeout);
    http.set_keep_alive_max_count(limits_.keepAliveRequests);

    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        servedDevice.reset();
        if (BoundedTaskQueue::refusing()) {
            res.set_header("Connection", "close");
            answerError(res, 503, "server busy");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.path == "/api/v1/health") return httplib::Server::HandlerResponse::Unhandled;
        const std::string token = req.get_header_value("X-Device-Token");
        if (token.empty()) {
            answerError(res, 401, "missing X-Device-Token");
            return httplib::Server::HandlerResponse::Handled;
        }
        servedDevice = clients_.authenticate(QString::fromStdString(token));
        if (!servedDevice) {
            answerError(res, 401, "unknown or revoked device token");
            return httplib::Server::HandlerResponse::Handled;
        }
        try {
            clients_.touchLastSeen(JsonFields::integerOr(*servedDevice, "id", 0));
        } catch (const std::exception&) {
            // The last-seen time never changes the answer.
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    http.Get("/api/v1/health", [this](const httplib::Request&, httplib::Response& res) {
        answerJson(res, 200,
                   Json{{"status", "ok"},
                        {"app", "tesk-branch-server"},
                        {"api", "v1"},
                        {"branch_id", config_.branchId},
                        {"version", config_.appVersion},
                        {"server_time", Time::nowLocalIso()}});
    });

    http.Get(R"(/api/v1/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        const std::optional<std::string> table = servedTable(name);
        if (!table) return answerError(res, 404, "unknown resource \"" + name + "\"");
        // The rows are written as they are read, never held whole.
        res.status = 200;
        res.set_chunked_content_provider(kJson, [this, table = *table](std::size_t, httplib::DataSink& sink) {
            std::size_t count = 0;
            sink.write("{\"data\":[", 9);
            store_.forEachRecordText(table, [&](std::string_view text) {
                if (count++) sink.write(",", 1);
                sink.write(text.data(), text.size());
            });
            const std::string end = "],\"count\":" + std::to_string(count) + "}";
            sink.write(end.data(), end.size());
            sink.done();
            return true;
        });
    });

    http.Post("/api/v1/sync/orders", [this](const httplib::Request& req, httplib::Response& res) {
        Json body;
        try {
            body = Json::parse(req.body);
        } catch (const std::exception&) {
            return answerError(res, 400, "body must be a JSON object");
        }
        if (!body.is_object()) return answerError(res, 400, "body must be a JSON object");
        const auto op = body.find("client_op_id");
        if (op == body.end() || !op->is_string() || op->get_ref<const std::string&>().empty())
            return answerError(res, 400, "client_op_id is required");
        const auto order = body.find("order");
        if (order == body.end() || !order->is_object()) return answerError(res, 400, "order object is required");
        const std::string opId = *op;
        const long long device = JsonFields::integerOr(*servedDevice, "id", 0);

        // One unit: the look-up and the insert cannot interleave with another submission's.
        const auto [stored, fresh] = store_.inUnit({kInbox}, [&](StoreUnit& unit) {
            StoreTable& inbox = unit.table(kInbox);
            const std::vector<Json> found = inbox.where("client_op_id", opId);
            if (!found.empty()) return std::make_pair(found.front(), false);
            Json record{{"id", inbox.nextId()},
                        {"client_op_id", opId},
                        {"api_client_id", device},
                        {"device_name", servedDevice->value("name", Json(nullptr))},
                        {"device_uuid", servedDevice->value("device_uuid", Json(nullptr))},
                        {"payload", order->dump()},
                        {"status", "queued"},
                        {"order_id", nullptr},
                        {"error", nullptr},
                        {"created_at", Time::nowLocalIso()},
                        {"processed_at", nullptr}};
            inbox.append(record);
            return std::make_pair(record, true);
        });
        if (!fresh && JsonFields::integerOr(stored, "api_client_id", 0) != device)
            return answerError(res, 409, "client_op_id belongs to another device");
        Json ack = acknowledgement(stored);
        if (!fresh) ack["duplicate"] = true;
        answerJson(res, fresh ? 202 : 200, ack);
    });

    http.Get(R"(/api/v1/sync/orders/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::vector<Json> found = store_.findRecords(kInbox, "client_op_id", std::string(req.matches[1]));
        if (found.empty() ||
            JsonFields::integerOr(found.front(), "api_client_id", 0) != JsonFields::integerOr(*servedDevice, "id", 0))
            return answerError(res, 404, "unknown client_op_id");
        answerJson(res, 200, acknowledgement(found.front()));
    });

    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.status == 404 && res.body.empty() && !res.has_header("Content-Type"))
            res.set_content("Route not found", "text/plain");
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
        try {
            if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Branch server request failed: ") + PosError::messageOf(e));
        } catch (...) {}
        res.status = 500;
        res.set_content("Internal Server Error", "text/plain");
    });
}
