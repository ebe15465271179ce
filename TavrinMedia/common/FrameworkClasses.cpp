/*
 * Fills the process's shared class registry in a single run: the kit's classes, the common views,
 * the offer wall and survey classes, then the groups that each screen area registers for itself.
 */
#include "TavrinMedia/common/FrameworkClasses.h"

#include <memory>
#include <mutex>

#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/FrameworkClassGroups.h"
#include "TavrinMedia/common/TNBorderedTextField.h"
#include "TavrinMedia/common/TNBorderedUIView.h"
#include "TavrinMedia/common/TNUnableToAssist.h"
#include "TavrinMedia/marketresearch/TNSurveyCollectionViewCell.h"
#include "TavrinMedia/offerwall/TNOfferDateCompletedView.h"
#include "TavrinMedia/offerwall/TNOfferTimeCompletedView.h"
#include "TavrinMedia/offerwall/TNOfferUICollectionViewCell.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "TavrinMedia/offerwall/TNSeperateCellCollectionViewCell.h"

namespace tavrin {

void registerFrameworkClasses() {
  // Threads that arrive during the first call wait until the whole block has finished, so none
  // returns with a half-filled registry. Later calls do nothing.
  static std::once_flag once;
  std::call_once(once, [] {
    // The kit's own classes go in before the entries below that refer to "View" and "TextField" by
    // name.
    kit::registerUIClasses();
    auto& registry = kit::ClassRegistry::shared();
    registry.registerClass<TNBorderedUIView>("TNBorderedUIView", "View");
    registry.registerClass<TNBorderedTextField>("TNBorderedTextField", "TextField");
    registry.registerClass<TNUnableToAssist>("TNUnableToAssist", "View");
    TNOfferUICollectionViewCell::registerClass(registry);
    TNSeperateCellCollectionViewCell::registerClass(registry);
    TNOfferDateCompletedView::registerClass(registry);
    TNOfferTimeCompletedView::registerClass(registry);
    TNSurveyCollectionViewCell::registerClass(registry);
    TNOffersViewController::registerClass(registry);
    // A new screen area adds its group call here, inside the once block.
    registerFiltersClasses(registry);
    registerSupportClasses(registry);
    registerHistoryClasses(registry);
    registerTicketFormClasses(registry);
    registerMarketResearchClasses(registry);
  });
}

}  // namespace tavrin
