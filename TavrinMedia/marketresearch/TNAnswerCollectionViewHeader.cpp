/*
 * Registers the header's class and binds its one label, into which the choice screen writes the
 * question each time it dequeues the header.
 */
#include "TavrinMedia/marketresearch/TNAnswerCollectionViewHeader.h"

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

std::string TNAnswerCollectionViewHeader::identifier() { return "TNAnswerCollectionViewHeader"; }

void TNAnswerCollectionViewHeader::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNAnswerCollectionViewHeader>("TNAnswerCollectionViewHeader", "CollectionReusableView")
      .weakOutlet("questionLabel", &TNAnswerCollectionViewHeader::questionLabel_);
}

}  // namespace tavrin
