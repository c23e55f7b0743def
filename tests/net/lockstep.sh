#!/usr/bin/env bash
# Three headless players of one network game, each a process of its own on the loopback address:
#   lockstep.sh GAME DATA CASE [TICKS] [DELAY_LINE]
# CASE:
#   plain    the host and two guests give orders for their own sides; all three end with the
#            same hash and the same game dump, and every player's replay verifies
#   lossy    the same inside a network namespace of its own, with 10 % of the datagrams both
#            ways dropped by nftables and 100 ms added each way by DELAY_LINE
#   heavy    lossy with a quarter of the datagrams dropped both ways: a packet is then often lost
#            many times running, and no player may be taken for gone for it
#   kill     the third player is killed (SIGKILL) halfway: the two others finish alike and his
#            side is the computer's from then on
#   version  a guest of another version is refused, both versions named
#   desync   one player's `set` of one field stops the game: every player prints
#            "error: desync at tick T" and writes a report that names the field
#   saved    the plain game, then a new session from the host's save of it (net-load): the same
#            three take their sides again, start from exactly the saved game and play TICKS more
# TICKS: the game's length (50 ticks a second of the game's time; default 30000, 10 minutes).
set -euo pipefail
game="$(realpath "${1:?usage: lockstep.sh GAME DATA CASE [TICKS] [DELAY_LINE]}")"
data="$(realpath "${2:?}")"
case="${3:?}"
drop_one_in="${TV_NET_DROP_ONE_IN:-10}"
if [[ "$case" == heavy ]]; then
    case=lossy
    drop_one_in=4
fi
ticks="${4:-30000}"
delayline="${5:-}"
work="$(mktemp -d)"
trap '[[ -n "${TV_KEEP:-}" ]] || rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/xdg"

if [[ "$case" == lossy && -z "${TV_IN_NETNS:-}" ]]; then
    if ! unshare --net true 2>/dev/null || ! command -v nft > /dev/null; then
        echo "lockstep lossy: skipped: no network namespace of our own here, or no nft"
        exit 77
    fi
    # The namespace has its own loopback: no datagram of the test leaves it, nor is any other dropped.
    exec unshare --net env TV_IN_NETNS=1 TV_NET_DROP_ONE_IN="$drop_one_in" bash "$0" "$game" "$data" "$case" "$ticks" "$delayline"
fi
if [[ -n "${TV_IN_NETNS:-}" ]]; then
    ip link set lo up
fi

free_port() {
    python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
port="$(free_port)"
join_port="$port"
half=$((ticks / 2))

if [[ "$case" == lossy ]]; then
    nft add table inet tvloss
    nft add chain inet tvloss in '{ type filter hook input priority 0; }'
    nft add rule inet tvloss in udp dport "$port" numgen random mod "$drop_one_in" == 0 drop
    nft add rule inet tvloss in udp sport "$port" numgen random mod "$drop_one_in" == 0 drop
    join_port="$(free_port)"
    "$(realpath "$delayline")" "$join_port" "$port" 100 $(("${TV_NET_PLAYER_TIMEOUT:-280}" + 20)) &
    delay_pid=$!
    trap 'kill $delay_pid 2>/dev/null || true; rm -rf "$work"' EXIT
fi

# Every side's orders: research, a robot's standing order, a robot assembled and released at
# every base the side might hold (the rules refuse what is not its own).
orders() {
    local first="$1"
    echo "command research $first"
    echo "command research $((first + 4))"
    echo "command order 1 3"
    echo "command order 2 4"
    echo "command chassis 3"
    echo "command weapon 1"
    for b in 1 2 3 4 5 6 7 8 9 10; do echo "command release $b"; done
}

script() {  # NAME: the player's script from its opening lines on stdin
    local name="$1"
    {
        echo "record $work/$name.rpl"
        echo "net-timeout 60"
        # Over 200 ms of round trip a turn covers many ticks, or the headless game crawls.
        [[ "$case" == lossy ]] && echo "net-delay 250"
        echo "net-name $name"
        cat
        echo "net-tick 100"
        # A long game (the soak) is watched to its end rather than decided: no defeat of side 1
        # stops the ticks (every player writes it at the same tick).
        [[ -n "${TV_NET_ENDLESS:-}" ]] && echo "set GameSides 0"
        orders "$2"
        echo "net-tick $half"
        echo "hash $work/$name.half"
        # Guest 2 pauses the game for everyone a while; guest 3's window loses the focus, which
        # stops nothing of a network game.
        if [[ "$name" == guest2 ]]; then
            echo "command pause 1"
            echo "net-tick $((half + 60))"
            echo "command pause 0"
        fi
        [[ "$name" == guest3 ]] && printf 'active 0\nms 200\n'
        orders "$(( $2 + 1 ))"
        echo "net-tick $ticks"
        echo "hash $work/$name.hash"
        echo "net-dump $work/$name.json"
        [[ "$name" == host ]] && echo "save 1"
        true
    } > "$work/$name.tvs"
}

run() {  # NAME: runs its script in the background
    (cd "$work" && exec timeout "${TV_NET_PLAYER_TIMEOUT:-280}" "$game" --headless --data "$data" --script "$1.tvs" > "$1.out" 2> "$1.err") &
}
# The player to be killed runs as the process itself (a SIGKILL to timeout would miss it); the
# others' timeouts and the case's own bound it.
run_bare() {
    (cd "$work" && exec "$game" --headless --data "$data" --script "$1.tvs" > "$1.out" 2> "$1.err") &
}

fail() {
    echo "lockstep $case: $*" >&2
    for f in "$work"/*.err; do echo "--- $(basename "$f")"; cat "$f"; done >&2
    exit 1
}

if [[ "$case" == version ]]; then
    printf 'net-timeout 20\nnet-name host\nnet-host %s\nnet-wait 2\n' "$port" > "$work/host.tvs"
    printf 'net-timeout 20\nnet-name guest\nnet-version 0.0.0-other\nnet-join 127.0.0.1 %s\n' "$port" > "$work/guest.tvs"
    run host
    host_pid=$!
    sleep 0.2
    run guest
    status=0
    wait $! || status=$?
    kill "$host_pid" 2>/dev/null || true
    wait "$host_pid" 2>/dev/null || true
    [[ $status -ne 0 ]] || fail "the guest of another version was let in"
    version="$("$game" --version | awk '{print $2}')"
    grep -q -- "$version" "$work/guest.err" && grep -q -- "0.0.0-other" "$work/guest.err" \
        || fail "the refusal does not name both versions"
    echo "lockstep version: refused, naming $version and 0.0.0-other"
    exit 0
fi

script host 1 <<EOF
saves $work/saves
net-host $port
net-wait 3
net-start четыре стороны.map
EOF
script guest2 2 <<EOF
net-join 127.0.0.1 $join_port
EOF
script guest3 3 <<EOF
net-join 127.0.0.1 $join_port
EOF
if [[ "$case" == desync ]]; then
    # Guest 2 alone changes side 3's credits the tick before a hash tick: every game stops there
    # (HashTicks is 25; half is a multiple of it).
    half=$(( half / 25 * 25 ))
    sed -i "s|^net-tick $((ticks / 2))\$|net-tick $((half - 1))\nset SideStock 3 1 12345\nnet-tick $half|" "$work/guest2.tvs"
fi

run host
host_pid=$!
sleep 0.2
run guest2
g2_pid=$!
if [[ "$case" == kill ]]; then run_bare guest3; else run guest3; fi
g3_pid=$!

if [[ "$case" == kill ]]; then
    for _ in $(seq 1 2000); do [[ -e "$work/guest3.half" ]] && break; sleep 0.05; done
    [[ -e "$work/guest3.half" ]] || fail "the third player did not come halfway"
    kill -KILL "$g3_pid"
    wait "$g3_pid" 2>/dev/null || true
    [[ ! -e "$work/guest3.hash" ]] || fail "the third player finished before he was killed"
fi

status=0
for p in "$host_pid" "$g2_pid"; do wait "$p" || status=$?; done
if [[ "$case" != kill ]]; then wait "$g3_pid" || status=$?; fi

players=(host guest2 guest3)
[[ "$case" == kill ]] && players=(host guest2)

if [[ "$case" == desync ]]; then
    [[ $status -ne 0 ]] || fail "the game did not stop"
    for p in "${players[@]}"; do
        grep -q "^error: desync at tick [0-9]*$" "$work/$p.err" || fail "$p printed no desync"
    done
    reports=("$XDG_DATA_HOME"/tarvoss/reports/desync-*.txt)
    [[ ${#reports[@]} -eq 3 ]] || fail "${#reports[@]} reports, not 3"
    for r in "${reports[@]}"; do
        grep -q "^fields that differ: SideStock$" "$r" || fail "$(basename "$r") does not name SideStock alone"
        grep -q "^\[game at tick" "$r" || fail "$(basename "$r") holds no game"
    done
    echo "lockstep desync: $(head -1 "${reports[0]}"), three reports naming SideStock"
    exit 0
fi

[[ $status -eq 0 ]] || fail "a player failed (status $status)"
first="$(cat "$work/host.hash")"
for p in "${players[@]}"; do
    [[ "$(cat "$work/$p.hash")" == "$first" ]] || fail "$p ends with another hash"
    cmp -s "$work/host.json" "$work/$p.json" || fail "$p ends with another game dump"
    "$game" --headless --data "$data" --replay "$work/$p.rpl" --verify > "$work/$p.verify" \
        || fail "$p's replay does not verify: $(cat "$work/$p.verify")"
done
# The pause held the tick for 60 of the lockstep's ticks.
played=$((ticks - 60))
grep -q '"Ticks": '"$played" "$work/host.json" || fail "the game did not play $played ticks"
if [[ "$case" == plain || "$case" == saved ]]; then
    # The host's save of the network game loads alone and plays on, every other side the computer's.
    printf 'saves %s\nload 1\nms 2000\nnet-dump %s\n' "$work/saves" "$work/alone.json" > "$work/alone.tvs"
    (cd "$work" && timeout 60 "$game" --headless --data "$data" --script alone.tvs > alone.out 2> alone.err) \
        || fail "the host's save does not load alone: $(cat "$work/alone.err")"
    grep -q '"PeopleSides": 2,\?$' "$work/alone.json" || fail "the save loaded alone keeps other people's sides"
    grep -q '"Ticks": '"$((played + 100))"',\?$' "$work/alone.json" || fail "the save loaded alone does not play on"
fi
if [[ "$case" == saved ]]; then
    # Everyone left; a new session on another port starts from the host's save.
    port="$(free_port)"
    resumed() {  # NAME SIDE: the player's script of the loaded game, its opening lines on stdin
        {
            echo "record $work/$1-b.rpl"
            echo "net-timeout 60"
            echo "net-name $1"
            cat
            echo "hash $work/$1-b.first"
            echo "net-tick 100"
            orders "$(( $2 + 2 ))"
            echo "net-tick $ticks"
            echo "hash $work/$1-b.hash"
            echo "net-dump $work/$1-b.json"
        } > "$work/$1-b.tvs"
    }
    resumed host 1 <<EOF
saves $work/saves
net-host $port
net-load 1
EOF
    resumed guest2 2 <<EOF
net-join 127.0.0.1 $port
EOF
    resumed guest3 3 <<EOF
net-join 127.0.0.1 $port
EOF
    run host-b
    host_pid=$!
    sleep 0.2
    run guest2-b
    g2_pid=$!
    run guest3-b
    g3_pid=$!
    status=0
    for p in "$host_pid" "$g2_pid" "$g3_pid"; do wait "$p" || status=$?; done
    [[ $status -eq 0 ]] || fail "a player of the loaded game failed (status $status)"
    # The hash the host wrote just before he saved: the game every player begins from. (Loaded
    # alone the save is that game with side 1 the only person's, checked above.)
    saved="$(cat "$work/host.hash")"
    last="$(cat "$work/host-b.hash")"
    for p in "${players[@]}"; do
        [[ "$(cat "$work/$p-b.first")" == "$saved" ]] || fail "$p's loaded game does not begin as the saved one"
        [[ "$(cat "$work/$p-b.hash")" == "$last" ]] || fail "$p ends the loaded game with another hash"
        cmp -s "$work/host-b.json" "$work/$p-b.json" || fail "$p ends the loaded game with another game dump"
        "$game" --headless --data "$data" --replay "$work/$p-b.rpl" --verify > "$work/$p-b.verify" \
            || fail "$p's replay of the loaded game does not verify: $(cat "$work/$p-b.verify")"
    done
    # The game's tick goes on from the save's.
    grep -q '"Ticks": '"$((played + ticks))"',\?$' "$work/host-b.json" || fail "the loaded game did not go on from the save's tick"
    grep -q '"PeopleSides": 14,\?$' "$work/host-b.json" || fail "the loaded game's people's sides are not the save's"
    first="$last"
fi
if [[ "$case" == kill ]]; then
    side="$(sed -n 's/^net: guest3 (side \([0-9]\)) left.*/\1/p' "$work/host.err")"
    [[ -n "$side" ]] || fail "the host did not say that guest3 left"
    grep -q '"PeopleSides": '"$(( 14 & ~(1 << side) ))"',\?$' "$work/host.json" \
        || fail "guest3's side $side is not the computer's at the end"
fi
echo "lockstep $case: ${#players[@]} players, $ticks ticks, hash $first"
