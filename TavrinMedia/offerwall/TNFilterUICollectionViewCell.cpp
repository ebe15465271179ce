#include "TavrinMedia/offerwall/TNFilterUICollectionViewCell.h"

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

std::string TNFilterUICollectionViewCell::identifier() { return "TNFilterUICollectionViewCell"; }

void TNFilterUICollectionViewCell::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNFilterUICollectionViewCell>("TNFilterUICollectionViewCell", "CollectionViewCell")
      .weakOutlet("name", &TNFilterUICollectionViewCell::name_)
      .weakOutlet("checkmarkImage", &TNFilterUICollectionViewCell::checkmarkImage_);
}

// The base's flag stays untouched on purpose: the mark alone tells the choice.
void TNFilterUICollectionViewCell::setSelected(bool selected) {
  if (auto mark = checkmarkImage()) mark->setHidden(!selected);
}

}  // namespace tavrin
