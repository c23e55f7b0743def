// A delay line for UDP on the loopback address: every datagram to LISTEN goes on to TARGET
// DELAY_MS later, and every answer back to its sender as late, each sender through a socket of its
// own so that the target sees them apart. The network tests put it between the players where
// the kernel has no netem. Stops by itself after SECONDS.
//   udp_delay LISTEN TARGET DELAY_MS SECONDS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <queue>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Datagram {
    Clock::time_point due;
    int socket;
    sockaddr_in to;
    std::vector<char> bytes;
    bool operator>(const Datagram& o) const { return due > o.due; }
};

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int BoundSocket(int port) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Loopback(port);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("udp_delay: bind");
        std::exit(1);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: udp_delay LISTEN TARGET DELAY_MS SECONDS\n");
        return 2;
    }
    const int listenPort = std::atoi(argv[1]), targetPort = std::atoi(argv[2]);
    const auto delay = std::chrono::milliseconds(std::atoi(argv[3]));
    const auto end = Clock::now() + std::chrono::seconds(std::atoi(argv[4]));
    const int front = BoundSocket(listenPort);
    const sockaddr_in target = Loopback(targetPort);
    std::map<uint16_t, int> inner;        // sender's port -> its socket towards the target
    std::map<int, sockaddr_in> senderOf;  // that socket -> the sender
    std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> line;
    std::vector<char> buf(65536);
    while (Clock::now() < end) {
        std::vector<pollfd> fds{{front, POLLIN, 0}};
        for (const auto& [port, s] : inner) fds.push_back({s, POLLIN, 0});
        int wait = 50;
        if (!line.empty())
            wait = int(std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(line.top().due - Clock::now()).count()));
        if (poll(fds.data(), fds.size(), std::min(wait, 50)) < 0) continue;
        for (const pollfd& p : fds) {
            if (!(p.revents & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = recvfrom(p.fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) continue;
            Datagram d{Clock::now() + delay, 0, {}, std::vector<char>(buf.begin(), buf.begin() + n)};
            if (p.fd == front) {
                int& s = inner[from.sin_port];
                if (s == 0) {
                    s = BoundSocket(0);
                    senderOf[s] = from;
                }
                d.socket = s;
                d.to = target;
            } else {
                d.socket = front;
                d.to = senderOf[p.fd];
            }
            line.push(std::move(d));
        }
        while (!line.empty() && line.top().due <= Clock::now()) {
            const Datagram& d = line.top();
            sendto(d.socket, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&d.to), sizeof d.to);
            line.pop();
        }
    }
    for (const auto& [port, s] : inner) close(s);
    close(front);
    return 0;
}
