// PortAudio, opened when a sound device is first asked for.
#include "interfaces/outside_library.h"

#include <portaudio.h>

// Gives the program its PortAudio entry points, with portAudioLibrary standing for the library
// that the forwarded calls go through. Each forward states a function's return type, name and
// parameter list, then the same parameters as bare arguments; both lists must agree in order, and
// the signature with the one in portaudio.h. The calls cover starting the library, asking about
// devices and host interfaces, and running a stream. PortAudio itself wants Pa_Initialize to
// succeed before the device and stream calls.
BRV_OUTSIDE_LIBRARY(portAudioLibrary, "PortAudio", BRV_LIB_PORTAUDIO)

// clang-format off
BRV_FORWARD(brv::portAudioLibrary(), PaError, Pa_CloseStream, (PaStream *stream), (stream))
BRV_FORWARD(brv::portAudioLibrary(), PaDeviceIndex, Pa_GetDefaultOutputDevice, (), ())
BRV_FORWARD(brv::portAudioLibrary(), PaDeviceIndex, Pa_GetDeviceCount, (), ())
BRV_FORWARD(brv::portAudioLibrary(), const PaDeviceInfo*, Pa_GetDeviceInfo, (PaDeviceIndex device), (device))
BRV_FORWARD(brv::portAudioLibrary(), const char *, Pa_GetErrorText, (PaError errorCode), (errorCode))
BRV_FORWARD(brv::portAudioLibrary(), const PaHostApiInfo *, Pa_GetHostApiInfo, (PaHostApiIndex hostApi), (hostApi))
BRV_FORWARD(brv::portAudioLibrary(), const PaStreamInfo*, Pa_GetStreamInfo, (PaStream *stream), (stream))
BRV_FORWARD(brv::portAudioLibrary(), PaError, Pa_Initialize, (), ())
BRV_FORWARD(brv::portAudioLibrary(), PaError, Pa_IsStreamActive, (PaStream *stream), (stream))
BRV_FORWARD(brv::portAudioLibrary(), PaError, Pa_OpenStream, (PaStream** stream, const PaStreamParameters *inputParameters, const PaStreamParameters *outputParameters, double sampleRate, unsigned long framesPerBuffer, PaStreamFlags streamFlags, PaStreamCallback *streamCallback, void *userData), (stream, inputParameters, outputParameters, sampleRate, framesPerBuffer, streamFlags, streamCallback, userData))
BRV_FORWARD(brv::portAudioLibrary(), PaError, Pa_StartStream, (PaStream *stream), (stream))
BRV_FORWARD(brv::portAudioLibrary(), PaError, Pa_StopStream, (PaStream *stream), (stream))
// clang-format on
