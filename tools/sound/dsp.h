// Small signal kit for the effects: noise, oscillators, envelopes, filters, distortion, reverb.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tvsound {

constexpr int Rate = 44100;
constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2.0 * std::numbers::pi;

using Buf = std::vector<double>;

inline int Frames(double seconds) { return int(std::lround(seconds * Rate)); }

// splitmix64: every sound and track draws from its own fixed seed, so a build is repeatable.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t Next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Bipolar() { return Uniform() * 2.0 - 1.0; }                               // [-1, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    int Below(int n) { return int(Uniform() * n); }
};

// Zero-delay-feedback state-variable filter: stays stable while its cutoff sweeps every sample.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double lp = 0, bp = 0, hp = 0;
    void Tick(double x, double cutoff, double q) {
        cutoff = std::clamp(cutoff, 10.0, Rate * 0.45);
        double g = std::tan(Pi * cutoff / Rate);
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1, a3 = g * a2;
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = x - k * v1 - v2;
    }
};

// One-pole smoothing low-pass, for control signals and gentle tone shaping.
struct OnePole {
    double y = 0;
    double Tick(double x, double cutoff) {
        double a = 1.0 - std::exp(-TwoPi * cutoff / Rate);
        y += a * (x - y);
        return y;
    }
};

// Phase-accumulating oscillator: pitch may change every sample without jumps.
struct Osc {
    double phase = 0;  // cycles, 0..1
    double Step(double freq) {
        phase += freq / Rate;
        phase -= std::floor(phase);
        return phase;
    }
    double Sine(double freq) { return std::sin(TwoPi * Step(freq)); }
    double Saw(double freq) { return 2.0 * Step(freq) - 1.0; }
    double Square(double freq, double duty = 0.5) { return Step(freq) < duty ? 1.0 : -1.0; }
    double Triangle(double freq) {
        double p = Step(freq);
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    }
};

// Envelope: raised-cosine attack, then an exponential decay with time constant tau.
inline double AttackDecay(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return 0.5 - 0.5 * std::cos(Pi * t / attack);
    return std::exp(-(t - attack) / tau);
}

// 0 -> 1 smoothly over [a, b].
inline double Smooth(double t, double a, double b) {
    if (t <= a) return 0;
    if (t >= b) return 1;
    double x = (t - a) / (b - a);
    return x * x * (3 - 2 * x);
}

inline double Lerp(double a, double b, double x) { return a + (b - a) * x; }
// Exponential glide from a to b (both > 0) as x runs 0..1: pitch sweeps sound even.
inline double Glide(double a, double b, double x) { return a * std::pow(b / a, std::clamp(x, 0.0, 1.0)); }

inline double SoftClip(double x, double drive) { return std::tanh(x * drive) / std::tanh(drive); }

// Bit and rate reduction for the radio and data sounds.
inline double Crush(double x, int bits) {
    double steps = double(1 << (bits - 1));
    return std::round(x * steps) / steps;
}

// A struck metal part: inharmonic partials, each with its own decay.
void AddMetalHit(Buf& out, double at, double f0, double gain, double decay, Rng& rng);
// A short filtered noise burst (impact body, click, crack).
void AddNoiseBurst(Buf& out, double at, double length, double cutoff, double q, double gain, bool highpass,
                   Rng& rng);

// Schroeder/Freeverb style room: gives explosions their tail without a second source.
Buf Reverb(const Buf& in, double room, double damp, double wet);

// Adds b into a starting at frame `at` (a grows when needed).
void MixInto(Buf& a, const Buf& b, int at, double gain);

// Loudest short-term level: the RMS of the loudest 50 ms window.
double LoudRms(const Buf& b);
double Peak(const Buf& b);

}  // namespace tvsound
