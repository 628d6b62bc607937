// ClassSnapshot::decode on arbitrary bytes (JSON text payloads and compressed ones): a
// snapshot or an exception, never a crash; a decoded snapshot encodes and decodes again.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "data/checkpoints/class_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vidaroradi::data::ClassSnapshot;
  try {
    ClassSnapshot snapshot =
        ClassSnapshot::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    ClassSnapshot::decode(snapshot.encode());
  } catch (const std::exception&) {
  }
  return 0;
}
