/*
 * Ties the closed question row to its nib: the class registers under the same string that
 * identifier() returns, with the question label as its one outlet.
 */
#include "TavrinMedia/offerwall/support/TNQuestionCollectionViewCell.h"

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

std::string TNQuestionCollectionViewCell::identifier() { return "TNQuestionCollectionViewCell"; }

void TNQuestionCollectionViewCell::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNQuestionCollectionViewCell>("TNQuestionCollectionViewCell", "CollectionViewCell")
      .weakOutlet("questionLabel", &TNQuestionCollectionViewCell::questionLabel_);
}

}  // namespace tavrin
