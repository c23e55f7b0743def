/*
 * Turns a Message into bytes and back, and works out the lockstep delay from a round trip. Encode
 * writes version, kind and body through Writer; Decode checks the total size, reads the same two
 * bytes, then hands a Reader to DecodeBody, which takes the fields in the order Encode wrote them.
 * A change to a kind's layout therefore has to be made in both switches. Reading stops at the
 * first bad field, and that first reason is what Decode reports.
 */
#include "net/protocol.h"

#include <algorithm>

namespace tv::net {

namespace {

// Highest value allowed for each choice, zero being the lowest. Session::SetChoices clamps to the
// same ranges; if it let through more, guests would refuse the host's lobby message.
constexpr int32_t SetupLimit[4] = {4, 4, 4, 2};  // resources, research, difficulty, pictures

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void Byte(uint8_t b) { out_.push_back(b); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
    void Unsigned(uint64_t v) {
        while (v >= 0x80) {
            out_.push_back(uint8_t(v | 0x80));
            v >>= 7;
        }
        out_.push_back(uint8_t(v));
    }
    // Zigzag puts the sign in the lowest bit so that small negative numbers stay short: 0, -1, 1,
    // -2 become 0, 1, 2, 3.
    void Signed(int64_t v) { Unsigned((uint64_t(v) << 1) ^ uint64_t(v >> 63)); }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) out_.push_back(uint8_t(v >> (8 * i)));
    }
    // Cut to the length Reader::Text accepts. The length goes through Signed and is doubled by it,
    // so from 64 bytes on it takes two bytes.
    void Text(const std::string& s) {
        const size_t n = std::min(s.size(), size_t(MaxTextBytes));
        Signed(int64_t(n));
        out_.insert(out_.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
    }

private:
    std::vector<uint8_t>& out_;
};

// A cursor over bytes it does not own, which must outlive it. Each read checks what is left before
// it moves at_, so at_ never passes n_ and n_ - at_ cannot wrap. Reads return false on failure, so
// they can be chained with &&.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool Byte(uint8_t& b) {
        if (at_ >= n_) return Fail("cut short");
        b = p_[at_++];
        return true;
    }
    bool Unsigned(uint64_t& v) {
        v = 0;
        // Ten bytes reach shift 63, where one bit of the value is left, so a tenth byte above 1 is
        // refused. A zero last byte adds nothing and is refused too: 5 is taken as 05 but not as
        // 85 00.
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b;
            if (!Byte(b)) return false;
            // One number, one form: a message reads back as the bytes it came in.
            if ((b == 0 && shift > 0) || (shift == 63 && b > 1)) return Fail("number not in its shortest form");
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return Fail("number too long");
    }
    bool Signed(int64_t& v, int64_t lo, int64_t hi) {
        uint64_t u;
        if (!Unsigned(u)) return false;
        // Undoes the zigzag: u = 3 gives 1 ^ -1 = -2.
        v = int64_t(u >> 1) ^ -int64_t(u & 1);
        if (v < lo || v > hi) return Fail("number out of range");
        return true;
    }
    bool Count(int& n, int max) {
        int64_t v;
        if (!Signed(v, 0, max)) return false;
        n = int(v);
        return true;
    }
    bool Flag(bool& f) {
        uint8_t b;
        if (!Byte(b)) return false;
        if (b > 1) return Fail("flag not 0 or 1");
        f = b == 1;
        return true;
    }
    // The session indexes its per-side arrays with this value, so it must be in range before a
    // message leaves the decoder.
    bool Side(uint8_t& s) {
        if (!Byte(s)) return false;
        if (s < 1 || s > SideCount) return Fail("side out of range");
        return true;
    }
    bool U64(uint64_t& v) {
        if (n_ - at_ < 8 || at_ > n_) return Fail("cut short");
        v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(p_[at_ + size_t(i)]) << (8 * i);
        at_ += 8;
        return true;
    }
    bool Text(std::string& s) {
        int len;
        if (!Count(len, MaxTextBytes)) return false;
        // The claimed length is held against the bytes really there before anything is copied.
        if (n_ - at_ < size_t(len)) return Fail("cut short");
        s.assign(reinterpret_cast<const char*>(p_ + at_), size_t(len));
        at_ += size_t(len);
        // Control bytes never reach a screen or a file name.
        for (unsigned char c : s)
            if (c < 0x20 || c == 0x7f) return Fail("control byte in a text");
        return true;
    }
    bool Tick(int64_t& t) { return Signed(t, 0, MaxTick); }
    bool Setup(int32_t* setup) {
        for (int i = 0; i < 4; ++i) {
            int64_t v;
            if (!Signed(v, 0, SetupLimit[i])) return false;
            setup[i] = int32_t(v);
        }
        return true;
    }
    bool Bytes(std::vector<uint8_t>& out, size_t max) {
        int64_t len;
        if (!Signed(len, 0, int64_t(max))) return false;
        if (n_ - at_ < size_t(len)) return Fail("cut short");
        out.assign(p_ + at_, p_ + at_ + len);
        at_ += size_t(len);
        return true;
    }
    bool Command(tv::Command& c) {
        size_t used = 0;
        std::string why;
        // DecodeCommand gets all the remaining bytes and reports in `used` how many were the
        // command's; the next field starts after them.
        if (!DecodeCommand(p_ + at_, n_ - at_, c, used, why)) return Fail("command: " + why);
        at_ += used;
        return true;
    }
    bool End() { return at_ == n_ ? true : Fail("bytes after the message"); }
    bool Fail(const std::string& why) {
        // The first reason is kept, as it names the field that broke the message.
        if (error_.empty()) error_ = why;
        return false;
    }
    const std::string& Error() const { return error_; }

    // Beyond a game of years at 50 ticks a second: a larger tick is a lie.
    static constexpr int64_t MaxTick = int64_t(1) << 40;

private:
    const uint8_t* p_;
    size_t n_, at_ = 0;
    std::string error_;
};

bool DecodeBody(Reader& r, Message& m) {
    switch (m.kind) {
    case Kind::Hello:
        return r.Text(m.name) && r.Text(m.version) && r.U64(m.value);
    case Kind::Welcome:
        return r.Side(m.side);
    case Kind::Refuse:
        if (!r.Byte(m.reason)) return false;
        if (m.reason < 1 || m.reason > uint8_t(RefuseReason::Protocol)) return r.Fail("unknown reason");
        return r.Text(m.version) && r.Text(m.other);
    case Kind::Lobby: {
        int n;
        // Count caps n before the resize, so a few bytes cannot ask for a huge allocation.
        if (!r.Count(n, SideCount)) return false;
        m.rows.resize(size_t(n));
        for (LobbyRow& row : m.rows)
            if (!r.Text(row.name) || !r.Side(row.side) || !r.Flag(row.computer) || !r.Flag(row.ready) ||
                !r.Flag(row.connected))
                return false;
        if (!r.Text(m.map) || !r.Setup(m.setup) || !r.Text(m.text) || !r.Byte(m.people)) return false;
        // Sides are bits 1 to 6; bits 0 and 7 belong to no side.
        if (m.people & 0x81) return r.Fail("people on no side");
        return true;
    }
    case Kind::Ready:
        return r.Flag(m.flag);
    case Kind::Chat:
        return r.Text(m.name) && r.Text(m.text);
    case Kind::Start: {
        if (!r.Text(m.map) || !r.U64(m.value) || !r.Setup(m.setup)) return false;
        int64_t v;
        // The seed travels as a signed number limited to 32 bits, so the cast below loses nothing.
        if (!r.Byte(m.people) || !r.Signed(v, 0, UINT32_MAX) || !r.Flag(m.flag)) return false;
        if (m.people & 0x81) return r.Fail("people on no side");
        m.seed = uint32_t(v);
        return true;
    }
    case Kind::Turn: {
        int n;
        if (!r.Side(m.side) || !r.Tick(m.tick) || !r.Count(n, MaxTurnCommands)) return false;
        m.commands.resize(size_t(n));
        int64_t last = 0;
        for (TimedCommand& c : m.commands) {
            if (!r.Tick(c.tick) || !r.Command(c.command)) return false;
            // Ticks may repeat but not go back, nor pass the tick the turn promises. In a turn up
            // to 10, the ticks 7, 7, 9 are taken, while 7, 6 or 11 is refused. CommandsFor relies
            // on this order, since it only looks at the front of each queue.
            if (c.tick > m.tick || c.tick < last) return r.Fail("command ticks out of order");
            // A player may only give orders to the side that the turn is for.
            if (c.command.side != m.side) return r.Fail("command for another side");
            last = c.tick;
        }
        return true;
    }
    case Kind::Hash:
        return r.Side(m.side) && r.Tick(m.tick) && r.U64(m.value);
    case Kind::Left:
        return r.Side(m.side) && r.Tick(m.tick);
    case Kind::Fields: {
        int n;
        if (!r.Side(m.side) || !r.Tick(m.tick) || !r.Count(n, MaxFieldHashes)) return false;
        m.fields.resize(size_t(n));
        for (uint64_t& f : m.fields)
            if (!r.U64(f)) return false;
        return true;
    }
    case Kind::MapCheck:
        return r.Text(m.map) && r.U64(m.value);
    case Kind::Save:
        // Only the size is the decoder's: the save's own strict loader reads the bytes.
        return r.Bytes(m.save, MaxSaveBytes);
    }
    return r.Fail("unknown kind");
}

void PutSetup(Writer& w, const int32_t* setup) {
    for (int i = 0; i < 4; ++i) w.Signed(setup[i]);
}

}  // namespace

// Values are written as they stand, with only texts cut to length; one out of range is refused by
// the receiver's Decode.
std::vector<uint8_t> Encode(const Message& m) {
    std::vector<uint8_t> out;
    Writer w(out);
    w.Byte(ProtocolVersion);
    w.Byte(uint8_t(m.kind));
    switch (m.kind) {
    case Kind::Hello: w.Text(m.name); w.Text(m.version); w.U64(m.value); break;
    case Kind::Welcome: w.Byte(m.side); break;
    case Kind::Refuse: w.Byte(m.reason); w.Text(m.version); w.Text(m.other); break;
    case Kind::Lobby:
        w.Signed(int64_t(m.rows.size()));
        for (const LobbyRow& row : m.rows) {
            w.Text(row.name);
            w.Byte(row.side);
            w.Byte(row.computer);
            w.Byte(row.ready);
            w.Byte(row.connected);
        }
        w.Text(m.map);
        PutSetup(w, m.setup);
        w.Text(m.text);
        w.Byte(m.people);
        break;
    case Kind::Ready: w.Byte(m.flag); break;
    case Kind::Chat: w.Text(m.name); w.Text(m.text); break;
    case Kind::Start:
        w.Text(m.map);
        w.U64(m.value);
        PutSetup(w, m.setup);
        w.Byte(m.people);
        w.Signed(m.seed);
        w.Byte(m.flag);
        break;
    case Kind::Turn:
        w.Byte(m.side);
        w.Signed(m.tick);
        w.Signed(int64_t(m.commands.size()));
        for (const TimedCommand& c : m.commands) {
            w.Signed(c.tick);
            // Appends to the same vector as w. Writer holds nothing back, so the bytes stay in
            // order.
            EncodeCommand(c.command, out);
        }
        break;
    case Kind::Hash: w.Byte(m.side); w.Signed(m.tick); w.U64(m.value); break;
    case Kind::Left: w.Byte(m.side); w.Signed(m.tick); break;
    case Kind::Fields:
        w.Byte(m.side);
        w.Signed(m.tick);
        w.Signed(int64_t(m.fields.size()));
        for (uint64_t f : m.fields) w.U64(f);
        break;
    case Kind::MapCheck: w.Text(m.map); w.U64(m.value); break;
    case Kind::Save:
        w.Signed(int64_t(m.save.size()));
        out.insert(out.end(), m.save.begin(), m.save.end());
        break;
    }
    return out;
}

bool Decode(const uint8_t* p, size_t n, Message& m, std::string& error) {
    // Clears what an earlier message left, so fields this kind does not use hold their defaults.
    m = Message{};
    // A save alone may be bigger; its kind is read before anything else is.
    if (n > (n >= 2 && p[1] == uint8_t(Kind::Save) ? MaxSaveMessageBytes : MaxMessageBytes)) {
        error = "message too long";
        return false;
    }
    Reader r(p, n);
    uint8_t version = 0, kind = 0;
    bool ok = r.Byte(version) && r.Byte(kind);
    // Hello and Refuse pass with any version, so the host can answer a guest of another version
    // with a refusal that names both.
    if (ok && version != ProtocolVersion && kind != uint8_t(Kind::Hello) && kind != uint8_t(Kind::Refuse))
        ok = r.Fail("protocol version " + std::to_string(version));
    m.protocol = version;
    // Checked before the cast, so m.kind is always one of the enum's values.
    if (ok && (kind < 1 || kind > KindCount)) ok = r.Fail("unknown kind " + std::to_string(kind));
    if (ok) {
        m.kind = Kind(kind);
        // Bytes left after a complete body make the whole message invalid.
        ok = DecodeBody(r, m) && r.End();
    }
    if (!ok) error = r.Error();
    return ok;
}

// Rounds the trip up to whole ticks of 20 ms and adds the margin: 90 ms gives 5 + 1 = 6. A trip of
// 0 gives 1, raised to the default minDelay of 2; 500 ms or more gives 26, held to 25. minDelay
// must not be above 25, as std::clamp needs its bounds in order.
int DelayForRoundTrip(int roundTripMs, int minDelay) {
    constexpr int TickMs = 20, MaxDelay = 25;
    const int rtt = std::clamp(roundTripMs, 0, MaxDelay * TickMs);
    // One tick of margin for the turn being sent after the tick that filled it.
    return std::clamp((rtt + TickMs - 1) / TickMs + 1, minDelay, MaxDelay);
}

}  // namespace tv::net
