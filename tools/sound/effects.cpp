#include "effects.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "dsp.h"

namespace tvsound {

namespace {

// How loud an item may be: the battle mix sums dozens of these, so the firing sounds sit well
// below full scale and the two explosions only a little above them.
struct Level {
    double loudRms;  // target RMS of the loudest 50 ms
    double peak;     // never above this
};
constexpr Level Shot{0.07, 0.33};
constexpr Level Blast1{0.105, 0.45};
constexpr Level Blast2{0.16, 0.60};
constexpr Level Other{0.07, 0.40};

tv::Sound Finish(int number, Buf b, double seconds, double fadeOut, Level level) {
    b.resize(size_t(Frames(seconds)), 0.0);
    // DC blocker: a leftover offset would click where the sound stops.
    double x1 = 0, y1 = 0;
    const double r = std::exp(-TwoPi * 25.0 / Rate);
    for (double& v : b) {
        double y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        v = y;
    }
    const int in = Frames(0.002);
    const int out = std::max(Frames(0.02), Frames(fadeOut));
    const int n = int(b.size());
    for (int i = 0; i < n; ++i) {
        double g = 1.0;
        if (i < in) g *= 0.5 - 0.5 * std::cos(Pi * i / in);
        int left = n - 1 - i;
        if (left < out) g *= 0.5 - 0.5 * std::cos(Pi * left / out);
        b[size_t(i)] *= g;
    }
    double loud = LoudRms(b), peak = Peak(b);
    if (loud <= 0 || peak <= 0) throw std::logic_error("silent effect " + std::to_string(number));
    double scale = std::min(level.loudRms / loud, level.peak / peak);
    tv::Sound s;
    s.name = std::string(EffectNames[size_t(number)]);
    s.rate = Rate;
    s.channels = 1;
    s.samples.resize(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        s.samples[i] = int16_t(std::clamp(std::lround(b[i] * scale * 32767.0), -32767l, 32767l));
    return s;
}

void Distort(Buf& b, double drive) {
    double p = Peak(b);
    if (p <= 0) return;
    for (double& v : b) v = SoftClip(v / p, drive) * p;
}

// A pitch-dropping sine: the weight of a shot or a blast.
void AddThump(Buf& b, double at, double f0, double f1, double sweep, double tau, double gain) {
    int start = Frames(at), len = Frames(tau * 6);
    if (int(b.size()) < start + len) b.resize(size_t(start + len), 0.0);
    Osc o;
    for (int i = 0; i < len; ++i) {
        double t = double(i) / Rate;
        b[size_t(start + i)] += gain * AttackDecay(t, 0.002, tau) * o.Sine(Glide(f0, f1, t / sweep));
    }
}

// Noise through a low-pass whose cutoff closes from c0 to c1: the roar of a blast.
void AddRoar(Buf& b, double at, double c0, double c1, double sweep, double attack, double tau, double gain,
             Rng& rng) {
    int start = Frames(at), len = Frames(tau * 6 + attack);
    if (int(b.size()) < start + len) b.resize(size_t(start + len), 0.0);
    Svf f1, f2;
    for (int i = 0; i < len; ++i) {
        double t = double(i) / Rate;
        double c = Glide(c0, c1, t / sweep);
        f1.Tick(rng.Bipolar(), c, 0.7);
        f2.Tick(f1.lp, c, 0.9);
        b[size_t(start + i)] += gain * AttackDecay(t, attack, tau) * f2.lp;
    }
}

// Sparse bright specks that fade out: burning fragments.
void AddCrackle(Buf& b, double from, double to, int count, double gain, Rng& rng) {
    for (int k = 0; k < count; ++k) {
        double x = rng.Uniform();
        double at = from + (to - from) * x * x;
        AddNoiseBurst(b, at, rng.Range(0.002, 0.006), rng.Range(2000, 6000), 1.2, gain * (1.0 - 0.8 * x) *
                      rng.Range(0.4, 1.0), true, rng);
    }
}

Buf Silence(double seconds) { return Buf(size_t(Frames(seconds)), 0.0); }

// 0: two-tone alarm, a square wave softened by a low-pass.
tv::Sound ArcadeAlarm() {
    const double len = 1.3;
    Buf b = Silence(len);
    Osc o, vib;
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / Rate;
        double hi = std::fmod(t * 6.0, 1.0) < 0.5;
        double freq = (hi ? 988.0 : 740.0) * (1.0 + 0.01 * vib.Sine(7.0));
        f.Tick(o.Square(freq, 0.4), 3200.0, 0.8);
        b[i] = f.lp * Smooth(t, 0, 0.01) * (1.0 - Smooth(t, 1.0, len));
    }
    return Finish(0, Reverb(b, 0.3, 0.5, 0.2), len, 0.1, Other);
}

// 1: a robot blown apart: crack, low boom, roar closing down, burning fragments, a little metal.
tv::Sound UnitExplosion() {
    Rng rng(101);
    const double len = 1.7;
    Buf b = Silence(len);
    AddNoiseBurst(b, 0.0, 0.012, 2500, 0.7, 0.9, true, rng);
    AddThump(b, 0.0, 75, 32, 0.35, 0.28, 1.1);
    AddRoar(b, 0.002, 3500, 160, 0.9, 0.004, 0.32, 1.6, rng);
    AddRoar(b, 0.06, 900, 120, 1.0, 0.03, 0.45, 0.8, rng);
    Distort(b, 2.2);
    AddCrackle(b, 0.03, 0.9, 36, 0.25, rng);
    for (int k = 0; k < 4; ++k) AddMetalHit(b, rng.Range(0.15, 0.7), rng.Range(500, 1400), 0.05, rng.Range(0.05, 0.15), rng);
    b = Reverb(b, 0.75, 0.45, 0.45);
    return Finish(1, std::move(b), len, 0.45, Blast1);
}

// 2: the demolition blast: a double boom, a long rumble and metal debris raining down.
tv::Sound DemolitionBlast() {
    Rng rng(202);
    const double len = 3.7;
    Buf b = Silence(len);
    AddNoiseBurst(b, 0.0, 0.02, 1800, 0.7, 1.0, true, rng);
    AddThump(b, 0.0, 60, 24, 0.6, 0.7, 1.3);
    AddThump(b, 0.09, 95, 34, 0.4, 0.4, 0.8);
    AddRoar(b, 0.003, 4500, 110, 2.0, 0.006, 0.8, 1.8, rng);
    AddRoar(b, 0.1, 600, 60, 2.5, 0.15, 1.2, 1.0, rng);
    Distort(b, 2.6);
    AddCrackle(b, 0.05, 2.2, 60, 0.22, rng);
    // Debris: dense at first, thinning out; pieces bounce with shrinking gaps.
    for (int k = 0; k < 26; ++k) {
        double x = rng.Uniform();
        double at = 0.25 + 2.6 * x * x;
        double f0 = rng.Range(160, 1100);
        double gain = 0.3 * (1.0 - 0.8 * x) * rng.Range(0.5, 1.0);
        double decay = rng.Range(0.05, 0.3);
        double gap = rng.Range(0.08, 0.2);
        for (int bounce = 0; bounce < 3 && at < len - 0.4; ++bounce) {
            AddMetalHit(b, at, f0, gain, decay, rng);
            at += gap;
            gap *= 0.6;
            gain *= 0.45;
        }
    }
    b = Reverb(b, 0.88, 0.4, 0.55);
    return Finish(2, std::move(b), len, 0.8, Blast2);
}

// 3: murmur of a room: formant-filtered voices with syllable rhythm, cutlery now and then.
tv::Sound Restaurant() {
    Rng rng(303);
    const double len = 1.9;
    Buf b = Silence(len);
    static constexpr double Vowels[5][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {440, 1020}};
    for (int v = 0; v < 6; ++v) {
        Osc o;
        Svf f1, f2;
        double pitch = rng.Range(100, 230);
        double syl = rng.Range(0.12, 0.25), next = rng.Range(0, 0.2);
        int vowel = rng.Below(5);
        double amp = 0, target = 0;
        OnePole ampSmooth;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / Rate;
            if (t >= next) {
                next = t + syl * rng.Range(0.6, 1.4);
                vowel = rng.Below(5);
                target = rng.Uniform() < 0.25 ? 0.0 : rng.Range(0.4, 1.0);
            }
            amp = ampSmooth.Tick(target, 12.0);
            double src = o.Saw(pitch * (1.0 + 0.06 * std::sin(TwoPi * 2.3 * t + v)));
            f1.Tick(src, Vowels[vowel][0], 6);
            f2.Tick(src, Vowels[vowel][1], 8);
            b[i] += 0.3 * amp * (f1.bp + 0.6 * f2.bp);
        }
    }
    for (int k = 0; k < 5; ++k) AddMetalHit(b, rng.Range(0.1, 1.6), rng.Range(2200, 4200), 0.04, 0.05, rng);
    b = Reverb(b, 0.6, 0.5, 0.4);
    return Finish(3, std::move(b), len, 0.3, Other);
}

// 4: hydraulics: a pump labouring, the hiss of the valve, a clunk at the stop.
tv::Sound Hydraulics() {
    Rng rng(404);
    const double len = 1.5;
    Buf b = Silence(len);
    Osc o;
    Svf motor, hiss;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / Rate;
        double on = Smooth(t, 0, 0.08) * (1.0 - Smooth(t, 1.05, 1.15));
        double f = Glide(55, 85, t / 1.1) * (1.0 + 0.04 * std::sin(TwoPi * 9 * t));
        motor.Tick(o.Saw(f), 500, 1.5);
        hiss.Tick(rng.Bipolar(), 3000 + 1500 * std::sin(TwoPi * 0.7 * t), 2.0);
        b[i] = on * (0.8 * motor.lp + 0.35 * hiss.bp * Smooth(t, 0.1, 0.5));
    }
    AddNoiseBurst(b, 1.12, 0.03, 400, 0.8, 1.0, false, rng);
    AddMetalHit(b, 1.12, 310, 0.15, 0.08, rng);
    return Finish(4, Reverb(b, 0.4, 0.5, 0.25), len, 0.2, Other);
}

// 5: a small ray gun: two quick falling zaps.
tv::Sound LaserGun() {
    const double len = 0.65;
    Buf b = Silence(len);
    for (double at : {0.0, 0.2}) {
        Osc o;
        Svf f;
        int s = Frames(at);
        for (int i = 0; i < Frames(0.3); ++i) {
            double t = double(i) / Rate;
            f.Tick(o.Saw(Glide(1900, 220, t / 0.16)), 4000, 0.9);
            b[size_t(s + i)] += f.lp * AttackDecay(t, 0.002, 0.06);
        }
    }
    return Finish(5, Reverb(b, 0.3, 0.5, 0.2), len, 0.1, Other);
}

// 6: sheets of metal falling onto each other.
tv::Sound MetalCrash() {
    Rng rng(606);
    const double len = 1.6;
    Buf b = Silence(len);
    for (int k = 0; k < 9; ++k) {
        double x = double(k) / 9.0;
        AddMetalHit(b, 0.6 * x * x + rng.Range(0, 0.03), rng.Range(180, 1300), 0.5 * (1 - 0.7 * x), rng.Range(0.1, 0.4),
                    rng);
    }
    AddRoar(b, 0.0, 6000, 1500, 0.5, 0.002, 0.12, 0.5, rng);
    b = Reverb(b, 0.6, 0.4, 0.35);
    return Finish(6, std::move(b), len, 0.4, Other);
}

// 7: a rocket leaves its pod: ignition pop, a rushing jet that rises and fades away, exhaust crackle.
tv::Sound RocketLaunch() {
    Rng rng(707);
    const double len = 1.4;
    Buf b = Silence(len);
    AddNoiseBurst(b, 0.0, 0.015, 1400, 0.8, 0.9, false, rng);
    AddThump(b, 0.0, 140, 60, 0.08, 0.05, 0.6);
    Svf jet, rumble;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / Rate;
        double c = t < 0.35 ? Glide(500, 2600, t / 0.35) : Glide(2600, 900, (t - 0.35) / 0.9);
        double n = rng.Bipolar();
        jet.Tick(n, c, 1.6);
        rumble.Tick(n, 180, 0.7);
        double env = AttackDecay(t, 0.05, 0.45);
        b[i] += env * (0.9 * jet.bp + 0.7 * rumble.lp);
    }
    AddCrackle(b, 0.02, 0.8, 30, 0.18, rng);
    Distort(b, 1.6);
    b = Reverb(b, 0.55, 0.4, 0.3);
    return Finish(7, std::move(b), len, 0.35, Shot);
}

// 8: a latch clicks, the door swings on a spring, the hum inside dies away.
tv::Sound MicrowaveDoor() {
    Rng rng(808);
    const double len = 0.9;
    Buf b = Silence(len);
    Osc hum;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / Rate;
        b[i] = 0.08 * hum.Sine(120) * (1.0 - Smooth(t, 0.03, 0.25)) * Smooth(t, 0, 0.01);
    }
    AddNoiseBurst(b, 0.03, 0.004, 3500, 1.0, 0.9, true, rng);
    AddMetalHit(b, 0.03, 2900, 0.15, 0.02, rng);
    AddMetalHit(b, 0.06, 420, 0.12, 0.25, rng);
    AddNoiseBurst(b, 0.5, 0.01, 700, 0.8, 0.5, false, rng);
    return Finish(8, Reverb(b, 0.35, 0.5, 0.2), len, 0.2, Other);
}

// 9: played for the machine gun: a burst of five rounds, each a crack, a punch and the bolt.
tv::Sound MachineGunBurst() {
    Rng rng(909);
    const double len = 0.8;
    Buf b = Silence(len);
    for (int k = 0; k < 5; ++k) {
        double at = 0.004 + 0.072 * k + rng.Range(-0.003, 0.003);
        double g = rng.Range(0.85, 1.0);
        AddNoiseBurst(b, at, 0.005, 2800, 0.8, 1.0 * g, true, rng);
        AddNoiseBurst(b, at, 0.022, 1100, 0.9, 0.9 * g, false, rng);
        AddThump(b, at, 170, 70, 0.04, 0.025, 0.8 * g);
        AddMetalHit(b, at + 0.03, rng.Range(2300, 2700), 0.06 * g, 0.012, rng);
    }
    Distort(b, 2.0);
    b = Reverb(b, 0.4, 0.45, 0.25);
    return Finish(9, std::move(b), len, 0.25, Shot);
}

// 10: a pneumatic release through a sweeping comb: the flange.
tv::Sound PneumaticFlange() {
    Rng rng(1010);
    const double len = 1.2;
    Buf b = Silence(len);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / Rate;
        f.Tick(rng.Bipolar(), 5000, 0.6);
        b[i] = f.lp * AttackDecay(t, 0.01, 0.35);
    }
    Buf out(b.size(), 0.0);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / Rate;
        double d = (1.0 + 7.0 * (0.5 - 0.5 * std::cos(TwoPi * 0.9 * t))) * 0.001 * Rate;
        double pos = double(i) - d;
        double fb = 0;
        if (pos >= 1) {
            size_t p = size_t(pos);
            double fr = pos - double(p);
            fb = out[p] * (1 - fr) + out[p + 1 < i ? p + 1 : p] * fr;
        }
        out[i] = b[i] + 0.7 * fb;
    }
    return Finish(10, std::move(out), len, 0.3, Other);
}

// 11: a window motor running down, with the stop at the end.
tv::Sound PowerWindow() {
    Rng rng(1111);
    const double len = 1.5;
    Buf b = Silence(len);
    Osc o, whine;
    Svf body;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / Rate;
        double on = Smooth(t, 0.0, 0.06) * (1.0 - Smooth(t, 1.15, 1.2));
        double f = Lerp(105, 92, t / 1.2) * (1.0 + 0.02 * std::sin(TwoPi * 5 * t));
        body.Tick(o.Saw(f), 900, 1.2);
        b[i] = on * (0.7 * body.lp + 0.12 * whine.Sine(f * 8.0));
    }
    AddNoiseBurst(b, 1.18, 0.03, 500, 0.8, 0.8, false, rng);
    return Finish(11, Reverb(b, 0.3, 0.5, 0.2), len, 0.2, Other);
}

// 12: radio static chopped by a digital gate, crushed to a few bits.
tv::Sound RadioChopper() {
    Rng rng(1212);
    const double len = 1.0;
    Buf b = Silence(len);
    Osc carrier, mod;
    Svf f;
    double held = 0;
    int hold = 0;
    double gateLen = 1.0 / 16.0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / Rate;
        if (hold-- <= 0) {
            f.Tick(rng.Bipolar(), 2500, 1.0);
            double tone = carrier.Sine(900 + 300 * mod.Sine(3.0));
            held = Crush(0.6 * f.bp + 0.4 * tone, 4);
            hold = 10;  // about 4 kHz sample-and-hold
        }
        bool open = std::fmod(t, gateLen) < gateLen * 0.6;
        b[i] = open ? held : 0.0;
    }
    // Soften the gate edges slightly so it chops rather than clicks.
    OnePole lp;
    for (double& v : b) v = lp.Tick(v, 6000);
    return Finish(12, std::move(b), len, 0.1, Other);
}

// 13: the nuke thrower: a heavy thump, a charging sci-fi sweep and a broad whoosh.
tv::Sound NukeLaunch() {
    Rng rng(1313);
    const double len = 1.7;
    Buf b = Silence(len);
    AddThump(b, 0.0, 90, 32, 0.3, 0.22, 0.9);
    AddNoiseBurst(b, 0.0, 0.02, 900, 0.7, 0.8, false, rng);
    Osc car, mod;
    Svf whoosh;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / Rate;
        double fc = Glide(140, 880, t / 0.7);
        double index = 3.0 * std::exp(-t / 0.5);
        double m = mod.Sine(fc * 1.5);
        car.phase += index * m * fc / Rate;
        double fm = car.Sine(fc);
        whoosh.Tick(rng.Bipolar(), Glide(300, 2400, t / 0.9), 2.0);
        b[i] += AttackDecay(t, 0.03, 0.45) * 0.8 * fm + AttackDecay(t, 0.08, 0.5) * 2.2 * whoosh.bp;
    }
    Distort(b, 2.0);
    b = Reverb(b, 0.7, 0.4, 0.45);
    return Finish(13, std::move(b), len, 0.45, Shot);
}

// 14: the laser: a bright falling zap with FM sparkle and a short slap echo.
tv::Sound LaserShot() {
    Rng rng(1414);
    const double len = 0.6;
    Buf dry = Silence(0.42);
    Osc a, b2, m;
    for (size_t i = 0; i < dry.size(); ++i) {
        double t = double(i) / Rate;
        double f = Glide(2600, 380, t / 0.2);
        double index = Lerp(2.0, 0.3, std::min(1.0, t / 0.2));
        a.phase += index * m.Sine(f * 0.5) * f / Rate;
        double v = a.Sine(f) + 0.5 * b2.Sine(f * 1.012);
        dry[i] = v * AttackDecay(t, 0.0015, 0.075);
    }
    AddNoiseBurst(dry, 0.0, 0.004, 6000, 0.8, 0.3, true, rng);
    Buf b = Silence(len);
    MixInto(b, dry, 0, 1.0);
    MixInto(b, dry, Frames(0.07), 0.3);
    MixInto(b, dry, Frames(0.14), 0.1);
    b = Reverb(b, 0.4, 0.5, 0.2);
    return Finish(14, std::move(b), len, 0.15, Shot);
}

// 15: played for the cannon: a sharp crack, a heavy low boom, the barrel ringing, a short tail.
tv::Sound CannonShot() {
    Rng rng(1515);
    const double len = 1.2;
    Buf b = Silence(len);
    AddNoiseBurst(b, 0.0, 0.008, 3000, 0.8, 1.1, true, rng);
    AddThump(b, 0.0, 115, 42, 0.25, 0.17, 1.4);
    AddRoar(b, 0.001, 2600, 260, 0.4, 0.003, 0.12, 1.1, rng);
    Distort(b, 2.5);
    AddMetalHit(b, 0.005, 185, 0.07, 0.15, rng);
    b = Reverb(b, 0.65, 0.45, 0.4);
    return Finish(15, std::move(b), len, 0.35, Shot);
}

// 16: a tape machine spinning up to speed, with hiss.
tv::Sound TapeStart() {
    Rng rng(1616);
    const double len = 1.2;
    Buf b = Silence(len);
    Osc o;
    Svf hiss;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / Rate;
        double speed = 0.15 + 0.85 * Smooth(t, 0.0, 0.6);
        double f = 330.0 * speed * (1.0 + 0.006 * std::sin(TwoPi * 4.0 * t));
        double p = o.Step(f);
        double tone = std::sin(TwoPi * p) + 0.4 * std::sin(2 * TwoPi * p) + 0.2 * std::sin(3 * TwoPi * p);
        hiss.Tick(rng.Bipolar(), 6000, 0.7);
        b[i] = Smooth(t, 0, 0.05) * (0.5 * tone * speed + 0.12 * hiss.hp);
    }
    return Finish(16, std::move(b), len, 0.25, Other);
}

// 17: telemetry: frequency-shift keyed packets of data.
tv::Sound Telemetry() {
    Rng rng(1717);
    const double len = 1.6;
    Buf b = Silence(len);
    Osc o;
    OnePole toneSmooth, gateSmooth;
    const double baud = 150.0;
    double bit = 0;
    int bitsLeft = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / Rate;
        bool inPacket = std::fmod(t, 0.5) < 0.36;
        if (--bitsLeft <= 0) {
            bit = rng.Uniform() < 0.5 ? 1200.0 : 2200.0;
            bitsLeft = int(Rate / baud);
        }
        double f = toneSmooth.Tick(bit, 800);
        double g = gateSmooth.Tick(inPacket ? 1.0 : 0.0, 60);
        b[i] = g * o.Sine(f) * 0.5 + 0.01 * rng.Bipolar();
    }
    return Finish(17, std::move(b), len, 0.1, Other);
}

}  // namespace

tv::Sound MakeEffect(int number) {
    switch (number) {
        case 0: return ArcadeAlarm();
        case 1: return UnitExplosion();
        case 2: return DemolitionBlast();
        case 3: return Restaurant();
        case 4: return Hydraulics();
        case 5: return LaserGun();
        case 6: return MetalCrash();
        case 7: return RocketLaunch();
        case 8: return MicrowaveDoor();
        case 9: return MachineGunBurst();
        case 10: return PneumaticFlange();
        case 11: return PowerWindow();
        case 12: return RadioChopper();
        case 13: return NukeLaunch();
        case 14: return LaserShot();
        case 15: return CannonShot();
        case 16: return TapeStart();
        case 17: return Telemetry();
        default: throw std::out_of_range("no effect " + std::to_string(number));
    }
}

std::vector<tv::Sound> MakeEffects() {
    std::vector<tv::Sound> all;
    for (int i = 0; i < int(EffectNames.size()); ++i) all.push_back(MakeEffect(i));
    return all;
}

}  // namespace tvsound
