// The lockstep's own cost a tick: three sessions in one process on the loopback address, each
// running its ticks (no game behind them) as fast as the others' turns come, a hash every 25th.
#include <benchmark/benchmark.h>

#include "net/protocol.h"
#include "net/session.h"
#include "support/free_port.h"

namespace {

using namespace tv::net;
using tv::test::FreePort;

void BM_LockstepTickThreePlayers(benchmark::State& state) {
    Identity id;
    id.gameVersion = "bench";
    id.mapFiles = [](const std::string&) { return uint64_t(1); };
    const uint16_t port = FreePort();
    Session s[3];
    for (Session& x : s) x.SetFixedDelay(int(state.range(0)));
    s[0].Host(port, "host", id);
    s[1].Join("127.0.0.1", port, "a", id);
    s[2].Join("127.0.0.1", port, "b", id);
    auto serviceAll = [&] {
        for (Session& x : s) x.Service(0);
    };
    while (s[1].GetPhase() != Phase::Lobby || s[2].GetPhase() != Phase::Lobby) serviceAll();
    s[1].SetReady(true);
    s[2].SetReady(true);
    s[0].SetMap("m.map");
    while (!s[0].CanStart()) serviceAll();
    s[0].Start();
    while (s[1].GetPhase() != Phase::Playing || s[2].GetPhase() != Phase::Playing) serviceAll();
    int64_t tick[3] = {0, 0, 0};
    for (Session& x : s) x.Ran(0, 1);
    for (auto _ : state) {
        // One tick on every player, waiting for the turns where they are not yet in.
        for (int i = 0; i < 3; ++i) {
            while (!s[i].CanRun(tick[i] + 1)) serviceAll();
            ++tick[i];
            benchmark::DoNotOptimize(s[i].CommandsFor(tick[i]));
            s[i].Ran(tick[i], tick[i] % HashTicks == 0 ? 1 : 0);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LockstepTickThreePlayers)->Arg(8)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
