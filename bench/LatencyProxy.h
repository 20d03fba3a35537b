#pragma once

// A TCP proxy for the import benchmark that puts a network's latency between the import and
// the sandbox server on the same machine: it listens on a loopback port, forwards every
// connection to the server and holds each chunk of bytes half the chosen round trip in each
// direction, so a request and its answer cost the whole round trip. A chunk is delivered at
// its arrival plus the delay (the delays do not add up along a queue) and chunks keep their
// order.
//
// The proxy runs in a process of its own (one poll loop, no threads), so the benchmark's
// processes stay single-threaded when they fork and an import's peak memory is its own.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace quorvix::bench {

// One file descriptor, closed by its owner.
class UniqueFd {
public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release();
  void Reset();

private:
  int fd_ = -1;
};

// What the proxy counted, in memory it shares with the process that started it. A round
// trip is a client chunk that opens a connection or follows server bytes on it: the client
// spoke again after hearing from the server, so it waited (at least) a whole round trip.
// Several messages the client sends before the server answers (a pipelined burst) are one
// round trip, however the kernel cuts them into chunks.
struct ProxyCounts {
  std::atomic<long long> connections{0};
  std::atomic<long long> roundTrips{0};
  std::atomic<long long> bytesToServer{0};
  std::atomic<long long> bytesToClient{0};
};

class LatencyProxy {
public:
  // Listens on 127.0.0.1 (a port the kernel picks) and forwards to serverHost:serverPort,
  // holding each chunk roundTrip / 2 each way.
  LatencyProxy(const std::string& serverHost, const std::string& serverPort, std::chrono::microseconds roundTrip);
  LatencyProxy(const LatencyProxy&) = delete;
  LatencyProxy& operator=(const LatencyProxy&) = delete;
  // Stops the proxy's process (its connections end with it) and waits for it.
  ~LatencyProxy();

  int Port() const { return port_; }
  std::chrono::microseconds RoundTrip() const { return roundTrip_; }
  const ProxyCounts& Counts() const { return *counts_; }

private:
  struct Unmap {
    void operator()(ProxyCounts* counts) const noexcept;
  };

  std::chrono::microseconds roundTrip_;
  std::unique_ptr<ProxyCounts, Unmap> counts_;  // a shared anonymous mapping
  UniqueFd stop_;                               // closing it tells the proxy's process to end
  pid_t process_ = -1;
  int port_ = 0;
};

}  // namespace quorvix::bench
