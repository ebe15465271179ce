#include "TavrinMedia/common/FrameworkClasses.h"

#include <memory>
#include <mutex>

#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/TNBorderedTextField.h"
#include "TavrinMedia/common/TNBorderedUIView.h"
#include "TavrinMedia/common/TNUnableToAssist.h"

namespace tavrin {

void registerFrameworkClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    kit::registerUIClasses();
    auto& registry = kit::ClassRegistry::shared();
    registry.registerClass<TNBorderedUIView>("TNBorderedUIView", "View");
    registry.registerClass<TNBorderedTextField>("TNBorderedTextField", "TextField");
    registry.registerClass<TNUnableToAssist>("TNUnableToAssist", "View");
  });
}

}  // namespace tavrin
