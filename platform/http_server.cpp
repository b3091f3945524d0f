#include "platform/http_server.h"

// Asio's coroutine frames trip a known false positive of g++ 12.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "platform/http_displacement.h"
#include "platform/http_response_writer.h"
#include "platform/http_util.h"

namespace zeb {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using TClock = std::chrono::steady_clock;
using boost::system::error_code;

namespace {

constexpr size_t kReadChunk = 16384;
constexpr size_t kWriteChunk = 65536;
constexpr auto kLogInterval = std::chrono::milliseconds(500);
const std::string kLogCategory = "HTTP";

std::string AddressText(const asio::ip::address& address) {
  if (address.is_v6()) {
    auto v6 = address.to_v6();
    if (v6.is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string();
  }
  return address.to_string();
}

std::string Base64Decode(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  int buffer = 0, bits = 0;
  for (char c : text) {
    if (c == '=') break;
    int v = value(c);
    if (v < 0) return std::string();
    buffer = (buffer << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

std::string CharSetOf(std::string_view contentType) {
  for (size_t i = 0; i + 8 <= contentType.size(); ++i) {
    if (!HttpEqualsNoCase(contentType.substr(i, 8), "charset=")) continue;
    size_t start = i + 8;
    size_t end = contentType.find(';', start);
    std::string value = HttpTrim(contentType.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return std::string();
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && HttpEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

template <class Text>
std::string_view ViewOf(const Text& text) {
  return std::string_view(text.data(), text.size());
}

// Absolute form ("http://host/path") carries the path after the authority.
std::string_view OriginForm(std::string_view target) {
  if (!target.empty() && target.front() != '/') {
    size_t scheme = target.find("://");
    if (scheme != std::string_view::npos) {
      size_t slash = target.find('/', scheme + 3);
      target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
  }
  return target;
}

// The decoded path of an origin-form target (no query, no fragment).
std::string DocumentOf(std::string_view target) {
  std::string_view path = target.substr(0, target.find('?'));
  size_t hash = path.find('#');
  if (hash != std::string_view::npos) path = path.substr(0, hash);
  return HttpPercentDecode(path, false);
}

// A Host value as URIs write an authority: a registered name (letters,
// digits, "-", ".", "_", "~", "%" escapes; the other characters RFC 3986
// allows there never name a real host) or an IPv6 literal in brackets,
// with an optional ":" and port digits. Empty is allowed (no authority).
bool IsHostValue(std::string_view host) {
  auto nameChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
  };
  std::string_view port;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    for (char c : host.substr(1, close - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    const std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    if (!rest.empty()) port = rest.substr(1);
  } else {
    const size_t colon = host.find(':');
    if (!std::all_of(host.begin(), colon == std::string_view::npos ? host.end() : host.begin() + colon, nameChar))
      return false;
    if (colon != std::string_view::npos) port = host.substr(colon + 1);
  }
  return port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The method at the start of a request line, checked as its bytes come: 0
// while it may still be sound, else the status of the refusal (400 for a
// character no method has, 501 for a name longer than any method's).
int MethodProblem(std::string_view line) {
  const size_t checked = std::min(line.size(), kHttpMaxMethodLength + 1);
  for (size_t i = 0; i < checked; ++i) {
    if (line[i] == ' ') return i == 0 ? 400 : 0;
    if (!HttpIsTokenChar(static_cast<unsigned char>(line[i]))) return 400;
  }
  return checked > kHttpMaxMethodLength ? 501 : 0;
}

// Framing that a proxy in front could read differently from us (request
// smuggling): only a lone "chunked" transfer coding without Content-Length,
// and exactly one Host (HTTP/1.1 requires it) of a valid form. Empty when
// the head is sound.
template <class Message>
std::string FramingProblem(const Message& message) {
  size_t hosts = 0, codings = 0;
  bool contentLength = false;
  std::string coding;
  for (const auto& field : message) {
    if (field.name() == http::field::host) {
      ++hosts;
      if (!IsHostValue(ViewOf(field.value()))) return "Invalid Host header";
    } else if (field.name() == http::field::content_length) {
      contentLength = true;
    } else if (field.name() == http::field::transfer_encoding) {
      if (codings++) coding += ',';
      coding += ViewOf(field.value());
    }
  }
  if (hosts > 1) return "More than one Host header";
  if (hosts == 0 && message.version() >= 11) return "Missing Host header";
  if (codings > 0) {
    if (!HttpEqualsNoCase(HttpTrim(coding), "chunked")) return "Unsupported Transfer-Encoding \"" + coding + "\"";
    if (contentLength) return "Transfer-Encoding together with Content-Length";
  }
  return std::string();
}


}  // namespace

// A refusal found while reading a request: status to answer and the log text.
// Outside the anonymous namespace: the coroutine frames of the connection's
// member templates hold one, and those frames have external linkage.
struct TRefusal {
  int Status = 0;
  std::string Reason;
};

class THttpConnection;

// ---------------------------------------------------------------------------

class THttpServer::TImpl {
public:
  explicit TImpl(THttpServer& owner) : Owner(owner) {}

  THttpServer& Owner;
  std::unique_ptr<asio::io_context> AcceptContext;
  std::vector<std::unique_ptr<tcp::acceptor>> Acceptors;
  std::vector<bool> AcceptorSecure;
  std::vector<uint16_t> Ports;
  std::unique_ptr<ssl::context> TlsContext;
  std::thread AcceptThread;
  std::atomic<bool> Running{false};
  std::atomic<bool> Stopping{false};

  std::mutex ConnectionsLock;
  std::list<std::shared_ptr<THttpConnection>> Connections;
  // Open connections by HttpClientAddressKey. A connection points at its
  // address's count (map nodes stay where they are), which its context
  // reads and the displacement compares addresses by.
  std::unordered_map<std::string, std::atomic<size_t>> PerAddress;
  std::atomic<size_t> OpenConnections{0};
  std::atomic<uint64_t> Refused{0};
  std::atomic<uint64_t> Displaced{0};
  // Connections told to close for a newcomer that have not ended yet: they
  // no longer count against MaxConnections. Changed under ConnectionsLock.
  size_t PendingDisplaced = 0;
  std::atomic<uint64_t> NextConnectionId{0};

  std::mutex LogLock;
  TClock::time_point LastRefusalLog{};
  TClock::time_point LastDisplacedLog{};
  TClock::time_point LastListenError{};

  void Log(const std::string& message) {
    if (Owner.OnLog) {
      try {
        Owner.OnLog(kLogCategory, message);
      } catch (...) {
      }
    }
  }

  // At most one line of a kind per interval, so that a flood cannot fill the log.
  void LogThrottled(TClock::time_point& last, const std::string& message) {
    {
      std::lock_guard<std::mutex> guard(LogLock);
      auto now = TClock::now();
      if (now - last < kLogInterval) return;
      last = now;
    }
    Log(message);
  }
  void LogRefusal(const std::string& message) {
    LogThrottled(LastRefusalLog, message + ", " + std::to_string(Refused.load()) + " refused so far)");
  }

  void ReportListenError(std::exception_ptr error) {
    {
      std::lock_guard<std::mutex> guard(LogLock);
      auto now = TClock::now();
      if (now - LastListenError < kLogInterval) return;
      LastListenError = now;
    }
    if (Owner.OnListenException) {
      try {
        Owner.OnListenException(error);
      } catch (...) {
      }
    }
  }

  void CreateTlsContext();
  void Accept(size_t index);
  void OnAccepted(size_t index, std::shared_ptr<THttpConnection> connection, error_code ec);
  void Reap(THttpConnection* connection);
  // Tells a connection waiting for a request head to close for a newcomer
  // from newcomerAddress (HttpChooseDisplaced says which); false when none
  // may. Caller holds ConnectionsLock.
  bool DisplaceFor(const std::atomic<size_t>* newcomerAddress);
  void ForgetAddress(THttpConnection& connection);  // caller holds ConnectionsLock
  void JoinFinished();
  void ScheduleJoins();

  std::list<std::shared_ptr<THttpConnection>> Finished;  // threads ended, not yet joined
  std::unique_ptr<asio::steady_timer> JoinTimer;
  // DisplaceFor's lists, kept between calls (accept thread, under ConnectionsLock).
  std::vector<THttpWaitingConnection> WaitingScratch;
  std::vector<THttpConnection*> WaitingWho;
};

// ---------------------------------------------------------------------------

class THttpConnection {
public:
  THttpConnection(THttpServer::TImpl& server, bool secure)
      : Server(server), Options(server.Owner), Socket(Context), Watchdog(Context), Secure(secure) {}

  THttpServer::TImpl& Server;
  THttpServer& Options;
  asio::io_context Context{1};
  tcp::socket Socket;
  std::unique_ptr<ssl::stream<tcp::socket&>> Tls;
  asio::steady_timer Watchdog;
  std::unique_ptr<THttpContext> UserContext;
  std::thread Thread;
  // Set first thing on the thread: Thread itself is assigned only after the
  // thread has started, so a callback could otherwise not be recognised.
  std::atomic<std::thread::id> RunningOn{};
  bool Secure;
  std::string Peer;  // "ip:port" for log lines; set before the thread starts
  std::string Address;  // HttpClientAddressKey of the client, counted in TImpl::PerAddress
  std::atomic<size_t>* AddressOpen = nullptr;  // its count there (set before the thread starts)
  // Since when (steady clock, ns) the connection waits for a request head
  // (from its opening, or from its last response); 0 while a request is
  // handled. Read by the accept thread to choose whom to displace.
  std::atomic<int64_t> HeadWaitSince{0};
  // A byte of the awaited head has come: the head is arriving, and the
  // connection is no longer idle. Written on its own thread only.
  std::atomic<bool> HeadArriving{false};
  // Told to close to make room; set and read under TImpl::ConnectionsLock
  // (and on the connection's own thread, which only reads it).
  std::atomic<bool> DisplacedMark{false};

  // Connection state; touched only on the connection's own thread.
  enum class TPhase { ReadingHead, Handling, Closing } Phase = TPhase::ReadingHead;
  bool StopRequested = false;
  bool TimedOut = false;
  bool Closed = false;
  bool WatchdogRunning = false;
  TClock::time_point Deadline = TClock::time_point::max();
  boost::beast::flat_buffer Buffer;

  void Main();
  void RequestStop() {
    asio::post(Context, [this] {
      StopRequested = true;
      // Only a connection waiting for (the rest of) a request head is closed
      // at once; requests being handled finish.
      if (Phase == TPhase::ReadingHead) CloseSocket();
    });
  }
  void ForceClose() { CloseSocket(); }
  // A displaced connection closes only while it still waits for a head. One
  // chosen as idle must still be idle: a head that has begun to come since
  // (read already, or waiting in the socket) is answered, and the connection
  // ends after its response.
  void CloseIfWaitingForHead(bool chosenIdle) {
    if (Phase != TPhase::ReadingHead) return;
    error_code ignored;
    if (chosenIdle && (HeadArriving || Buffer.size() > 0 || Socket.available(ignored) > 0)) return;
    CloseSocket();
  }
  static int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(TClock::now().time_since_epoch()).count();
  }

private:
  void SetDeadline(TClock::duration fromNow) { SetDeadlineAt(TClock::now() + fromNow); }
  void SetDeadlineAt(TClock::time_point at) {
    Deadline = at;
    if (Closed) return;
    if (!WatchdogRunning) {
      WatchdogRunning = true;
      ArmWatchdog();
    } else if (at < Watchdog.expiry()) {
      Watchdog.expires_at(at);  // the pending wait ends aborted and re-arms
    }
  }
  void ClearDeadline() { Deadline = TClock::time_point::max(); }
  // With no deadline (a request being handled) the watchdog still wakes after
  // the shortest time-out: every later deadline then lies beyond its expiry,
  // so setting one needs no timer operation.
  void ArmWatchdog() {
    if (Deadline == TClock::time_point::max()) {
      auto shortest = std::max(std::min({Options.HeadTimeout, Options.IdleTimeout, Options.IoTimeout}),
                               std::chrono::milliseconds(10));
      Watchdog.expires_at(TClock::now() + shortest);
    } else {
      Watchdog.expires_at(Deadline);
    }
    Watchdog.async_wait([this](error_code) { OnWatchdog(); });
  }
  void OnWatchdog() {
    if (Closed) {
      WatchdogRunning = false;
      return;
    }
    if (TClock::now() >= Deadline) {
      TimedOut = true;
      WatchdogRunning = false;
      CloseSocket();
      return;
    }
    ArmWatchdog();
  }
  void CloseSocket() {
    if (Closed) return;
    Closed = true;
    error_code ignored;
    Socket.shutdown(tcp::socket::shutdown_both, ignored);
    Socket.close(ignored);
    Watchdog.cancel();
  }

  void ReportException(std::exception_ptr error) {
    if (!Options.OnException || !UserContext) return;
    try {
      Options.OnException(*UserContext, error);
    } catch (...) {
    }
  }

  template <class Stream> asio::awaitable<void> Run(Stream& stream);
  template <class Stream> asio::awaitable<bool> ReadHead(Stream& stream, size_t& headLength, TRefusal& refusal, bool first);
  template <class Stream> asio::awaitable<bool> WriteAll(Stream& stream, const std::string& head, THttpResponseInfo& response, THttpResponseWire& wire);
  template <class Stream> asio::awaitable<void> WritePair(Stream& stream, asio::const_buffer first, asio::const_buffer second, error_code& ec);
  template <class Stream> asio::awaitable<void> Refuse(Stream& stream, const TRefusal& refusal);
  template <class Stream> asio::awaitable<void> LingeringClose(Stream& stream);
  asio::awaitable<void> Start();
  bool FillRequest(http::request_parser<http::string_body>& parser, std::string&& rawHead, THttpRequestInfo& request);
  void Dispatch(THttpRequestInfo& request, THttpResponseInfo& response);
  void ParseAuthentication(THttpRequestInfo& request);
};

// Reads until a complete request head is in the buffer. Returns false when the
// connection is to be dropped (closed, timed out, or refused: refusal.Status set).
template <class Stream>
asio::awaitable<bool> THttpConnection::ReadHead(Stream& stream, size_t& headLength, TRefusal& refusal, bool first) {
  Phase = TPhase::ReadingHead;
  HeadArriving = false;
  if (!first) HeadWaitSince = NowNs();  // the first head's wait began when the connection opened
  if (StopRequested || Server.Stopping || DisplacedMark) co_return false;
  const size_t lineCap = Options.MaxRequestLineLength;
  const size_t blockCap = Options.MaxHeaderBytes;
  bool started = false;
  bool headDeadlineSet = false;
  TClock::time_point headStart;
  size_t scanned = 0;
  for (;;) {
    // Leading blank lines before a request line are ignored.
    while (Buffer.size() > 0) {
      const char* data = static_cast<const char*>(Buffer.data().data());
      if (data[0] == '\r' || data[0] == '\n') {
        Buffer.consume(1);
        scanned = 0;
      } else {
        break;
      }
    }
    if (Buffer.size() > 0) {
      if (!started) {
        started = true;
        HeadArriving = true;
        headStart = TClock::now();
      }
      std::string_view data(static_cast<const char*>(Buffer.data().data()), Buffer.size());
      // A method nobody implements is refused before the rest of its line is read.
      if (const int problem = MethodProblem(data)) {
        refusal = {problem, problem == 501 ? "Request method name too long" : "Malformed request method"};
        co_return false;
      }
      size_t lineEnd = data.find('\n');
      if (lineEnd == std::string_view::npos ? data.size() > lineCap + 1 : lineEnd > lineCap + 1 ||
          (lineEnd == lineCap + 1 && data[lineCap] != '\r')) {
        refusal = {414, "Request line too long"};
        co_return false;
      }
      if (lineEnd != std::string_view::npos) {
        size_t from = scanned > 3 ? scanned - 3 : lineEnd;
        if (from < lineEnd) from = lineEnd;
        size_t end = std::string_view::npos;
        for (size_t i = from; i < data.size(); ++i) {
          if (data[i] != '\n') continue;
          if (i + 1 < data.size() && data[i + 1] == '\n') { end = i + 2; break; }
          if (i + 2 < data.size() && data[i + 1] == '\r' && data[i + 2] == '\n') { end = i + 3; break; }
        }
        size_t blockLength = (end == std::string_view::npos ? data.size() : end) - (lineEnd + 1);
        if (blockLength > blockCap + 2) {
          refusal = {431, "Request header fields too large"};
          co_return false;
        }
        if (end != std::string_view::npos) {
          headLength = end;
          co_return true;
        }
        scanned = data.size();
      }
    }
    // The head's time runs from its first byte; the timer is only touched
    // when the head did not come in one piece (the usual case needs no change).
    if (!started)
      SetDeadline(first ? Options.HeadTimeout : Options.IdleTimeout);
    else if (!headDeadlineSet) {
      headDeadlineSet = true;
      SetDeadlineAt(headStart + Options.HeadTimeout);
    }
    error_code ec;
    size_t got = co_await stream.async_read_some(Buffer.prepare(kReadChunk), asio::redirect_error(asio::use_awaitable, ec));
    Buffer.commit(got);
    if (ec) {
      // A connection that never sent a byte is closed quietly: browsers open
      // spare connections ahead of use, and a line for each would flood the log.
      if (TimedOut && started) Server.Log("Request head time-out from " + Peer);
      co_return false;
    }
  }
}

template <class Stream>
asio::awaitable<void> THttpConnection::LingeringClose(Stream& stream) {
  // Half-close and read what the client still sends for a moment, so that the
  // answer is not destroyed by a reset caused by unread data.
  error_code ec;
  if constexpr (std::is_same_v<Stream, tcp::socket>) {
    Socket.shutdown(tcp::socket::shutdown_send, ec);
  } else {
    SetDeadline(std::chrono::milliseconds(1000));
    co_await stream.async_shutdown(asio::redirect_error(asio::use_awaitable, ec));
    co_return;
  }
  SetDeadline(std::chrono::milliseconds(1000));
  size_t drained = 0;
  char sink[16384];
  while (!Closed && drained < 4 * 1024 * 1024) {
    size_t got = co_await stream.async_read_some(asio::buffer(sink), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) break;
    drained += got;
  }
}

template <class Stream>
asio::awaitable<void> THttpConnection::Refuse(Stream& stream, const TRefusal& refusal) {
  Server.Log(refusal.Reason + " (" + std::to_string(refusal.Status) + ") from " + Peer);
  Phase = TPhase::Closing;
  THttpResponseInfo response;
  response.ResponseNo = refusal.Status;
  response.CloseConnection = true;
  THttpResponseWireOptions options;
  options.KeepAlive = false;
  options.DefaultServerSoftware = &Options.ServerSoftware;
  THttpResponseWire wire = HttpBuildResponseWire(response, options);
  if (co_await WriteAll(stream, wire.Head, response, wire)) co_await LingeringClose(stream);
}

template <class Stream>
asio::awaitable<void> THttpConnection::WritePair(Stream& stream, asio::const_buffer first, asio::const_buffer second,
                                                 error_code& ec) {
  if constexpr (std::is_same_v<Stream, tcp::socket>) {
    // Most answers fit into the socket's buffer at once: writing them
    // directly spares a round through the event loop on the hot path.
    for (;;) {
      std::array<asio::const_buffer, 2> buffers{first, second};
      size_t written = Socket.write_some(buffers, ec);
      if (ec) break;
      if (written >= first.size()) {
        second += written - first.size();
        first = asio::const_buffer();
      } else {
        first += written;
      }
      if (first.size() == 0 && second.size() == 0) co_return;
    }
    if (ec != asio::error::would_block && ec != asio::error::try_again) co_return;
    ec = error_code();
  }
  std::array<asio::const_buffer, 2> rest{first, second};
  co_await asio::async_write(stream, rest, asio::redirect_error(asio::use_awaitable, ec));
}

template <class Stream>
asio::awaitable<bool> THttpConnection::WriteAll(Stream& stream, const std::string& head, THttpResponseInfo& response, THttpResponseWire& wire) {
  error_code ec;
  SetDeadline(Options.IoTimeout);
  if (!wire.BodyFromStream) {
    asio::const_buffer headBuffer = asio::buffer(head);
    asio::const_buffer bodyBuffer = asio::buffer(wire.Body);
    co_await WritePair(stream, headBuffer, bodyBuffer, ec);
  } else {
    std::unique_ptr<char[]> chunk(new char[kWriteChunk]);
    int64_t left = wire.BodyLength;
    bool headSent = false;
    while (!ec && (left > 0 || !headSent)) {
      size_t want = static_cast<size_t>(std::min<int64_t>(left, kWriteChunk));
      size_t got = 0;
      while (got < want) {
        size_t n = response.ContentStream->Read(chunk.get() + got, want - got);
        if (n == 0) throw EStreamError("Content stream ended before its size");
        got += n;
      }
      left -= static_cast<int64_t>(got);
      asio::const_buffer headBuffer = headSent ? asio::const_buffer() : asio::buffer(head);
      asio::const_buffer bodyBuffer = asio::buffer(chunk.get(), got);
      headSent = true;
      co_await WritePair(stream, headBuffer, bodyBuffer, ec);
      if (!ec) SetDeadline(Options.IoTimeout);
    }
  }
  if (ec) {
    if (TimedOut) Server.Log("Response write time-out to " + Peer);
    co_return false;
  }
  co_return true;
}

bool THttpConnection::FillRequest(http::request_parser<http::string_body>& parser, std::string&& rawHead, THttpRequestInfo& request) {
  auto& message = parser.get();
  request.Command = std::string(message.method_string());
  request.URI = std::string(message.target());
  request.Version = message.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
  request.RawHeaderText = std::move(rawHead);
  request.RemoteIP = UserContext->FRemoteIP;
  request.RemotePort = UserContext->FRemotePort;
  request.LocalPort = UserContext->FLocalPort;
  request.Secure = Secure;
  request.KeepAliveRequested = message.keep_alive();

  request.RawHeaders.reserve(16);
  for (const auto& field : message) {
    std::string_view name(field.name_string().data(), field.name_string().size());
    std::string_view value(field.value().data(), field.value().size());
    request.RawHeaders.emplace_back(std::string(name), std::string(value));
    switch (field.name()) {
      case http::field::host: request.Host = std::string(value); break;
      case http::field::referer: request.Referer = std::string(value); break;
      case http::field::user_agent: request.UserAgent = std::string(value); break;
      case http::field::content_type: request.ContentType = std::string(value); break;
      case http::field::accept_encoding: request.AcceptEncoding = std::string(value); break;
      case http::field::cookie: HttpParseCookies(value, request.Cookies); break;
      case http::field::authorization:
        if (StartsWithNoCase(value, "Basic ")) {
          std::string decoded = Base64Decode(HttpTrim(value.substr(6)));
          size_t colon = decoded.find(':');
          if (colon != std::string::npos) {
            request.AuthUsername = decoded.substr(0, colon);
            request.AuthPassword = decoded.substr(colon + 1);
          }
        }
        break;
      default: break;
    }
  }
  request.CharSet = CharSetOf(request.ContentType);

  std::string_view target = OriginForm(request.URI);
  size_t question = target.find('?');
  request.Document = DocumentOf(target);
  if (question != std::string_view::npos) {
    std::string_view query = target.substr(question + 1);
    size_t fragment = query.find('#');
    request.QueryParams = std::string(query.substr(0, fragment));
  }

  request.PostBody = std::move(message.body());
  if (HttpEqualsNoCase(request.Command, "POST") &&
      StartsWithNoCase(request.ContentType, "application/x-www-form-urlencoded") && !request.PostBody.empty()) {
    if (!request.QueryParams.empty()) request.QueryParams += '&';
    request.QueryParams += request.PostBody;
  }
  // A body of "&&&&..." would otherwise become millions of pairs.
  size_t parts = static_cast<size_t>(std::count(request.QueryParams.begin(), request.QueryParams.end(), '&')) + 1;
  if (parts > Options.MaxParamCount) return false;
  HttpParseParams(request.QueryParams, request.Params);
  return true;
}

// Basic credentials are read while parsing; other schemes go to the application.
void THttpConnection::ParseAuthentication(THttpRequestInfo& request) {
  if (!request.HasHeader("Authorization")) return;
  const std::string value = HttpTrim(request.Header("Authorization"));
  const size_t blank = value.find_first_of(" \t");
  const std::string scheme = value.substr(0, blank);
  if (scheme.empty() || HttpEqualsNoCase(scheme, "Basic")) return;
  const std::string data = blank == std::string::npos ? std::string() : HttpTrim(value.substr(blank + 1));
  std::string userName, password;
  bool handled = false;
  Options.OnParseAuthentication(*UserContext, scheme, data, userName, password, handled);
  if (handled) {
    request.AuthUsername = std::move(userName);
    request.AuthPassword = std::move(password);
  }
}

void THttpConnection::Dispatch(THttpRequestInfo& request, THttpResponseInfo& response) {
  const std::string& method = request.Command;
  bool getLike = method == "GET" || method == "POST" || method == "HEAD";
  const auto& handler = getLike ? Options.OnCommandGet : Options.OnCommandOther;
  if (Options.OnParseAuthentication) ParseAuthentication(request);
  if (handler) handler(*UserContext, request, response);
}

template <class Stream>
asio::awaitable<void> THttpConnection::Run(Stream& stream) {
  bool first = true;
  for (;;) {
    size_t headLength = 0;
    TRefusal refusal;
    if (!co_await ReadHead(stream, headLength, refusal, first)) {
      if (refusal.Status) co_await Refuse(stream, refusal);
      co_return;
    }
    first = false;
    Phase = TPhase::Handling;
    HeadWaitSince = 0;
    HeadArriving = false;

    http::request_parser<http::string_body> parser;
    parser.eager(false);
    parser.header_limit(static_cast<std::uint32_t>(headLength + 16));
    parser.body_limit(Options.MaxBodyBytes);
    error_code ec;
    parser.put(asio::buffer(Buffer.data().data(), headLength), ec);
    if (!ec && !parser.is_header_done()) ec = http::error::partial_message;
    std::string rawHead;
    if (!ec) rawHead.assign(static_cast<const char*>(Buffer.data().data()), headLength);
    Buffer.consume(headLength);
    if (ec == http::error::body_limit) {
      refusal = TRefusal{413, "Request body too large"};
      co_await Refuse(stream, refusal);
      co_return;
    }
    if (ec) {
      refusal = TRefusal{400, "Malformed request (" + ec.message() + ")"};
      co_await Refuse(stream, refusal);
      co_return;
    }
    const auto& target = parser.get().target();
    if (target.empty() || (target.front() != '/' && target != "*" && target.find("://") == boost::string_view::npos)) {
      refusal = TRefusal{400, "Malformed request target"};
      co_await Refuse(stream, refusal);
      co_return;
    }

    std::string framing = FramingProblem(parser.get());
    if (!framing.empty()) {
      refusal = TRefusal{400, framing};
      co_await Refuse(stream, refusal);
      co_return;
    }
    if (Options.OnBodyLimit && !parser.is_done()) {
      const auto& message = parser.get();
      const size_t limit =
          std::min(Options.MaxBodyBytes, Options.OnBodyLimit(ViewOf(message.method_string()),
                                                             DocumentOf(OriginForm(ViewOf(target))),
                                                             ViewOf(message[http::field::content_type])));
      // The parser checks a Content-Length against its limit only while
      // reading the head; chunked bodies are checked as they come.
      auto length = parser.content_length();
      if (length && *length > limit) {
        refusal = TRefusal{413, "Request body too large"};
        co_await Refuse(stream, refusal);
        co_return;
      }
      parser.body_limit(limit);
    }

    // Body.
    if (!parser.is_done()) {
      auto expect = parser.get()[http::field::expect];
      if (HttpEqualsNoCase(std::string_view(expect.data(), expect.size()), "100-continue")) {
        static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        SetDeadline(Options.IoTimeout);
        co_await asio::async_write(stream, asio::buffer(kContinue), asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
      }
      // The whole body has a deadline (a minimum rate), and each read must
      // also progress within IoTimeout.
      const auto bodyStart = TClock::now();
      const auto length = parser.content_length();
      const uint64_t rate = std::max<size_t>(Options.MinBodyRate, 1);
      while (!parser.is_done()) {
        const uint64_t basis = length ? *length : parser.get().body().size();
        const auto total = bodyStart + Options.BodyTimeout + std::chrono::milliseconds(basis * 1000 / rate);
        SetDeadlineAt(std::min(total, TClock::now() + Options.IoTimeout));
        co_await http::async_read_some(stream, Buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
        if (ec == http::error::body_limit) {
          refusal = TRefusal{413, "Request body too large"};
          co_await Refuse(stream, refusal);
          co_return;
        }
        if (ec == http::error::end_of_stream || ec == asio::error::eof || TimedOut || Closed) {
          if (TimedOut) Server.Log("Request body time-out from " + Peer);
          co_return;
        }
        if (ec) {
          refusal = TRefusal{400, "Malformed request body (" + ec.message() + ")"};
          co_await Refuse(stream, refusal);
          co_return;
        }
      }
    }
    ClearDeadline();

    THttpRequestInfo request;
    if (!FillRequest(parser, std::move(rawHead), request)) {
      refusal = TRefusal{413, "Too many request parameters"};
      co_await Refuse(stream, refusal);
      co_return;
    }
    if (request.Document.find('\0') != std::string::npos) {
      refusal = TRefusal{400, "NUL character in request path"};
      co_await Refuse(stream, refusal);
      co_return;
    }
    ++UserContext->FRequestCount;

    THttpResponseInfo response;
    bool failed = false;
    try {
      Dispatch(request, response);
    } catch (...) {
      failed = true;
      ReportException(std::current_exception());
    }
    if (failed) {
      // Whatever the handler had put into the response is dropped.
      response = THttpResponseInfo();
      response.ResponseNo = 500;
      response.CloseConnection = true;
    }

    const bool http10 = parser.get().version() == 10;
    bool keepAlive = Options.KeepAlive && request.KeepAliveRequested && !response.CloseConnection && !StopRequested &&
                     !Server.Stopping && !DisplacedMark;
    THttpResponseWireOptions wireOptions;
    wireOptions.HeadRequest = request.Command == "HEAD";
    wireOptions.KeepAlive = keepAlive;
    wireOptions.Http10Client = http10;
    wireOptions.DefaultServerSoftware = &Options.ServerSoftware;
    THttpResponseWire wire;
    try {
      wire = HttpBuildResponseWire(response, wireOptions);
      if (!co_await WriteAll(stream, wire.Head, response, wire)) co_return;
    } catch (...) {
      // A content stream that fails half-way leaves the client with a short
      // body; the connection must end so that it notices.
      ReportException(std::current_exception());
      co_return;
    }
    if (!keepAlive) {
      Phase = TPhase::Closing;
      co_await LingeringClose(stream);
      co_return;
    }
    // A large request must not keep its memory while the connection idles.
    if (Buffer.capacity() > 4 * kReadChunk) Buffer.shrink_to_fit();
  }
}

asio::awaitable<void> THttpConnection::Start() {
  try {
    if (Secure) {
      SetDeadline(Options.HeadTimeout);
      error_code ec;
      co_await Tls->async_handshake(ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, ec));
      if (ec) {
        if (TimedOut)
          Server.Log("TLS handshake time-out from " + Peer);
        else if (ec != asio::error::eof && !Closed)
          ReportException(std::make_exception_ptr(boost::system::system_error(ec, "TLS handshake with " + Peer)));
        co_return;
      }
      co_await Run(*Tls);
    } else {
      co_await Run(Socket);
    }
  } catch (...) {
    ReportException(std::current_exception());
  }
  // Ends the watchdog's wait too, so that the connection's io_context runs dry.
  CloseSocket();
}

void THttpConnection::Main() {
  RunningOn = std::this_thread::get_id();
  try {
    UserContext = Options.OnCreateContext ? Options.OnCreateContext() : nullptr;
    if (!UserContext) UserContext = std::make_unique<THttpContext>();
    error_code ec;
    auto remote = Socket.remote_endpoint(ec);
    auto local = Socket.local_endpoint(ec);
    UserContext->FRemoteIP = AddressText(remote.address());
    UserContext->FRemotePort = remote.port();
    UserContext->FLocalPort = local.port();
    UserContext->FSecure = Secure;
    UserContext->FConnectionId = ++Server.NextConnectionId;
    UserContext->FSocketHandle = Socket.native_handle();
    UserContext->FAddressConnections = AddressOpen;
    Socket.set_option(tcp::no_delay(true), ec);
    // Direct writes (WritePair) must never block the thread.
    if (!Secure) Socket.non_blocking(true, ec);
    if (Secure) Tls = std::make_unique<ssl::stream<tcp::socket&>>(Socket, *Server.TlsContext);

    bool connected = false;
    try {
      if (Options.OnConnect) Options.OnConnect(*UserContext);
      connected = true;
      asio::co_spawn(Context, Start(), asio::detached);
      Context.run();
    } catch (...) {
      ReportException(std::current_exception());
    }
    CloseSocket();
    if (connected && Options.OnDisconnect) {
      try {
        Options.OnDisconnect(*UserContext);
      } catch (...) {
        ReportException(std::current_exception());
      }
    }
  } catch (...) {
    // The application's context factory failed: no context to report to.
    Server.ReportListenError(std::current_exception());
    CloseSocket();
  }
  Tls.reset();
  UserContext.reset();
  // The connection waits to be joined for a while: its read buffer (as large
  // as the largest request it read) goes now.
  Buffer.clear();
  Buffer.shrink_to_fit();
  Server.Reap(this);
}

// ---------------------------------------------------------------------------

// Client certificates as the options ask; what OpenSSL cannot do throws.
static void ApplyClientVerification(const TTlsOptions& options, SSL_CTX* context) {
  if ((options.FailIfNoPeerCert || options.VerifyClientOnce) && !options.VerifyPeer)
    throw std::runtime_error("TLS client verification flags need peer verification");
  if (!options.VerifyPeer) return;
  if (options.RootCertFile.empty())
    throw std::runtime_error("TLS client certificates cannot be verified without a root certificate file");
  int mode = SSL_VERIFY_PEER;
  if (options.FailIfNoPeerCert) mode |= SSL_VERIFY_FAIL_IF_NO_PEER_CERT;
  if (options.VerifyClientOnce) mode |= SSL_VERIFY_CLIENT_ONCE;
  SSL_CTX_set_verify(context, mode, nullptr);
  if (options.VerifyDepth >= 0) SSL_CTX_set_verify_depth(context, options.VerifyDepth);
  // Clients choose their certificate by the authorities the server names.
  STACK_OF(X509_NAME)* names = SSL_load_client_CA_file(options.RootCertFile.c_str());
  if (!names) throw std::runtime_error("Cannot read TLS root certificate file \"" + options.RootCertFile + "\"");
  SSL_CTX_set_client_CA_list(context, names);
}

void THttpServer::TImpl::CreateTlsContext() {
  const TTlsOptions& options = Owner.Tls;
  auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                       ssl::context::single_dh_use);
  int minVersion = options.MinVersion == TTlsMinVersion::Tls1_3 ? TLS1_3_VERSION : TLS1_2_VERSION;
  SSL_CTX_set_min_proto_version(context->native_handle(), minVersion);
  SSL_CTX_set_options(context->native_handle(), SSL_OP_NO_RENEGOTIATION);
  if (options.PassPhrase) {
    auto passPhrase = options.PassPhrase;
    context->set_password_callback([passPhrase](size_t, ssl::context::password_purpose) { return passPhrase(); });
  }
  auto load = [](const char* what, const std::string& file, auto&& action) {
    error_code ec;
    action(ec);
    if (ec) throw std::runtime_error(std::string("Cannot load TLS ") + what + " \"" + file + "\": " + ec.message());
  };
  load("certificate file", options.CertFile, [&](error_code& ec) { context->use_certificate_chain_file(options.CertFile, ec); });
  load("key file", options.KeyFile, [&](error_code& ec) { context->use_private_key_file(options.KeyFile, ssl::context::pem, ec); });
  if (!options.RootCertFile.empty())
    load("root certificate file", options.RootCertFile, [&](error_code& ec) { context->load_verify_file(options.RootCertFile, ec); });
  ApplyClientVerification(options, context->native_handle());
  TlsContext = std::move(context);
}

void THttpServer::TImpl::Accept(size_t index) {
  if (Stopping) return;
  auto connection = std::make_shared<THttpConnection>(*this, AcceptorSecure[index]);
  auto& context = connection->Context;
  Acceptors[index]->async_accept(context, [this, index, connection](error_code ec, tcp::socket socket) {
    if (!ec) connection->Socket = std::move(socket);
    OnAccepted(index, connection, ec);
  });
}

void THttpServer::TImpl::OnAccepted(size_t index, std::shared_ptr<THttpConnection> connection, error_code ec) {
  if (Stopping || ec == asio::error::operation_aborted) return;
  if (ec) {
    ReportListenError(std::make_exception_ptr(boost::system::system_error(ec, "Accepting a connection")));
    // Out of descriptors and the like: breathe before trying again.
    auto timer = std::make_shared<asio::steady_timer>(*AcceptContext, std::chrono::milliseconds(50));
    timer->async_wait([this, index, timer](error_code) { Accept(index); });
    return;
  }
  error_code ignored;
  auto remote = connection->Socket.remote_endpoint(ignored);
  const std::string address = AddressText(remote.address());
  connection->Address = HttpClientAddressKey(address);
  connection->Peer = address + ":" + std::to_string(remote.port());
  const bool limited = Owner.MaxConnectionsPerIP > 0 &&
                       std::find(Owner.UnlimitedAddresses.begin(), Owner.UnlimitedAddresses.end(), address) ==
                           Owner.UnlimitedAddresses.end();
  auto refuse = [&](const std::string& what) {
    ++Refused;
    connection->Socket.close(ignored);
    LogRefusal("Connection refused: " + what + " (" + address + ":" +
               std::to_string(remote.port()));
    Accept(index);
  };
  JoinFinished();
  {
    // Only this thread accepts, so the counts cannot grow between check and add.
    std::lock_guard<std::mutex> guard(ConnectionsLock);
    std::atomic<size_t>& ofAddress = PerAddress[connection->Address];
    if (limited && ofAddress >= static_cast<size_t>(Owner.MaxConnectionsPerIP)) {
      if (ofAddress == 0) PerAddress.erase(connection->Address);
      return refuse("maximum of " + std::to_string(Owner.MaxConnectionsPerIP) + " connections per address reached");
    }
    const bool full = Owner.MaxConnections > 0 &&
                      OpenConnections.load() - PendingDisplaced >= static_cast<size_t>(Owner.MaxConnections);
    if (full && !DisplaceFor(&ofAddress)) {
      if (ofAddress == 0) PerAddress.erase(connection->Address);
      return refuse("maximum of " + std::to_string(Owner.MaxConnections) + " connections reached");
    }
    ++ofAddress;
    connection->AddressOpen = &ofAddress;
    ++OpenConnections;
    connection->HeadWaitSince = THttpConnection::NowNs();
    Connections.push_back(connection);
  }
  THttpConnection* raw = connection.get();
  try {
    raw->Thread = std::thread([raw] { raw->Main(); });
  } catch (...) {
    {
      std::lock_guard<std::mutex> guard(ConnectionsLock);
      --OpenConnections;
      ForgetAddress(*connection);
      Connections.remove(connection);
    }
    ReportListenError(std::current_exception());
  }
  Accept(index);
}

// Called by a connection thread as its very last step: parks the connection
// until the accept thread (or Stop) joins its thread.
void THttpServer::TImpl::Reap(THttpConnection* self) {
  std::lock_guard<std::mutex> guard(ConnectionsLock);
  --OpenConnections;
  if (self->DisplacedMark) --PendingDisplaced;
  ForgetAddress(*self);
  for (auto it = Connections.begin(); it != Connections.end(); ++it) {
    if (it->get() != self) continue;
    Finished.splice(Finished.end(), Connections, it);
    break;
  }
}

void THttpServer::TImpl::ForgetAddress(THttpConnection& connection) {
  if (connection.AddressOpen && --*connection.AddressOpen == 0) PerAddress.erase(connection.Address);
  connection.AddressOpen = nullptr;
}

bool THttpServer::TImpl::DisplaceFor(const std::atomic<size_t>* newcomerAddress) {
  WaitingScratch.clear();
  WaitingWho.clear();
  for (const auto& connection : Connections) {
    const int64_t since = connection->HeadWaitSince.load();
    if (since == 0 || connection->DisplacedMark) continue;
    WaitingScratch.push_back(THttpWaitingConnection{connection->AddressOpen, since, connection->HeadArriving.load()});
    WaitingWho.push_back(connection.get());
  }
  const std::ptrdiff_t chosen = HttpChooseDisplaced(WaitingScratch, newcomerAddress);
  if (chosen < 0) return false;
  THttpConnection* victim = WaitingWho[static_cast<size_t>(chosen)];
  const THttpWaitingConnection& waiting = WaitingScratch[static_cast<size_t>(chosen)];
  victim->DisplacedMark = true;
  ++PendingDisplaced;
  ++Displaced;
  const int64_t waitedMs = (THttpConnection::NowNs() - waiting.WaitingSince) / 1000000;
  // Closed on its own thread, and only while it still waits idle (see
  // CloseIfWaitingForHead). The handler runs on the victim's own thread while
  // it exists, or is dropped unrun with its io_context.
  asio::post(victim->Context, [victim, idle = !waiting.HeadArriving] { victim->CloseIfWaitingForHead(idle); });
  LogThrottled(LastDisplacedLog, "Connection table full: closed the connection from " + victim->Peer + " that waited " +
                                     std::to_string(waitedMs) + " ms for " +
                                     (waiting.HeadArriving ? "the rest of its request head" : "a request head") +
                                     " (its address held " + std::to_string(victim->AddressOpen->load()) +
                                     " connections; " + std::to_string(Displaced.load()) + " closed so far)");
  return true;
}

void THttpServer::TImpl::JoinFinished() {
  std::list<std::shared_ptr<THttpConnection>> finished;
  {
    std::lock_guard<std::mutex> guard(ConnectionsLock);
    finished.swap(Finished);
  }
  for (auto& connection : finished)
    if (connection->Thread.joinable()) connection->Thread.join();
}

void THttpServer::TImpl::ScheduleJoins() {
  JoinTimer->expires_after(std::chrono::seconds(1));
  JoinTimer->async_wait([this](error_code ec) {
    if (ec || Stopping) return;
    JoinFinished();
    ScheduleJoins();
  });
}

// ---------------------------------------------------------------------------

THttpServer::THttpServer() : FImpl(std::make_unique<TImpl>(*this)) {}

THttpServer::~THttpServer() {
  try {
    Stop();
  } catch (...) {
  }
}

bool THttpServer::Active() const { return FImpl->Running; }

std::vector<uint16_t> THttpServer::BoundPorts() const { return FImpl->Ports; }

size_t THttpServer::ConnectionCount() const { return FImpl->OpenConnections; }

uint64_t THttpServer::RefusedConnections() const { return FImpl->Refused; }

uint64_t THttpServer::DisplacedConnections() const { return FImpl->Displaced; }

int THttpServer::SystemListenBacklog() {
  int backlog = 0;
  if (std::FILE* file = std::fopen("/proc/sys/net/core/somaxconn", "r")) {
    if (std::fscanf(file, "%d", &backlog) != 1) backlog = 0;
    std::fclose(file);
  }
  return backlog > 0 ? backlog : SOMAXCONN;
}

void THttpServer::Start() {
  TImpl& impl = *FImpl;
  if (impl.Running) return;
  impl.Stopping = false;
  impl.Refused = 0;
  impl.Displaced = 0;
  impl.PendingDisplaced = 0;
  impl.AcceptContext = std::make_unique<asio::io_context>(1);
  impl.Acceptors.clear();
  impl.AcceptorSecure.clear();
  impl.Ports.clear();
  impl.TlsContext.reset();

  std::vector<THttpBinding> bindings = Bindings;
  if (bindings.empty()) bindings.push_back(THttpBinding{std::string(), DefaultPort, false, false});
  try {
    for (const auto& binding : bindings)
      if (binding.Secure) {
        impl.CreateTlsContext();
        break;
      }
    for (const auto& binding : bindings) {
      std::string addressText = binding.Address.empty() ? (binding.IPv6 ? "::" : "0.0.0.0") : binding.Address;
      std::string where = addressText + ":" + std::to_string(binding.Port);
      error_code ec;
      auto address = asio::ip::make_address(addressText, ec);
      if (ec) throw std::runtime_error("Cannot bind HTTP listener to " + where + ": invalid address");
      tcp::endpoint endpoint(address, binding.Port);
      auto acceptor = std::make_unique<tcp::acceptor>(*impl.AcceptContext);
      acceptor->open(endpoint.protocol(), ec);
      if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
      // An IPv6 listener takes IPv6 only, so that IPv4 can be bound on the same port.
      if (!ec && address.is_v6()) acceptor->set_option(asio::ip::v6_only(true), ec);
      if (!ec) acceptor->bind(endpoint, ec);
      if (!ec) acceptor->listen(ListenQueue > 0 ? ListenQueue : SystemListenBacklog(), ec);
      if (ec) throw std::runtime_error("Cannot bind HTTP listener to " + where + ": " + ec.message());
      impl.Ports.push_back(acceptor->local_endpoint().port());
      impl.Acceptors.push_back(std::move(acceptor));
      impl.AcceptorSecure.push_back(binding.Secure);
    }
  } catch (...) {
    impl.Acceptors.clear();
    impl.AcceptorSecure.clear();
    impl.Ports.clear();
    impl.AcceptContext.reset();
    throw;
  }
  for (size_t i = 0; i < impl.Acceptors.size(); ++i) impl.Accept(i);
  impl.JoinTimer = std::make_unique<asio::steady_timer>(*impl.AcceptContext);
  impl.ScheduleJoins();
  impl.Running = true;
  impl.AcceptThread = std::thread([&impl] {
    for (;;) {
      try {
        impl.AcceptContext->run();
        return;
      } catch (...) {
        impl.ReportListenError(std::current_exception());
      }
    }
  });
}

void THttpServer::Stop(std::chrono::milliseconds Grace) {
  TImpl& impl = *FImpl;
  if (!impl.Running) return;
  {
    std::lock_guard<std::mutex> guard(impl.ConnectionsLock);
    // A connection thread would wait for itself.
    for (const auto& connection : impl.Connections)
      if (connection->RunningOn.load() == std::this_thread::get_id())
        throw std::logic_error("THttpServer::Stop must not be called on a connection thread");
    impl.Stopping = true;
  }
  asio::post(*impl.AcceptContext, [&impl] {
    error_code ignored;
    for (auto& acceptor : impl.Acceptors) acceptor->close(ignored);
  });
  // The accept thread finishes what is queued (joining finished connections)
  // and then has no more work once the acceptors are closed.
  impl.AcceptContext->stop();
  if (impl.AcceptThread.joinable()) impl.AcceptThread.join();
  impl.Acceptors.clear();

  impl.JoinTimer.reset();

  std::list<std::shared_ptr<THttpConnection>> connections;
  {
    std::lock_guard<std::mutex> guard(impl.ConnectionsLock);
    connections = impl.Connections;
  }
  for (auto& connection : connections) connection->RequestStop();
  if (Grace.count() > 0) {
    const auto deadline = TClock::now() + Grace;
    auto open = [&impl] {
      std::lock_guard<std::mutex> guard(impl.ConnectionsLock);
      return !impl.Connections.empty();
    };
    while (open() && TClock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Whatever is still open is closed at its next wait (a handler still
    // running is not interrupted).
    for (auto& connection : connections) {
      THttpConnection* raw = connection.get();
      asio::post(connection->Context, [raw] { raw->ForceClose(); });
    }
  }
  for (auto& connection : connections)
    if (connection->Thread.joinable()) connection->Thread.join();
  connections.clear();
  impl.JoinFinished();
  {
    std::lock_guard<std::mutex> guard(impl.ConnectionsLock);
    impl.Connections.clear();
  }
  impl.AcceptContext.reset();  // drops queued joins of threads already joined
  impl.TlsContext.reset();
  impl.Running = false;
}

}  // namespace zeb
