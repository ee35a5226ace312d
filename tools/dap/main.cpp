// tarx-dap: a Debug Adapter Protocol server over the debugger's core. It speaks on standard
// input/output, or with --port N on a TCP port of 127.0.0.1 (sessions one after another).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/dap/dap_session_loop.h"

namespace {

constexpr const char* kUsage =
    "usage: tarx-dap [--port N]\n"
    "  Speaks the Debug Adapter Protocol on standard input/output, or with --port on\n"
    "  127.0.0.1:N (0 picks a free port, printed on standard error).\n";

// Listens on the loopback address only, with a backlog of 1, and serves the connections one after
// another; it returns only when socket setup or accept fails.
int ServeTcp(long port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) {
    std::perror("tarx-dap: socket");
    return 1;
  }
  const int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(uint16_t(port));
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 ||
      ::listen(listener, 1) < 0) {
    std::cerr << "tarx-dap: cannot listen on 127.0.0.1:" << port << ": " << std::strerror(errno)
              << "\n";
    return 1;
  }
  // With port 0 the system picks the port; getsockname reads it back so it can be printed.
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::cerr << "tarx-dap: listening on 127.0.0.1:" << ntohs(address.sin_port) << std::endl;
  for (;;) {
    const int connection = ::accept(listener, nullptr, nullptr);
    if (connection < 0) {
      if (errno == EINTR) continue;
      std::perror("tarx-dap: accept");
      return 1;
    }
    // The socket is both input and output; it is shut down and closed before the next accept.
    tarx::dap::ServeConnection(connection, connection);
    ::shutdown(connection, SHUT_RDWR);
    ::close(connection);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A client that goes away must not kill the server with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  // -1 means no --port was given, so the session runs on standard input/output.
  long port = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.empty()) continue;  // some clients pass an empty program argument
    // "--port" as the last argument has no value and falls through to the unknown-argument error.
    if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      port = std::strtol(argv[++i], &end, 10);
      // The whole value must be a number in 0..65535, so "80x" and "-1" are refused with exit code
      // 2.
      if (*end != '\0' || port < 0 || port > 65535) {
        std::cerr << "tarx-dap: --port needs a number 0..65535\n" << kUsage;
        return 2;
      }
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      std::cout << "tarx-dap " << TARX_VERSION << "\n";
      return 0;
    } else {
      std::cerr << "tarx-dap: unknown argument '" << arg << "'\n" << kUsage;
      return 2;
    }
  }
  if (port >= 0) return ServeTcp(port);
  tarx::dap::ServeConnection(STDIN_FILENO, STDOUT_FILENO);
  return 0;
}
