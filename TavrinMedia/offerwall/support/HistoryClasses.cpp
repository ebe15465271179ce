/*
 * Hands the registry to the history screen and then to its two cell types, each of which describes
 * itself in its own static registerClass; no state is kept here.
 */
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/FrameworkClassGroups.h"
#include "TavrinMedia/offerwall/support/TNHistoryViewController.h"
#include "TavrinMedia/offerwall/support/TNIncompleteTransactionCollectionViewCell.h"
#include "TavrinMedia/offerwall/support/TNTransactionCollectionViewCell.h"

namespace tavrin {

void registerHistoryClasses(kit::ClassRegistry& registry) {
  TNHistoryViewController::registerClass(registry);
  TNTransactionCollectionViewCell::registerClass(registry);
  TNIncompleteTransactionCollectionViewCell::registerClass(registry);
}

}  // namespace tavrin
