#include "audio/output_stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

THighPass::THighPass(int32_t rate) {
    const double rc = 1.0 / (2.0 * std::numbers::pi * kCouplingHz);
    const double dt = 1.0 / rate;
    keep_ = rc / (rc + dt);
}

double THighPass::Step(double x) {
    lastOut_ = keep_ * (lastOut_ + x - lastIn_);
    lastIn_ = x;
    return lastOut_;
}

double GainForPeak(double peak) { return peak * kOplGain > 32767.0 ? 32767.0 / peak : double(kOplGain); }

int16_t Amplify(double coupled, double gain) {
    return static_cast<int16_t>(std::clamp(std::round(coupled * gain), -32768.0, 32767.0));
}

void CoupleAndAmplify(std::span<int16_t> samples, int32_t rate) {
    // Two passes over the same raw samples: the first finds the coupled
    // peak, the second writes; the filter is run afresh each time, so the
    // two see the same values.
    double peak = 0.0;
    THighPass measure(rate);
    for (int16_t v : samples) peak = std::max(peak, std::abs(measure.Step(v)));
    const double gain = GainForPeak(peak);
    THighPass couple(rate);
    for (int16_t& v : samples) v = Amplify(couple.Step(v), gain);
}
