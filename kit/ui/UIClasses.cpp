// The single entry point that registers every kit/ui class a nib may name.
// Each part of kit/ui registers its classes in its own function; add yours
// to the list below (one line), declared right here so that no header is
// shared.
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Nib.h"

namespace kit {

// Defined in the files of each part.
void registerCoreUIClasses(ClassRegistry& registry);  // CoreUIClasses.cpp: View, Label, Button, …
void registerCollectionClasses(ClassRegistry& registry);  // CollectionClasses.cpp: ScrollView, CollectionView, …
void registerTextAndTableClasses(ClassRegistry& registry);  // TextAndTableClasses.cpp: TextField, TableView, …
void registerConstraintAndControlClasses(ClassRegistry& registry);  // ConstraintAndControlClasses.cpp

namespace {
using RegisterFunction = void (*)(ClassRegistry&);

// In order: a part may extend classes registered above it.
constexpr RegisterFunction kRegisterFunctions[] = {
    registerCoreUIClasses,
    registerCollectionClasses,
    registerTextAndTableClasses,
    registerConstraintAndControlClasses,
};
}  // namespace

void registerUIClasses() {
  KIT_ASSERT_MAIN_THREAD();
  static bool registered = false;
  if (registered) return;
  registered = true;
  auto& registry = ClassRegistry::shared();
  for (auto function : kRegisterFunctions) function(registry);
  installNibLoader();
}

}  // namespace kit
