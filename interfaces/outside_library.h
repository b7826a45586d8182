#pragma once

#include <QString>

#include <initializer_list>
#include <mutex>
#include <vector>

namespace brv {

// An outside library that the program opens only when a feature first needs it (decoding,
// MIDI, a sound device, FTP, BPM detection, a PDF), so that start-up does not pay for linking it and everything it
// pulls in. Its functions are reached through forwarders with the library's own signatures,
// declared by its headers (see BRV_FORWARD), so the code that uses it reads as if it were
// linked. Once open it stays open for the run.
class OutsideLibrary {
 public:
  // name: for messages ("FFmpeg"); files: the run-time names of its shared objects, each
  // tried as given (the build's own path), then beside the executable, then by its bare name.
  OutsideLibrary(const char* name, std::initializer_list<const char*> files);

  // Opens every file, once, on the first call from any thread; later calls give the same
  // answer. False when one cannot be opened; why then says which and why.
  bool open(QString* why = nullptr);

  // The address of a function of the library, opening it when needed. The files are the ones
  // the program was built against, so a missing library or function here is a broken
  // installation: the program ends with a message naming it. Callers that can go on without
  // the library ask open() first.
  void* function(const char* symbol);

 private:
  const char* m_name;
  std::vector<const char*> m_files;
  std::once_flag m_once;
  std::vector<void*> m_handles;
  QString m_why;
};

// The libraries opened on first use; each is defined beside the forwarders of its functions.
OutsideLibrary& ffmpegLibrary();
OutsideLibrary& fluidSynthLibrary();
OutsideLibrary& portAudioLibrary();
OutsideLibrary& curlLibrary();
OutsideLibrary& beatTrackerLibrary();
OutsideLibrary& pdfViewerLibrary();

}  // namespace brv

// Defines the accessor of one of the libraries above: BRV_OUTSIDE_LIBRARY(ffmpegLibrary,
// "FFmpeg", BRV_LIB_AVFORMAT, ...), at file scope.
#define BRV_OUTSIDE_LIBRARY(accessor, name, ...)              \
  brv::OutsideLibrary& brv::accessor() {                      \
    static brv::OutsideLibrary library(name, {__VA_ARGS__}); \
    return library;                                           \
  }

// Defines the library function `name` as a forwarder to the same function of `library`
// (an OutsideLibrary&), found on its first call. The parameter list is the header's, so the
// compiler holds the two to the same signature.
#define BRV_FORWARD(library, ret, name, params, args)                                     \
  extern "C" ret name params {                                                            \
    static const auto real = reinterpret_cast<decltype(&::name)>((library).function(#name)); \
    return real args;                                                                     \
  }
