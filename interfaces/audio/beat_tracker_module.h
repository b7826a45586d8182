#pragma once

// The beat-tracking library (the Queen Mary DSP library, with its BLAS and Fortran run-times)
// lives in a module of its own beside the program, opened when the first BPM is measured; a
// start never maps it. The module's functions, in plain C so that no C++ of the library
// crosses the boundary:
#include <cstddef>

extern "C" {

struct BrvOnsetDetector;
// The complex spectral difference of frames of `frame` samples, one every `step`.
BrvOnsetDetector* brv_onset_detector_new(int step, int frame);
void brv_onset_detector_free(BrvOnsetDetector* detector);
double brv_onset_detector_process(BrvOnsetDetector* detector, const double* frame);

// A real FFT of n samples: the magnitude of each of its n / 2 + 1 bins into magnitude.
struct BrvFft;
BrvFft* brv_fft_new(int n);
void brv_fft_free(BrvFft* fft);
void brv_fft_magnitude(BrvFft* fft, const double* in, double* magnitude);

// The beats through n onset values at rate / step a second, as positions in onset values,
// into beats (room for n); their count. With near > 0 (BPM), beat periods near that tempo.
size_t brv_track_beats(const double* onsets, size_t n, float rate, size_t step, double near, double* beats);
}
