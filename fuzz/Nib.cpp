// Nib documents: checked, then instantiated, with kit's and the framework's
// classes registered.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Nib.h"
#include "TavrinMedia/FrameworkClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = [] {
    kit::RunLoop::main().bindToCurrentThread();
    kit::registerUIClasses();
    tavrin::registerFrameworkClasses();
    return true;
  }();
  (void)ready;
  auto document = nlohmann::json::parse(data, data + size, nullptr, false);
  if (document.is_discarded()) return 0;
  try {
    auto nib = kit::Nib::nibWithJSON("Fuzz", document, kit::Bundle::bundleForClass());
    (void)nib->ownerClass();
    (void)nib->instantiateWithOwner(nullptr);
  } catch (const kit::NibError&) {
    // a clear error is the expected end of a bad document
  }
  kit::RunLoop::main().runOnce();
  return 0;
}
