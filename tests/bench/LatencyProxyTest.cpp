/*
 * Puts a LatencyProxy between a client and a server that the test plays itself, both on the
 * loopback and in one thread, and checks bytes, order, delay and counters. The listener must exist
 * before the proxy, which is given its port; the client then connects to the proxy and the test
 * accepts the proxy's own connection. Since one thread sends everything before it receives, the
 * proxy has to go on reading while it holds data back.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/LatencyProxy.h"

namespace quorvix::bench {
namespace {

using Clock = std::chrono::steady_clock;
// Half of this, 20 ms, is due each way. The tests check lower bounds only, so a slow machine does
// not fail them.
constexpr std::chrono::milliseconds RoundTrip{40};

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

// The test plays the server itself on this listener, on the port given or (0) one the kernel
// picks.
UniqueFd Listen(int& port) {
  UniqueFd fd(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address = Loopback(port);
  socklen_t length = sizeof address;
  const int on = 1;
  // The order matters: a port of 0 becomes a real one in bind, so getsockname has to come after
  // it. SO_REUSEADDR lets a later call take the same port again.
  if (!fd || setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd.Get(), 4) != 0 ||
      getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // ASSERT macros need a function returning void, so the failure is recorded and the function
    // still returns.
    ADD_FAILURE() << "cannot listen on the loopback";
  }
  port = ntohs(address.sin_port);
  return fd;
}

UniqueFd Connect(int port) {
  UniqueFd fd(socket(AF_INET, SOCK_STREAM, 0));
  const sockaddr_in address = Loopback(port);
  if (!fd || connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ADD_FAILURE() << "cannot connect to the proxy";
  }
  return fd;
}

std::vector<char> Pattern(std::size_t size, unsigned seed) {
  std::vector<char> bytes(size);
  // The pattern repeats every 251 bytes, which does not line up with power-of-two buffer sizes, so
  // a lost or swapped chunk shows. With seed 1 it begins 1, 8, 15.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) % 251);
  return bytes;
}

void Send(const UniqueFd& fd, const std::vector<char>& bytes, std::size_t from, std::size_t to) {
  while (from < to) {
    // send may take less than it is offered, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error instead of a signal that would end the test program.
    const ssize_t put = send(fd.Get(), bytes.data() + from, to - from, MSG_NOSIGNAL);
    ASSERT_GT(put, 0);
    from += static_cast<std::size_t>(put);
  }
}

// Up to size bytes, fewer if the other side closes first.
std::vector<char> Receive(const UniqueFd& fd, std::size_t size) {
  std::vector<char> bytes(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t read = recv(fd.Get(), bytes.data() + got, size - got, 0);
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  bytes.resize(got);
  return bytes;
}

TEST(LatencyProxy, ForwardsBothWaysIntactAndInOrderHoldingEachWayHalfTheRoundTrip) {
  int serverPort = 0;
  const UniqueFd listener = Listen(serverPort);
  const LatencyProxy proxy("127.0.0.1", std::to_string(serverPort), RoundTrip);
  UniqueFd client = Connect(proxy.Port());
  const UniqueFd server(accept(listener.Get(), nullptr, nullptr));
  ASSERT_TRUE(server);

  // Several sends, larger than one read of the proxy: many chunks that must keep their order.
  const std::vector<char> request = Pattern(300'000, 1);
  const auto start = Clock::now();
  Send(client, request, 0, 1'000);
  Send(client, request, 1'000, 100'000);
  Send(client, request, 100'000, request.size());
  EXPECT_EQ(Receive(server, request.size()), request);
  const auto requestArrived = Clock::now();
  // Counted from before the first send to the arrival of the last byte, so at least 20 ms.
  EXPECT_GE(requestArrived - start, RoundTrip / 2);

  const std::vector<char> answer = Pattern(200'000, 2);
  Send(server, answer, 0, answer.size());
  EXPECT_EQ(Receive(client, answer.size()), answer);
  EXPECT_GE(Clock::now() - requestArrived, RoundTrip / 2);
  EXPECT_GE(Clock::now() - start, RoundTrip);

  // The client speaks again after the server's answer: a second round trip.
  const std::vector<char> again = Pattern(10, 3);
  Send(client, again, 0, again.size());
  EXPECT_EQ(Receive(server, again.size()), again);
  // The three sends of the request count as one trip because no answer came between them; speaking
  // again after the answer starts the second.
  EXPECT_EQ(proxy.Counts().roundTrips.load(), 2);
  EXPECT_EQ(proxy.Counts().connections.load(), 1);
  EXPECT_EQ(proxy.Counts().bytesToServer.load(), static_cast<long long>(request.size() + again.size()));
  EXPECT_EQ(proxy.Counts().bytesToClient.load(), static_cast<long long>(answer.size()));

  // The client's close reaches the server once what it sent before is delivered.
  Send(client, again, 0, again.size());
  client.Reset();
  // Asking for 11 bytes when 10 were sent makes Receive wait for the close, so this checks both
  // the delivery and the end.
  EXPECT_EQ(Receive(server, again.size() + 1), again);
}

TEST(LatencyProxy, ClosesTheClientWhenTheServerIsNotThereAndServesTheNextOne) {
  int serverPort = 0;
  UniqueFd listener = Listen(serverPort);
  const LatencyProxy proxy("127.0.0.1", std::to_string(serverPort), RoundTrip);
  listener.Reset();
  const UniqueFd refused = Connect(proxy.Port());
  // Connecting to the proxy works without a server behind it; the refusal appears as a close
  // before any byte.
  EXPECT_TRUE(Receive(refused, 1).empty());

  listener = Listen(serverPort);  // the same port again
  const UniqueFd client = Connect(proxy.Port());
  const UniqueFd server(accept(listener.Get(), nullptr, nullptr));
  const std::vector<char> request = Pattern(100, 4);
  Send(client, request, 0, request.size());
  EXPECT_EQ(Receive(server, request.size()), request);
}

}  // namespace
}  // namespace quorvix::bench
