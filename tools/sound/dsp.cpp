/*
 * Synthesizes metal hits and noise bursts, adds reverb, mixes buffers and measures levels. The two
 * generators add into the caller's buffer, growing it when needed, so sounds can overlap. Both
 * draw from the caller's Rng, so the order of calls affects the result.
 */
#include "dsp.h"

#include <array>

namespace tvsound {

void AddMetalHit(Buf& out, double at, double f0, double gain, double decay, Rng& rng) {
    // Ratios of a free bar and a plate, slightly detuned per hit so no two clanks are alike.
    static constexpr std::array<double, 7> Ratios{1.0, 2.756, 5.404, 8.933, 1.506, 3.87, 6.71};
    static constexpr std::array<double, 7> Levels{1.0, 0.7, 0.45, 0.3, 0.55, 0.35, 0.2};
    int start = Frames(at);
    // The lowest partial has a tau near decay / 1.6, so 5 * decay spans about 8 time constants and
    // ends near 0.0003 of its peak.
    int len = Frames(decay * 5.0);
    if (int(out.size()) < start + len) out.resize(start + len, 0.0);
    for (size_t p = 0; p < Ratios.size(); ++p) {
        double f = f0 * Ratios[p] * rng.Range(0.985, 1.015);
        // Partials above 18522 Hz are dropped to stay clear of aliasing. The skip also saves the
        // phase draw, shifting every later random value.
        if (f > Rate * 0.42) continue;
        // Upper partials die fast, as on real scrap; long-ringing highs would sound like bells.
        double tau = decay / (1.0 + 0.6 * f / f0);
        double ph = rng.Uniform();
        for (int i = 0; i < len; ++i) {
            double t = double(i) / Rate;
            out[start + i] += gain * Levels[p] * AttackDecay(t, 0.0007, tau) * std::sin(TwoPi * (ph + f * t));
        }
    }
    AddNoiseBurst(out, at, 0.012, 4000.0, 0.8, gain * 0.6, true, rng);
}

void AddNoiseBurst(Buf& out, double at, double length, double cutoff, double q, double gain, bool highpass,
                   Rng& rng) {
    int start = Frames(at);
    int len = Frames(length * 7.0);  // long enough that the cut is below hearing
    if (int(out.size()) < start + len) out.resize(start + len, 0.0);
    Svf f;
    for (int i = 0; i < len; ++i) {
        double t = double(i) / Rate;
        f.Tick(rng.Bipolar(), cutoff, q);
        out[start + i] += gain * AttackDecay(t, 0.0005, length) * (highpass ? f.hp : f.lp);
    }
}

Buf Reverb(const Buf& in, double room, double damp, double wet) {
    static constexpr std::array<int, 6> CombLen{1116, 1188, 1277, 1356, 1422, 1491};
    static constexpr std::array<int, 3> AllLen{556, 441, 341};
    // Room 0..1 maps to 0.7..0.98; at 1 or more the comb loops would stop dying away.
    double feedback = 0.7 + 0.28 * room;
    // The output keeps the input's length, so the tail is cut there unless the input ends in
    // enough silence.
    Buf out(in.size(), 0.0);
    for (int c : CombLen) {
        std::vector<double> line(size_t(c), 0.0);
        size_t pos = 0;
        double store = 0;
        for (size_t i = 0; i < in.size(); ++i) {
            double y = line[pos];
            store = y * (1 - damp) + store * damp;
            line[pos] = in[i] + store * feedback;
            pos = (pos + 1) % line.size();
            out[i] += y;
        }
    }
    for (int a : AllLen) {
        std::vector<double> line(size_t(a), 0.0);
        size_t pos = 0;
        for (double& v : out) {
            double b = line[pos];
            line[pos] = v + b * 0.5;
            // The delay line must take the old v before this overwrites it.
            v = b - v;
            pos = (pos + 1) % line.size();
        }
    }
    Buf mixed(in.size());
    double scale = wet / double(CombLen.size());
    for (size_t i = 0; i < in.size(); ++i) mixed[i] = in[i] + out[i] * scale;
    return mixed;
}

void MixInto(Buf& a, const Buf& b, int at, double gain) {
    if (a.size() < size_t(at) + b.size()) a.resize(size_t(at) + b.size(), 0.0);
    for (size_t i = 0; i < b.size(); ++i) a[size_t(at) + i] += gain * b[i];
}

double LoudRms(const Buf& b) {
    const int w = Frames(0.05);
    double sum = 0, best = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        sum += b[i] * b[i];
        // Once the window is full, the sample leaving it is subtracted, avoiding a re-sum per
        // step.
        if (i >= size_t(w)) sum -= b[i - w] * b[i - w];
        best = std::max(best, sum);
    }
    // Dividing by the full window makes short sounds read lower: 441 samples at 1.0 give sqrt(441
    // / 2205), about 0.447.
    return std::sqrt(std::max(best, 0.0) / w);
}

double Peak(const Buf& b) {
    double p = 0;
    for (double v : b) p = std::max(p, std::abs(v));
    return p;
}

}  // namespace tvsound
