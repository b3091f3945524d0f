// The ceiling for the HTTP transport: a bare Beast server, one thread per
// connection with blocking reads and writes, answering "Hello" with keep-alive.
// Usage: bench_http_hello_beast [port]   (default 8090; Ctrl-C ends it)

#include <utility>  // boost 1.74 asio headers use std::exchange without it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

static void Serve(tcp::socket socket) {
  beast::error_code ec;
  beast::flat_buffer buffer;
  for (;;) {
    http::request<http::string_body> request;
    http::read(socket, buffer, request, ec);
    if (ec) break;
    http::response<http::string_body> response{http::status::ok, request.version()};
    response.set(http::field::server, "Beast");
    response.set(http::field::content_type, "text/plain");
    response.keep_alive(request.keep_alive());
    response.body() = "Hello";
    response.prepare_payload();
    http::write(socket, response, ec);
    if (ec || !response.keep_alive()) break;
  }
  socket.shutdown(tcp::socket::shutdown_send, ec);
}

int main(int argc, char** argv) {
  unsigned short port = static_cast<unsigned short>(argc > 1 ? std::atoi(argv[1]) : 8090);
  asio::io_context context{1};
  tcp::acceptor acceptor{context, {asio::ip::make_address("127.0.0.1"), port}};
  std::printf("bare Beast hello on http://127.0.0.1:%u/\n", port);
  std::fflush(stdout);
  for (;;) {
    tcp::socket socket{context};
    acceptor.accept(socket);
    socket.set_option(tcp::no_delay(true));
    std::thread(Serve, std::move(socket)).detach();
  }
}
