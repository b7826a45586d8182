// libcurl, opened when the first FTP client is made.
#include "interfaces/outside_library.h"

#include <curl/curl.h>

#include <cstdarg>

BRV_OUTSIDE_LIBRARY(curlLibrary, "libcurl", BRV_LIB_CURL)

// clang-format off
BRV_FORWARD(brv::curlLibrary(), void, curl_easy_cleanup, (CURL *curl), (curl))
BRV_FORWARD(brv::curlLibrary(), CURL *, curl_easy_init, (), ())
BRV_FORWARD(brv::curlLibrary(), CURLcode, curl_easy_perform, (CURL *curl), (curl))
BRV_FORWARD(brv::curlLibrary(), void, curl_easy_reset, (CURL *curl), (curl))
BRV_FORWARD(brv::curlLibrary(), const char *, curl_easy_strerror, (CURLcode a0), (a0))
BRV_FORWARD(brv::curlLibrary(), CURLcode, curl_global_init, (long flags), (flags))
// clang-format on

// The two calls that take one more argument of a type chosen by the option: an option's
// number tells its type (below 10000 a long, then pointers, functions, curl_off_t, blobs).
#undef curl_easy_setopt
#undef curl_easy_getinfo

extern "C" CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  using Setopt = CURLcode (*)(CURL*, CURLoption, ...);
  static const auto real = reinterpret_cast<Setopt>(brv::curlLibrary().function("curl_easy_setopt"));
  va_list list;
  va_start(list, option);
  CURLcode code;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    code = real(curl, option, va_arg(list, long));
  } else if (option < CURLOPTTYPE_OFF_T) {
    code = real(curl, option, va_arg(list, void*));  // data and function pointers alike
  } else if (option < CURLOPTTYPE_BLOB) {
    code = real(curl, option, va_arg(list, curl_off_t));
  } else {
    code = real(curl, option, va_arg(list, void*));
  }
  va_end(list);
  return code;
}

extern "C" CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  using Getinfo = CURLcode (*)(CURL*, CURLINFO, ...);
  static const auto real = reinterpret_cast<Getinfo>(brv::curlLibrary().function("curl_easy_getinfo"));
  va_list list;
  va_start(list, info);
  void* out = va_arg(list, void*);  // always a place to store the answer
  va_end(list);
  return real(curl, info, out);
}
