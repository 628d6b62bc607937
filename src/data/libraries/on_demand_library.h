#pragma once

#include <string>

namespace vidaroradi::data {

// A shared library opened when an action first needs it instead of when the program starts:
// printing, avatars, backups, spreadsheets and the update check each bring a tree of
// libraries, together about 30 ms of every start to load and link. It is opened by its
// soname, the way the dynamic linker would have found it, and stays loaded for the rest of
// the process.
class OnDemandLibrary {
 public:
  // Throws std::runtime_error when the library cannot be loaded.
  explicit OnDemandLibrary(std::string soname);
  OnDemandLibrary(const OnDemandLibrary&) = delete;
  OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

  // The function `name` as a pointer of the type `Function` (taken from the library's own
  // header with decltype). Throws std::runtime_error when the library lacks it.
  template <class Function>
  Function function(const char* name) const {
    return reinterpret_cast<Function>(symbol(name));
  }

 private:
  void* symbol(const char* name) const;

  std::string soname_;
  void* handle_;  // never closed: code of the library may still run from callbacks
};

}  // namespace vidaroradi::data
