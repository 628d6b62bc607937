#include "data/libraries/on_demand_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace vidaroradi::data {

namespace {

std::string lastError() {
  const char* error = ::dlerror();
  return error ? error : "unknown error";
}

}  // namespace

OnDemandLibrary::OnDemandLibrary(std::string soname) : soname_(std::move(soname)) {
  // RTLD_NOW: a missing function shows here, not as a crash in the middle of an action.
  handle_ = ::dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw std::runtime_error("Cannot load " + soname_ + ": " + lastError());
}

void* OnDemandLibrary::symbol(const char* name) const {
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  if (!address) {
    throw std::runtime_error("Cannot find " + std::string(name) + " in " + soname_ + ": " +
                             lastError());
  }
  return address;
}

}  // namespace vidaroradi::data
