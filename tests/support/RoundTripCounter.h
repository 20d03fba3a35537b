#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace quorvix::test {

// A loopback port that passes every connection on to the sandbox server and counts the
// round trips on the wire: each time a client speaks after the server has answered (or
// for the first time) is one. The client waits for each answer it needs, so the count
// is complete whenever one of its calls has returned.
class RoundTripCounter {
public:
  RoundTripCounter(const std::string& serverHost, const std::string& serverPort);
  ~RoundTripCounter();
  RoundTripCounter(const RoundTripCounter&) = delete;
  RoundTripCounter& operator=(const RoundTripCounter&) = delete;

  int Port() const { return port_; }
  long Trips() const { return trips_.load(); }
  // Connections after the first count are closed as soon as they arrive, as a server
  // that takes no more would; 0 takes every one.
  void TakeAtMost(int count) { atMost_ = count; }

private:
  struct Link {
    int client;
    int server;
    bool serverSpokeLast;
  };
  void Serve();
  int ConnectToServer() const;

  std::string serverHost_;
  int serverPort_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<long> trips_{0};
  std::atomic<int> atMost_{0};
  int taken_ = 0;
  std::vector<Link> links_;
  std::thread thread_;
};

}  // namespace quorvix::test
