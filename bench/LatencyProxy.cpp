#include "bench/LatencyProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <list>
#include <new>
#include <stdexcept>
#include <vector>

namespace quorvix::bench {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd::~UniqueFd() { Reset(); }

int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t ReadSize = 64 * 1024;
// A direction stops reading while this much waits in it, so a fast sender cannot make the
// proxy hold more than the network it stands for would.
constexpr std::size_t MaxQueued = 1024 * 1024;

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("latency proxy: " + what + ": " + std::strerror(errno));
}

// Straight to the descriptor: the proxy's process shares stdio's buffers with its parent.
void Report(const std::string& what) {
  const std::string line = what + "\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
}

// Closes every descriptor the proxy's process inherited but these and the standard three: a
// socket its parent holds (a listener, a connection to the server) must end when the parent
// lets it go, not live on in the proxy.
void KeepOnly(std::vector<int> kept) {
  kept.insert(kept.end(), {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO});
  std::sort(kept.begin(), kept.end());
  unsigned first = 0;
  for (const int fd : kept) {
    const auto each = static_cast<unsigned>(fd);
    if (each > first) close_range(first, each - 1, 0);
    first = each + 1;
  }
  close_range(first, ~0U, 0);
}

void MakeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) Fail("fcntl");
}

// The proxy must not add Nagle's wait to the latency it stands for; the driver and the
// server turn it off on their own sockets too.
void NoDelay(int fd) {
  const int on = 1;
  if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) Fail("TCP_NODELAY");
}

UniqueFd ListenOnLoopback(int& port) {
  UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) Fail("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) Fail("bind");
  if (listen(fd.Get(), 64) != 0) Fail("listen");
  socklen_t length = sizeof address;
  if (getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) Fail("getsockname");
  port = ntohs(address.sin_port);
  return fd;
}

UniqueFd ConnectTo(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
    throw std::runtime_error("latency proxy: cannot resolve " + host + ":" + port);
  }
  UniqueFd fd;
  for (const addrinfo* each = found; each != nullptr && !fd; each = each->ai_next) {
    UniqueFd attempt(socket(each->ai_family, each->ai_socktype | SOCK_CLOEXEC, each->ai_protocol));
    if (attempt && connect(attempt.Get(), each->ai_addr, each->ai_addrlen) == 0) fd = std::move(attempt);
  }
  freeaddrinfo(found);
  if (!fd) Fail("connect to " + host + ":" + port);
  return fd;
}

struct Chunk {
  Clock::time_point due;
  std::vector<char> bytes;
  std::size_t sent = 0;
};

// The bytes on their way from one socket to the other.
struct Direction {
  std::deque<Chunk> queue;
  std::size_t queued = 0;
  bool ended = false;     // the sender closed its side: pass that on once the queue is empty
  bool passedOn = false;  // ... done
  bool writeBlocked = false;
};

struct Link {
  UniqueFd client;
  UniqueFd server;
  Direction toServer;
  Direction toClient;
  bool serverSpoke = true;  // the client's next chunk starts a round trip
  bool broken = false;

  bool Over() const { return broken || (toServer.passedOn && toClient.passedOn); }
};

class Loop {
public:
  Loop(UniqueFd listener, UniqueFd stop, std::string serverHost, std::string serverPort, Clock::duration oneWay,
       ProxyCounts& counts)
      : listener_(std::move(listener)),
        stop_(std::move(stop)),
        serverHost_(std::move(serverHost)),
        serverPort_(std::move(serverPort)),
        oneWay_(oneWay),
        counts_(counts) {}

  void Run() {
    std::vector<pollfd> polled;
    std::vector<Link*> owners;  // the link of each polled socket after the first two
    for (;;) {
      const Clock::time_point now = Clock::now();
      Clock::time_point wake = Clock::time_point::max();
      for (Link& link : links_) {
        Deliver(link.toServer, link.server.Get(), now, wake, link);
        Deliver(link.toClient, link.client.Get(), now, wake, link);
      }
      links_.remove_if([](const Link& link) { return link.Over(); });

      polled.assign({{stop_.Get(), POLLIN, 0}, {listener_.Get(), POLLIN, 0}});
      owners.clear();
      for (Link& link : links_) {
        polled.push_back(Watch(link.client.Get(), link.toServer, link.toClient));
        polled.push_back(Watch(link.server.Get(), link.toClient, link.toServer));
        owners.push_back(&link);
      }
      timespec timeout{};
      timespec* wait = nullptr;
      if (wake != Clock::time_point::max()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now);
        timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
        timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
        wait = &timeout;
      }
      if (ppoll(polled.data(), polled.size(), wait, nullptr) < 0) {
        if (errno == EINTR) continue;
        Fail("ppoll");
      }
      const Clock::time_point arrival = Clock::now();
      if (polled[0].revents != 0) return;  // the benchmark closed its end
      if ((polled[1].revents & POLLIN) != 0) Accept();
      for (std::size_t i = 0; i < owners.size(); ++i) {
        Link& link = *owners[i];
        if (Readable(polled[2 + 2 * i], link.toServer)) Receive(link, link.client.Get(), link.toServer, arrival, true);
        if (Readable(polled[3 + 2 * i], link.toClient)) Receive(link, link.server.Get(), link.toClient, arrival, false);
      }
    }
  }

private:
  // A socket is read while its direction has room for more and written while a chunk due
  // for it waits; otherwise it is left out of the poll (a negative fd), so that a hang-up
  // on a side whose reading is over does not wake the loop again and again.
  static pollfd Watch(int fd, const Direction& in, const Direction& out) {
    int events = 0;
    if (!in.ended && in.queued < MaxQueued) events |= POLLIN;
    if (out.writeBlocked) events |= POLLOUT;
    return {events != 0 ? fd : -1, static_cast<short>(events), 0};
  }

  static bool Readable(const pollfd& polledFd, const Direction& in) {
    return (polledFd.revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !in.ended && in.queued < MaxQueued;
  }

  void Accept() {
    UniqueFd client(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client) return;
    UniqueFd server;
    try {
      server = ConnectTo(serverHost_, serverPort_);
    } catch (const std::runtime_error& error) {
      Report(error.what());
      return;  // the client sees its connection closed, as with a server that is not there
    }
    for (int fd : {client.Get(), server.Get()}) {
      MakeNonBlocking(fd);
      NoDelay(fd);
    }
    Link& link = links_.emplace_back();
    link.client = std::move(client);
    link.server = std::move(server);
    counts_.connections.fetch_add(1);
  }

  void Receive(Link& link, int from, Direction& direction, Clock::time_point arrival, bool fromClient) {
    const ssize_t got = read(from, buffer_.data(), buffer_.size());
    if (got < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) link.broken = true;
      return;
    }
    if (got == 0) {
      direction.ended = true;
      return;
    }
    const auto size = static_cast<std::size_t>(got);
    std::vector<char> bytes(buffer_.begin(), buffer_.begin() + got);
    if (fromClient) {
      if (link.serverSpoke) counts_.roundTrips.fetch_add(1);
      link.serverSpoke = false;
      counts_.bytesToServer.fetch_add(got);
    } else {
      link.serverSpoke = true;
      counts_.bytesToClient.fetch_add(got);
    }
    direction.queue.push_back({arrival + oneWay_, std::move(bytes), 0});
    direction.queued += size;
  }

  // Writes every chunk whose time has come, in order; wake becomes the earliest time a chunk
  // still held is due.
  static void Deliver(Direction& direction, int to, Clock::time_point now, Clock::time_point& wake, Link& link) {
    direction.writeBlocked = false;
    while (!direction.queue.empty()) {
      Chunk& chunk = direction.queue.front();
      if (chunk.due > now) {
        if (chunk.due < wake) wake = chunk.due;
        return;
      }
      const ssize_t put = send(to, chunk.bytes.data() + chunk.sent, chunk.bytes.size() - chunk.sent, MSG_NOSIGNAL);
      if (put < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
          direction.writeBlocked = true;
        } else if (errno != EINTR) {
          link.broken = true;
        }
        return;
      }
      chunk.sent += static_cast<std::size_t>(put);
      direction.queued -= static_cast<std::size_t>(put);
      if (chunk.sent == chunk.bytes.size()) direction.queue.pop_front();
    }
    if (direction.ended && !direction.passedOn) {
      shutdown(to, SHUT_WR);
      direction.passedOn = true;
    }
  }

  UniqueFd listener_;
  UniqueFd stop_;
  std::string serverHost_;
  std::string serverPort_;
  Clock::duration oneWay_;
  ProxyCounts& counts_;
  std::list<Link> links_;  // stable addresses while the poll set points at them
  std::vector<char> buffer_ = std::vector<char>(ReadSize);
};

}  // namespace

void LatencyProxy::Unmap::operator()(ProxyCounts* counts) const noexcept {
  counts->~ProxyCounts();
  munmap(counts, sizeof(ProxyCounts));
}

LatencyProxy::LatencyProxy(const std::string& serverHost, const std::string& serverPort,
                           std::chrono::microseconds roundTrip)
    : roundTrip_(roundTrip) {
  void* shared = mmap(nullptr, sizeof(ProxyCounts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) Fail("mmap");
  counts_.reset(new (shared) ProxyCounts);
  static_assert(std::atomic<long long>::is_always_lock_free, "the counters are shared between processes");

  UniqueFd listener = ListenOnLoopback(port_);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) Fail("pipe");
  UniqueFd stopRead(ends[0]);
  UniqueFd stopWrite(ends[1]);
  process_ = fork();
  if (process_ < 0) Fail("fork");
  if (process_ == 0) {
    stopWrite.Reset();
    KeepOnly({listener.Get(), stopRead.Get()});
    // Wake when a chunk is due, not up to the default 50 us later.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    int status = 0;
    try {
      // Chunks are due at their arrival plus half the round trip: one half each way.
      Loop(std::move(listener), std::move(stopRead), serverHost, serverPort, roundTrip / 2, *counts_).Run();
    } catch (const std::exception& error) {
      Report(error.what());
      status = 1;
    }
    _exit(status);
  }
  stop_ = std::move(stopWrite);
}

LatencyProxy::~LatencyProxy() {
  stop_.Reset();
  if (process_ > 0) {
    int status = 0;
    while (waitpid(process_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace quorvix::bench
