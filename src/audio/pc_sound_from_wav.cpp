#include "audio/pc_sound_from_wav.h"

#include <algorithm>
#include <cmath>

#include "audio/sounds.h"
#include "streams/byte_writer.h"

namespace {

// How many paths of values survive each step.
constexpr size_t kPaths = 16;

// The recording as mono samples in [-1, 1].
std::vector<float> MonoSamples(const TWavSound& wav) {
    const size_t width = wav.Bits / 8u;
    const size_t frame = width * wav.Channels;
    std::vector<float> out(wav.Data.size() / frame);
    for (size_t f = 0; f < out.size(); ++f) {
        float sum = 0;
        for (size_t c = 0; c < wav.Channels; ++c) {
            const uint8_t* p = wav.Data.data() + f * frame + c * width;
            sum += width == 1 ? (p[0] - 128.0f) / 128.0f : static_cast<int16_t>(p[0] | p[1] << 8) / 32768.0f;
        }
        out[f] = sum / static_cast<float>(wav.Channels);
    }
    return out;
}

struct TPath {
    double Phase = 0;
    uint64_t Misses = 0;  // samples whose sign the path's square wave does not have
    size_t Last = 0;      // its last value's entry in the history
    uint8_t Value = 0;    // while a step is followed: the value it takes there
};

// The values of every path, each entry its value and the entry before it.
struct THistoryEntry {
    size_t Before;
    uint8_t Value;
};

// The square wave of value v from `phase` over the samples' signs, as the
// rendering advances it; counts the disagreements, gives up past `limit`.
uint64_t Follow(const std::vector<int8_t>& sign, size_t from, size_t to, double inc, double& phase, uint64_t limit) {
    uint64_t misses = 0;
    for (size_t i = from; i < to; ++i) {
        const int8_t s = phase < 0.5 ? 1 : -1;
        if (sign[i] != 0 && sign[i] != s && ++misses > limit) return misses;
        phase += inc;
        if (phase >= 1.0) phase -= 1.0;
    }
    return misses;
}

// The divisor value nearest a pitch.
uint8_t NearestValue(double hz) {
    if (hz <= 0) return 255;
    return static_cast<uint8_t>(std::clamp(std::lround(static_cast<double>(kTimerChipHz) / 60.0 / hz), 1L, 255L));
}

// The game stops a sound in the tick of its last step, so that step is
// never heard: the steps heard, then their last value once more.
std::vector<uint8_t> WithUnheardLast(std::vector<uint8_t> heard) {
    if (!heard.empty()) heard.push_back(heard.back());
    return heard;
}

// The pitch about the samples [from, to) from the sign changes of a window
// around them, widened step by step inside [runFrom, runTo) until it spans
// sixteen half periods or eleven steps: a steady tone's period is measured
// over several steps, since one step holds less than a period of the
// speaker's lowest tones. 0 where the window holds fewer than two changes.
double PitchAbout(const std::vector<float>& x, size_t from, size_t to, size_t runFrom, size_t runTo, double perStep,
                  uint32_t rate) {
    const auto step = static_cast<size_t>(perStep);
    double first = -1, last = -1;
    size_t halves = 0;
    for (size_t widen = 0; widen <= 5; ++widen) {
        const size_t a = from > runFrom + widen * step ? from - widen * step : runFrom;
        const size_t b = std::min(runTo, to + widen * step);
        first = last = -1;
        halves = 0;
        for (size_t i = a + 1; i < b; ++i)
            if ((x[i - 1] < 0) != (x[i] < 0)) {
                // Where the line between the two samples crosses zero.
                const double at = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
                if (first < 0) first = at;
                else ++halves;
                last = at;
            }
        if (halves >= 16 || (a == runFrom && b == runTo)) break;
    }
    if (halves == 0 || last <= first) return 0;
    return static_cast<double>(halves) / 2 / ((last - first) / rate);
}

}  // namespace

TOutcome<std::vector<uint8_t>> PcSoundStepsFromWav(const TWavSound& wav) {
    using TResult = TOutcome<std::vector<uint8_t>>;
    if (wav.FormatCode != 1 || (wav.Bits != 8 && wav.Bits != 16) || (wav.Channels != 1 && wav.Channels != 2))
        return TResult::Fail("the WAV file holds " + wav.Describe() +
                             "; a PC speaker sound is made from 8- or 16-bit PCM, mono or stereo");
    if (wav.Rate < 1000 || wav.Rate > 192000)
        return TResult::Fail("the WAV file's rate of " + std::to_string(wav.Rate) + " Hz is outside 1000 to 192000 Hz");
    const std::vector<float> samples = MonoSamples(wav);
    // The steps on the game's sound timer, as the rendering places them
    // (sounds.h's SoundTickSample at this rate); a last step cut short
    // counts while at least half of it is there.
    const double perStep = static_cast<double>(wav.Rate) * kSoundTimerDivisor / kTimerChipHz;
    const auto steps = static_cast<size_t>(std::floor(static_cast<double>(samples.size()) / perStep + 0.5));
    if (steps >= static_cast<size_t>(kMaxSoundSteps))
        return TResult::Fail("the WAV file lasts " + std::to_string(steps / kSoundTickHz) +
                             " seconds, longer than a sound may (ten minutes)");
    const auto stepStart = [&](size_t k) {
        return std::min(samples.size(),
                        static_cast<size_t>(static_cast<int64_t>(k) * wav.Rate * kSoundTimerDivisor / kTimerChipHz));
    };

    // Silence where a step's level stays below a tenth of the loudest step's.
    std::vector<double> level(steps, 0.0);
    for (size_t k = 0; k < steps; ++k) {
        double sum = 0;
        for (size_t i = stepStart(k); i < stepStart(k + 1); ++i) sum += double{samples[i]} * samples[i];
        const size_t n = stepStart(k + 1) - stepStart(k);
        level[k] = n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }
    const double loudest = steps ? *std::max_element(level.begin(), level.end()) : 0.0;
    const double quiet = std::max(loudest * 0.1, 1.0 / 256);
    std::vector<int8_t> sign(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) sign[i] = samples[i] > 0 ? 1 : samples[i] < 0 ? -1 : 0;

    std::vector<THistoryEntry> history;
    std::vector<TPath> paths(1);
    for (size_t k = 0; k < steps; ++k) {
        const size_t from = stepStart(k), to = stepStart(k + 1);
        std::vector<TPath> next;
        if (level[k] < quiet) {
            for (TPath& p : paths) {
                history.push_back({p.Last, 0});
                p.Last = history.size() - 1;
            }
            continue;
        }
        // Which values can give the step's count of sign changes (one
        // more or fewer, for where the period starts): no other is tried.
        size_t changes = 0;
        for (size_t i = from + 1; i < to; ++i) changes += sign[i] != 0 && sign[i - 1] != 0 && sign[i] != sign[i - 1];
        const double n = static_cast<double>(to - from);
        const double lowHz = std::max(0.0, (static_cast<double>(changes) - 1.5) / 2 / n * wav.Rate);
        const double highHz = (static_cast<double>(changes) + 1.5) / 2 / n * wav.Rate;
        for (const TPath& p : paths) {
            for (int v = 1; v <= 255; ++v) {
                const double hz = PcSpeakerHz(static_cast<uint8_t>(v));
                if (hz < lowHz || hz > highHz) continue;
                const uint64_t worst = next.size() < kPaths ? UINT64_MAX : next.back().Misses;
                if (p.Misses >= worst) break;
                const uint64_t limit = worst == UINT64_MAX ? UINT64_MAX : worst - p.Misses - 1;
                double phase = p.Phase;
                const uint64_t misses = Follow(sign, from, to, hz / wav.Rate, phase, limit);
                if (misses > limit) continue;
                TPath q{phase, p.Misses + misses, p.Last, static_cast<uint8_t>(v)};
                const auto at = std::upper_bound(next.begin(), next.end(), q.Misses,
                                                 [](uint64_t m, const TPath& e) { return m < e.Misses; });
                next.insert(at, std::move(q));
                if (next.size() > kPaths) next.pop_back();
            }
        }
        if (next.empty()) {
            // No value gives the step's count of changes (noise, a tone
            // above the speaker's range): no path follows the recording,
            // whose steps then take the pitch measured about them.
            for (TPath& p : paths) {
                history.push_back({p.Last, 255});
                p.Last = history.size() - 1;
                p.Misses += to - from;
            }
            continue;
        }
        // Only the paths kept enter the history: a few entries a step.
        for (TPath& p : next) {
            history.push_back({p.Last, p.Value});
            p.Last = history.size() - 1;
        }
        paths = std::move(next);
    }
    // A recording that no path follows exactly is no rendering of ours: a
    // path would follow its phase with values around its pitch, so each
    // step takes the divisor nearest the pitch measured about it instead.
    if (paths.front().Misses > 0) {
        std::vector<uint8_t> values(steps, 0);
        for (size_t k = 0; k < steps;) {
            if (level[k] < quiet) {
                ++k;
                continue;
            }
            size_t end = k;
            while (end < steps && level[end] >= quiet) ++end;
            for (size_t j = k; j < end; ++j)
                values[j] = NearestValue(PitchAbout(samples, stepStart(j), stepStart(j + 1), stepStart(k),
                                                    stepStart(end), perStep, wav.Rate));
            k = end;
        }
        return WithUnheardLast(std::move(values));
    }
    // Paths that agree as well to the end differ in their last values only,
    // which the recording cannot tell apart (no later step shows their
    // phase): the middle one of them is the value nearest the tone's pitch.
    size_t tied = 1;
    while (tied < paths.size() && paths[tied].Misses == paths.front().Misses) ++tied;
    std::vector<uint8_t> values(steps);
    for (size_t k = steps, at = paths[(tied - 1) / 2].Last; k-- > 0; at = history[at].Before)
        values[k] = history[at].Value;
    return WithUnheardLast(std::move(values));
}

std::vector<uint8_t> PcSoundChunk(uint16_t priority, const std::vector<uint8_t>& steps,
                                  const std::vector<uint8_t>& tail) {
    TByteWriter out;
    out.u32le(static_cast<uint32_t>(steps.size())).u16le(priority).bytes(steps).bytes(tail);
    return out.take();
}
