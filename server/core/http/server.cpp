// HTTPS sessions on Beast.
//
// Each thread runs its own io_context with its own acceptor bound to the
// shared port (SO_REUSEPORT); the kernel spreads connections over them, and
// everything a session does happens on its io_context's one thread, so a
// session needs no locks. Replies from handlers may come from any thread and
// are posted back to the session's io_context.
//
// A session reads requests while earlier ones are still being handled
// (pipelining), up to kQueueLimit; answers are written strictly in request
// order. Before each read it arms a timeout and the header and body limits.
#include "server/core/http/server.h"

#include <openssl/ssl.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cctype>
#include <charconv>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

#include "server/core/cpus.h"
#include "server/core/http/proxy_header.h"
#include "server/core/log.h"

namespace wz::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using reuse_port = net::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;

namespace {

// Requests of one connection read ahead of their answers. Small: a client
// that pipelines more than this just waits, and a hostile one can't make a
// session hold many answers in memory.
constexpr std::size_t kQueueLimit = 8;
// With 0, do_read would refuse to start even the first read.
static_assert(kQueueLimit >= 1 && kQueueLimit <= 64, "kQueueLimit: keep between 1 and 64 pipelined requests");

// ECDHE key exchange with authenticated ciphers only. The order matters, because start() sets the
// server-preference option. The list governs TLS 1.2; OpenSSL configures the TLS 1.3 suites
// separately.
const char* kModernCiphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// Paths come from outside: no control bytes or unbounded length in logs.
std::string loggable(std::string_view s) {
    std::string out;
    // A path of 250 bytes gives 200 characters plus "...". Replacing control bytes keeps a line
    // break in a path from starting a new log line. Bytes from 0x80 up pass unchanged, so UTF-8
    // text stays readable unless the cut falls inside a character.
    for (char c : s.substr(0, 200)) {
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (s.size() > 200) out += "...";
    return out;
}

// Request::header compares names exactly, so on_read passes each field name through here before
// storing it.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Errors that only mean the peer went away or sent no TLS at all.
bool is_quiet(const beast::error_code& ec) {
    // The category test covers every error OpenSSL reports, not just a peer that speaks no TLS, so
    // a failed handshake of that kind leaves no log line.
    return ec == net::error::operation_aborted || ec == beast::error::timeout || ec == net::error::eof ||
           ec == net::error::connection_reset || ec == net::error::broken_pipe ||
           ec == ssl::error::stream_truncated || ec.category() == net::error::get_ssl_category() ||
           ec == http::error::end_of_stream;
}

}  // namespace

// State shared by all sessions and threads. The router and metrics are held by reference and must
// outlive the server; the options are copied. Entry i of contexts, guards, acceptors and threads
// belongs together, and do_accept relies on that index.
struct HttpServer::Impl {
    ServerOptions options;
    const Router& router;
    Metrics& metrics;
    ssl::context tls{ssl::context::tls_server};
    std::uint16_t port = 0;
    // Set once by stop() and read on the session threads: accepting ends, and answers filled from
    // then on close their connection.
    std::atomic<bool> stopping{false};
    // Goes up when a request enters a session's queue, and down when its answer is written or the
    // session dies. stop() polls it to know when the answers are out.
    std::atomic<std::int64_t> unanswered{0};  // read but not yet written
    std::vector<std::unique_ptr<net::io_context>> contexts;
    // Keep run() from returning when a context has nothing to do, for instance after its acceptor
    // has closed.
    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    std::vector<std::thread> threads;
    std::once_flag stop_once;
    bool joined = false;

    Impl(const ServerOptions& o, const Router& r, Metrics& m) : options(o), router(r), metrics(m) {}
    // Sessions still parked in an io_context die with it; they touch tls and
    // the counters, which must outlive that.
    ~Impl() {
        // Acceptors and guards refer to the contexts, so they have to go first.
        acceptors.clear();
        guards.clear();
        contexts.clear();
    }
    void do_accept(std::size_t index);
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, HttpServer::Impl& server)
        : server_(server), stream_(std::move(socket), server.tls) {
        beast::error_code ec;
        // The peer may be gone already; the address then stays empty and the handshake reports the
        // failure.
        auto endpoint = beast::get_lowest_layer(stream_).socket().remote_endpoint(ec);
        if (!ec) remote_address_ = endpoint.address().to_string();
    }

    // Entries whose answers were never written are still counted. Without this, stop() would wait
    // out its full five seconds for them.
    ~Session() { server_.unanswered -= static_cast<std::int64_t>(queue_.size()); }

    void run() {
        if (server_.options.proxy_header) {
            // The balancer's header has the handshake's time limit too.
            handler_timer_.expires_after(server_.options.handshake_timeout);
            handler_timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
                auto self = weak.lock();
                // Expired as the header completed: the handler was queued before the cancel.
                if (self && !ec && !self->proxy_header_read_) self->fail(beast::error::timeout, "proxy header");
            });
            return wait_for_proxy_header();
        }
        start_handshake();
    }

    // Called on the session's thread with the handler's answer.
    void on_response(std::uint64_t id, Response response) {
        // The id may be missing: after a handler timeout the 503 can be written and its entry
        // removed before the late answer arrives. Such an answer is dropped.
        for (auto& pending : queue_) {
            if (pending.id != id) continue;
            if (pending.ready) return;  // already answered by the handler timeout
            fill(pending, std::move(response));
            do_write();
            return;
        }
    }

    void post_response(std::uint64_t id, Response response) {
        // post never runs the function inline, so a handler that replies at once, inside on_read,
        // doesn't change the queue in the middle of that call.
        net::post(stream_.get_executor(),
                  [self = shared_from_this(), id, response = std::move(response)]() mutable {
                      self->on_response(id, std::move(response));
                  });
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Pending {
        std::uint64_t id = 0;
        bool ready = false;
        bool close = false;
        unsigned version = 11;
        std::string method, path, endpoint = "rejected";
        Clock::time_point started;
        Clock::time_point deadline{};  // for the handler's answer; unset when none is awaited
        http::response<http::string_body> message;
    };

    // Shared by every copy of a Reply; answers 500 if all copies die uncalled.
    // It also keeps the Request alive for handlers that finish late.
    struct ReplyState {
        std::shared_ptr<Session> session;
        std::shared_ptr<const Request> request;
        std::uint64_t id;
        std::atomic<bool> called{false};
        ~ReplyState() {
            if (!called.exchange(true)) {
                session->post_response(id, Response::error(500, "internal error: no answer"));
            }
        }
    };

    void start_handshake() {
        beast::get_lowest_layer(stream_).expires_after(server_.options.handshake_timeout);
        stream_.async_handshake(ssl::stream_base::server,
                                beast::bind_front_handler(&Session::on_handshake, shared_from_this()));
    }

    void wait_for_proxy_header() {
        beast::get_lowest_layer(stream_).socket().async_wait(
            tcp::socket::wait_read, [self = shared_from_this()](beast::error_code ec) {
                if (ec) return self->fail(ec, "proxy header");
                self->read_proxy_header();
            });
    }

    // The header's bytes are peeked, so the TLS bytes behind it stay in the
    // socket for the handshake; what is surely header is taken at once, so a
    // header split over several segments is never peeked again in a loop.
    void read_proxy_header() {
        auto& socket = beast::get_lowest_layer(stream_).socket();
        char bytes[kProxyHeaderMax];
        std::size_t room = kProxyHeaderMax - proxy_header_.size();
        beast::error_code ec;
        socket.non_blocking(true, ec);
        std::size_t n = socket.receive(net::buffer(bytes, room), tcp::socket::message_peek, ec);
        if (ec == net::error::would_block) return wait_for_proxy_header();
        if (!ec && n == 0) ec = net::error::eof;
        if (ec) return fail(ec, "proxy header");
        std::size_t before = proxy_header_.size();
        proxy_header_.append(bytes, n);
        auto parsed = parse_proxy_header(proxy_header_);
        if (std::holds_alternative<ProxyHeaderBad>(parsed)) return fail(beast::error::timeout, "proxy header");
        std::size_t take = n;
        if (auto* header = std::get_if<ProxyHeader>(&parsed)) take = header->length - before;
        std::size_t taken = socket.receive(net::buffer(bytes, take), {}, ec);
        if (ec || taken != take) return fail(ec ? ec : net::error::eof, "proxy header");
        if (std::holds_alternative<ProxyHeaderIncomplete>(parsed)) return wait_for_proxy_header();
        if (!std::get<ProxyHeader>(parsed).client_address.empty())
            remote_address_ = std::get<ProxyHeader>(parsed).client_address;
        proxy_header_ = {};
        proxy_header_read_ = true;
        handler_timer_.cancel();
        start_handshake();
    }

    void on_handshake(beast::error_code ec) {
        if (ec) return fail(ec, "handshake");
        do_read();
    }

    void do_read() {
        // Callers needn't check anything first: a call is a no-op while a read is running, once
        // the session is closing, or when eight requests wait. on_write calls again after it frees
        // a slot, which is what resumes reading from a full queue.
        if (reading_ || closing_ || queue_.size() >= kQueueLimit) return;
        reading_ = true;
        // A Beast parser handles a single message, so each request gets a new one.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.options.header_limit));
        // Wide open while the header is read: Beast would otherwise judge a
        // Content-Length against its default before the route's own limit is
        // known. (boost::none can't be used: 1.74 compares it as "exceeded".)
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        // Bytes left in buffer_ are the start of a pipelined request. Waiting for more before
        // parsing could stall on a request that has already arrived whole.
        if (served_ > 0 && buffer_.size() == 0) {
            // Between keep-alive requests: wait up to the idle timeout for the
            // first bytes, then give the request itself only the read timeout.
            beast::get_lowest_layer(stream_).expires_after(server_.options.idle_timeout);
            stream_.async_read_some(buffer_.prepare(4096),
                                    [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                        self->buffer_.commit(n);
                                        // A peer that hangs up between requests has ended the
                                        // connection normally. on_read_error knows that case as
                                        // end_of_stream; a plain eof would go to fail() instead.
                                        if (ec == net::error::eof || ec == ssl::error::stream_truncated)
                                            ec = http::error::end_of_stream;
                                        if (ec) return self->on_read_error(ec);
                                        self->do_read_header();
                                    });
            return;
        }
        do_read_header();
    }

    void do_read_header() {
        beast::get_lowest_layer(stream_).expires_after(server_.options.read_timeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&Session::on_read_header, shared_from_this()));
    }

    void on_read_header(beast::error_code ec, std::size_t) {
        if (ec) return on_read_error(ec);
        auto& header = parser_->get();
        std::string_view target = header.target();
        std::string_view path = target.substr(0, target.find('?'));
        match_ = server_.router.match(header.method_string(), path);
        std::size_t limit = match_.options.body_limit.value_or(server_.options.body_limit);
        if (auto length = parser_->content_length(); length && *length > limit) {
            return refuse(413, "request body of " + std::to_string(*length) + " bytes is over the limit of " +
                                   std::to_string(limit));
        }
        parser_->body_limit(limit);
        // The read timeout covers header and body together: a trickling body
        // can't hold the session longer than a trickling header.
        if (!parser_->is_done() && lower(header[http::field::expect]) == "100-continue" && !writing_) {
            continue_.emplace(http::status::continue_, header.version());
            writing_ = true;
            http::async_write(stream_, *continue_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
                self->writing_ = false;
                if (ec) return self->fail(ec, "write 100");
                self->do_write();
            });
        }
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Session::on_read, shared_from_this()));
    }

    void on_read_error(beast::error_code ec) {
        reading_ = false;
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted) {
            // A normal close or an idle/slow client: nothing to answer.
            if (queue_.empty()) return do_close();
            // Earlier requests are still unanswered. closing_ stops further reads, and on_write
            // closes once the queue is empty.
            closing_ = true;
            return;
        }
        if (ec == http::error::header_limit) return refuse(431, "request header fields too large");
        if (ec == http::error::body_limit) return refuse(413, "request body too large");
        // All HTTP parse errors share one category, and bad_target is just a sample used to get at
        // it. The cases with their own status have to be tested above, or they would end up as 400
        // here.
        if (&ec.category() == &beast::error_code(http::error::bad_target).category()) {
            return refuse(400, "malformed request: " + ec.message());
        }
        fail(ec, "read");
    }

    void on_read(beast::error_code ec, std::size_t) {
        if (ec) return on_read_error(ec);
        reading_ = false;
        auto message = parser_->release();
        parser_.reset();
        ++served_;

        auto request = std::make_shared<Request>();
        request->method = std::string(message.method_string());
        request->target = std::string(message.target());
        std::size_t q = request->target.find('?');
        request->path = request->target.substr(0, q);
        if (q != std::string::npos) request->query = request->target.substr(q + 1);
        request->headers.reserve(16);
        for (const auto& field : message) {
            request->headers.emplace_back(lower(field.name_string()), std::string(field.value()));
        }
        request->body = std::move(message.body());
        request->remote_address = remote_address_;

        Pending& pending = queue_.emplace_back();
        ++server_.unanswered;
        pending.id = ++next_id_;
        pending.method = request->method;
        pending.path = loggable(request->path);
        pending.started = std::chrono::steady_clock::now();
        pending.close = !message.keep_alive() || server_.stopping;
        pending.version = message.version();
        if (pending.close) closing_ = true;

        if (request->path.empty() || request->path.front() != '/') {
            fill(pending, Response::error(400, "request target must start with '/'"));
            do_write();
            do_read();
            return;
        }
        pending.endpoint = match_.endpoint;
        pending.deadline = pending.started + server_.options.handler_timeout;
        arm_handler_timer();

        auto state = std::make_shared<ReplyState>();
        state->session = shared_from_this();
        state->id = pending.id;
        state->request = request;
        Reply reply = [state](Response response) {
            if (state->called.exchange(true)) return;
            state->session->post_response(state->id, std::move(response));
        };
        // Read the next request while this one is handled.
        do_read();
        server_.router.dispatch(match_, *request, std::move(reply));
    }

    // One timer per session for every handler deadline: armed for the oldest
    // unanswered request, and on firing re-armed for the next one.
    void arm_handler_timer() {
        if (handler_timer_armed_) return;
        for (auto& pending : queue_) {
            if (pending.ready || pending.deadline == Clock::time_point{}) continue;
            handler_timer_armed_ = true;
            handler_timer_.expires_at(pending.deadline);
            handler_timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
                auto self = weak.lock();
                if (ec || !self) return;
                self->handler_timer_armed_ = false;
                self->on_handler_timer();
            });
            return;
        }
    }

    void on_handler_timer() {
        auto now = Clock::now();
        for (auto& pending : queue_) {
            if (pending.ready || pending.deadline == Clock::time_point{} || pending.deadline > now) continue;
            log_line("handler " + pending.endpoint + " gave no answer in time");
            pending.close = true;
            closing_ = true;
            fill(pending, Response::error(503, "the server took too long to answer"));
            do_write();
        }
        arm_handler_timer();
    }

    // An answer to a request that could not be read whole: the stream
    // position is lost, so the connection closes after it.
    void refuse(int status, std::string message) {
        reading_ = false;
        closing_ = true;
        Pending& pending = queue_.emplace_back();
        ++server_.unanswered;
        pending.id = ++next_id_;
        pending.close = true;
        pending.started = std::chrono::steady_clock::now();
        // Parsing may have stopped anywhere, so method and target can be empty and the version 0;
        // 11 stands for HTTP/1.1 then.
        if (parser_) {
            pending.method = std::string(parser_->get().method_string());
            std::string_view target = parser_->get().target();
            pending.path = loggable(target.substr(0, target.find('?')));
            pending.version = parser_->get().version() ? parser_->get().version() : 11;
        }
        pending.endpoint = "rejected";
        // The refusal queues like any other answer, so earlier requests still get theirs first.
        fill(pending, Response::error(status, message));
        do_write();
    }

    void fill(Pending& pending, Response response) {
        pending.ready = true;
        if (server_.stopping) pending.close = true;
        auto& m = pending.message;
        m.version(pending.version);
        m.result(static_cast<unsigned>(response.status));
        if (http::obsolete_reason(http::int_to_status(static_cast<unsigned>(response.status))) == "<unknown-status>")
            m.reason("Status " + std::to_string(response.status));
        m.set(http::field::server, "wyrazomat");
        m.set(http::field::content_type, response.content_type);
        for (auto& [name, value] : response.headers) m.insert(name, value);
        m.keep_alive(!pending.close);
        m.body() = std::move(response.body);
        m.prepare_payload();

        auto latency = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                             pending.started)
                           .count();
        server_.metrics.observe(pending.endpoint, response.status, latency);
        if (auto* log = server_.options.request_log) log->append(request_line(pending, response.status, latency));
    }

    // "GET /api/status 200 0.4ms", built without allocating; loggable() bounds the path.
    struct RequestLine {
        char text[320];
        std::size_t size = 0;
        operator std::string_view() const { return {text, size}; }
    };
    static RequestLine request_line(const Pending& pending, int status, std::int64_t latency_us) {
        RequestLine line;
        char* out = line.text;
        char* end = line.text + sizeof line.text;
        auto put = [&](std::string_view part) {
            std::size_t n = std::min(part.size(), static_cast<std::size_t>(end - out));
            std::memcpy(out, part.data(), n);
            out += n;
        };
        put(std::string_view(pending.method).substr(0, 16));
        put(" ");
        put(pending.path);
        put(" ");
        out = std::to_chars(out, end, status).ptr;
        put(" ");
        std::int64_t tenths = (std::max<std::int64_t>(latency_us, 0) + 50) / 100;
        out = std::to_chars(out, end, tenths / 10).ptr;
        put(".");
        out = std::to_chars(out, end, tenths % 10).ptr;
        put("ms");
        line.size = static_cast<std::size_t>(out - line.text);
        return line;
    }

    void do_write() {
        // Only the front entry may go out, which keeps answers in request order. With 1 open and 2
        // ready nothing is sent; once 1 is ready it is written, and on_write comes back here for
        // 2.
        if (writing_ || queue_.empty() || !queue_.front().ready) return;
        writing_ = true;
        beast::get_lowest_layer(stream_).expires_after(server_.options.read_timeout);
        // The message is passed by reference and has to stay where it is until on_write, which is
        // why the entry is popped there and not here.
        http::async_write(stream_, queue_.front().message,
                          beast::bind_front_handler(&Session::on_write, shared_from_this()));
    }

    void on_write(beast::error_code ec, std::size_t) {
        writing_ = false;
        if (ec) return fail(ec, "write");
        bool close = queue_.front().close;
        queue_.pop_front();
        --server_.unanswered;
        // Answers queued behind a closing one are not sent; the destructor takes them off the
        // count.
        if (close) return do_close();
        // The last answer is out and no read is left that could end the session, so it is closed
        // here.
        if (queue_.empty() && closing_ && !reading_) return do_close();
        do_write();
        do_read();
    }

    void do_close() {
        closing_ = true;
        if (closed_) return;
        closed_ = true;
        // A TLS shutdown reads and writes on the stream itself and can't overlap a running
        // operation, so the socket is closed directly.
        if (reading_ || writing_) {
            // The pending operation ends with an error and its handler sees closing_.
            beast::get_lowest_layer(stream_).close();
            return;
        }
        // The shutdown waits for the peer's reply; two seconds bound that wait.
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(2));
        stream_.async_shutdown([self = shared_from_this()](beast::error_code) {
            beast::get_lowest_layer(self->stream_).close();
        });
    }

    // For errors after which nothing more can be sent: the socket closes without a TLS shutdown
    // and queued answers are dropped. With closed_ set, a later do_close does nothing.
    void fail(beast::error_code ec, const char* what) {
        if (!is_quiet(ec)) log_line(std::string("session ") + what + ": " + ec.message());
        closing_ = true;
        closed_ = true;
        beast::get_lowest_layer(stream_).close();
    }

    HttpServer::Impl& server_;
    beast::ssl_stream<beast::tcp_stream> stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Router::Match match_;  // of the request being read
    net::steady_timer handler_timer_{stream_.get_executor()};
    bool handler_timer_armed_ = false;
    std::optional<http::response<http::empty_body>> continue_;
    std::deque<Pending> queue_;
    std::string remote_address_;
    std::string proxy_header_;  // read so far
    bool proxy_header_read_ = false;
    std::uint64_t next_id_ = 0;
    std::uint64_t served_ = 0;
    bool reading_ = false, writing_ = false, closing_ = false, closed_ = false;
};

}  // namespace

void HttpServer::Impl::do_accept(std::size_t index) {
    // The new socket gets the same io_context as its acceptor, which ties the session to that
    // context's one thread.
    tcp::acceptor& acceptor = *acceptors[index];
    acceptor.async_accept(*contexts[index], [this, index](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || stopping) return;
        if (ec) {
            log_line("accept: " + ec.message());
            // Out of descriptors and the like: retry shortly instead of spinning.
            auto timer = std::make_shared<net::steady_timer>(*contexts[index], std::chrono::milliseconds(100));
            // The callback captures the timer to keep it alive; destroying it would cancel the
            // wait, and the retry would come at once.
            timer->async_wait([this, index, timer](beast::error_code) {
                if (!stopping) do_accept(index);
            });
            return;
        }
        beast::error_code ignored;
        // Sends small answers without waiting to gather more data. A failure here costs only some
        // delay, so it is ignored.
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<Session>(std::move(socket), *this)->run();
        do_accept(index);
    });
}

HttpServer::HttpServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

HttpServer::~HttpServer() {
    stop();
    wait();
}

std::uint16_t HttpServer::port() const { return impl_->port; }
const std::string& HttpServer::host() const { return impl_->options.host; }

wz::Result<std::unique_ptr<HttpServer>> HttpServer::start(const ServerOptions& options, const Router& router,
                                                          Metrics& metrics) {
    auto impl = std::make_unique<Impl>(options, router, metrics);
    auto& tls = impl->tls;
    tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                    ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use |
                    SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
    if (SSL_CTX_set_cipher_list(tls.native_handle(), kModernCiphers) != 1) {
        return wz::failure("TLS: the cipher list was refused");
    }
    beast::error_code ec;
    tls.use_certificate_chain_file(options.certificate_file.string(), ec);
    if (ec) return wz::failure("TLS certificate " + options.certificate_file.string() + ": " + ec.message());
    tls.use_private_key_file(options.private_key_file.string(), ssl::context::pem, ec);
    if (ec) return wz::failure("TLS private key " + options.private_key_file.string() + ": " + ec.message());
    if (SSL_CTX_check_private_key(tls.native_handle()) != 1) {
        return wz::failure("TLS private key " + options.private_key_file.string() + " does not match " +
                           options.certificate_file.string());
    }

    auto address = net::ip::make_address(options.host, ec);
    if (ec) {
        // A host name such as "localhost": take its first address.
        net::io_context resolver_context;
        tcp::resolver resolver(resolver_context);
        auto results = resolver.resolve(options.host, "0", ec);
        if (ec || results.empty()) return wz::failure("listen host " + options.host + ": " + ec.message());
        address = results.begin()->endpoint().address();
    }
    unsigned threads = io_thread_count(options.threads);
    std::uint16_t port = options.port;
    for (unsigned i = 0; i < threads; ++i) {
        impl->contexts.push_back(std::make_unique<net::io_context>(1));
        auto acceptor = std::make_unique<tcp::acceptor>(*impl->contexts.back());
        tcp::endpoint endpoint(address, port);
        acceptor->open(endpoint.protocol(), ec);
        if (!ec) acceptor->set_option(net::socket_base::reuse_address(true), ec);
        if (!ec) acceptor->set_option(reuse_port(true), ec);
        if (!ec) acceptor->bind(endpoint, ec);
        if (!ec) acceptor->listen(net::socket_base::max_listen_connections, ec);
        if (ec) {
            return wz::failure("listen on " + options.host + ":" + std::to_string(port) + ": " + ec.message());
        }
        // Port 0 picks a free port once; the other acceptors join it.
        port = acceptor->local_endpoint().port();
        impl->acceptors.push_back(std::move(acceptor));
    }
    impl->port = port;
    for (unsigned i = 0; i < threads; ++i) {
        impl->guards.push_back(net::make_work_guard(*impl->contexts[i]));
        impl->do_accept(i);
    }
    for (unsigned i = 0; i < threads; ++i) {
        impl->threads.emplace_back([ctx = impl->contexts[i].get()] { ctx->run(); });
    }
    return std::unique_ptr<HttpServer>(new HttpServer(std::move(impl)));
}

// Blocks for up to about five seconds, and a second caller waits for the first. On a session's own
// thread it would hold up the answers it is waiting for.
void HttpServer::stop() {
    Impl& impl = *impl_;
    std::call_once(impl.stop_once, [&impl] {
        impl.stopping = true;
        for (std::size_t i = 0; i < impl.acceptors.size(); ++i) {
            // An acceptor isn't made for use from two threads at once, so each is closed on its
            // own context's thread.
            net::post(*impl.contexts[i], [&impl, i] {
                beast::error_code ignored;
                impl.acceptors[i]->close(ignored);
            });
        }
        // Let answers in flight reach their clients, within a bound.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (impl.unanswered > 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Makes run() return even with operations pending. Sessions that are left stay parked
        // until Impl is destroyed.
        for (auto& context : impl.contexts) context->stop();
    });
}

// Returns once the threads have ended, which takes a stop() from elsewhere. The destructor calls
// it again, and joined makes that a no-op.
void HttpServer::wait() {
    if (impl_->joined) return;
    for (auto& t : impl_->threads) {
        if (t.joinable()) t.join();
    }
    impl_->joined = true;
}

}  // namespace wz::server
