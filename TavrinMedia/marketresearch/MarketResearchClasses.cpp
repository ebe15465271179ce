#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/FrameworkClassGroups.h"
#include "TavrinMedia/marketresearch/TNSurveyCollectionViewCell.h"

namespace tavrin {

void registerMarketResearchClasses(kit::ClassRegistry& registry) { TNSurveyCollectionViewCell::registerClass(registry); }

}  // namespace tavrin
