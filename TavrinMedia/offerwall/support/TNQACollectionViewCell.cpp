/*
 * Binds the question and answer labels of the open row's cell to its nib; the page's controller
 * fills them and measures the row's height with them.
 */
#include "TavrinMedia/offerwall/support/TNQACollectionViewCell.h"

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

std::string TNQACollectionViewCell::identifier() { return "TNQACollectionViewCell"; }

void TNQACollectionViewCell::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNQACollectionViewCell>("TNQACollectionViewCell", "CollectionViewCell")
      .weakOutlet("questionLabel", &TNQACollectionViewCell::questionLabel_)
      .weakOutlet("answerLabel", &TNQACollectionViewCell::answerLabel_);
}

}  // namespace tavrin
