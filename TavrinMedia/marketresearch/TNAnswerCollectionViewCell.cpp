/*
 * Binds the nib's outlets to weak fields and ties the checkmark to the row's selection, so the
 * choice screen only selects or deselects rows.
 */
#include "TavrinMedia/marketresearch/TNAnswerCollectionViewCell.h"

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

std::string TNAnswerCollectionViewCell::identifier() { return "TNAnswerCollectionViewCell"; }

void TNAnswerCollectionViewCell::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNAnswerCollectionViewCell>("TNAnswerCollectionViewCell", "CollectionViewCell")
      .weakOutlet("value", &TNAnswerCollectionViewCell::value_)
      .weakOutlet("checkmark", &TNAnswerCollectionViewCell::checkmark_)
      .weakOutlet("separator", &TNAnswerCollectionViewCell::separator_);
}

void TNAnswerCollectionViewCell::setSelected(bool selected) {
  kit::CollectionViewCell::setSelected(selected);
  // The base has already kept the state, so a row without a checkmark view still counts as
  // selected.
  if (auto mark = checkmark()) mark->setHidden(!selected);
}

}  // namespace tavrin
