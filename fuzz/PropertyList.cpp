// Property lists, binary or XML, as user defaults and bundles read them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto value = kit::parsePropertyList(bytes, &error);
  if (value) (void)value->dump();
  return 0;
}
