#pragma once

// The frame of a repository change: learn the class of the row first (a read outside any
// transaction), then run the action in the class writer for that class.
//
// Lambdas are handed over as named std::function parameters on purpose: g++ 12 destroys a
// temporary that is built inside a co_await expression twice.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "data/async/task.h"
#include "data/checkpoints/class_writer.h"

namespace vidaroradi::data {

template <class T>
Task<T> writeInClass(Task<std::int64_t> classLookup, ClassWriter& writer,
                     std::function<T(WriteContext&)> action) {
  std::int64_t classId = co_await classLookup;
  Task<T> write = writer.write<T>(classId, std::move(action));
  if constexpr (std::is_void_v<T>) {
    co_await write;
  } else {
    co_return co_await write;
  }
}

}  // namespace vidaroradi::data
