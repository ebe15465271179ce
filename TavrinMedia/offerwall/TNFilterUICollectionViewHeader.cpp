/*
 * Names the section title view and ties its label to the nib; the filters screen registers and
 * dequeues the view under that one identifier.
 */
#include "TavrinMedia/offerwall/TNFilterUICollectionViewHeader.h"

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

std::string TNFilterUICollectionViewHeader::identifier() { return "TNFilterUICollectionViewHeader"; }

void TNFilterUICollectionViewHeader::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNFilterUICollectionViewHeader>("TNFilterUICollectionViewHeader", "CollectionReusableView")
      .weakOutlet("name", &TNFilterUICollectionViewHeader::name_);
}

}  // namespace tavrin
