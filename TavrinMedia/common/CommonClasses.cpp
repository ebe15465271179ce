/*
 * Enters three shared view classes in the caller's registry, each under its own name and paired
 * with the kit name "View" or "TextField".
 */
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/FrameworkClassGroups.h"
#include "TavrinMedia/common/TNBorderedTextField.h"
#include "TavrinMedia/common/TNBorderedUIView.h"
#include "TavrinMedia/common/TNUnableToAssist.h"

namespace tavrin {

void registerCommonClasses(kit::ClassRegistry& registry) {
  registry.registerClass<TNBorderedUIView>("TNBorderedUIView", "View");
  registry.registerClass<TNBorderedTextField>("TNBorderedTextField", "TextField");
  registry.registerClass<TNUnableToAssist>("TNUnableToAssist", "View");
}

}  // namespace tavrin
