/*
 * Makes the market research screens known to a class registry. The function holds no details of
 * its own: it passes the same registry to the static registerClass of one screen after another,
 * and each screen describes itself there.
 */
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/FrameworkClassGroups.h"
#include "TavrinMedia/marketresearch/TNAnswersViewController.h"
#include "TavrinMedia/marketresearch/TNCountryViewController.h"
#include "TavrinMedia/marketresearch/TNCreateProfileViewController.h"
#include "TavrinMedia/marketresearch/TNDateOfBirthViewController.h"
#include "TavrinMedia/marketresearch/TNEmailVerficationRequiredViewController.h"
#include "TavrinMedia/marketresearch/TNEnterEmailViewController.h"
#include "TavrinMedia/marketresearch/TNGetStartedViewController.h"
#include "TavrinMedia/marketresearch/TNMailingAddressViewController.h"
#include "TavrinMedia/marketresearch/TNMarketResearchViewController.h"
#include "TavrinMedia/marketresearch/TNNameViewController.h"
#include "TavrinMedia/marketresearch/TNProcessProfileViewController.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/marketresearch/TNSuccessViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyListViewController.h"
#include "TavrinMedia/marketresearch/TNVerifyEmailViewController.h"

namespace tavrin {

// A screen added to this group needs its header included above and its own call here.
void registerMarketResearchClasses(kit::ClassRegistry& registry) {
  TNMarketResearchViewController::registerClass(registry);
  // ProfileFormViewController::registerClass refers to this base by the text
  // "TNProfileBaseViewController". The compiler does not check such names, so renaming the class
  // means changing that text as well.
  TNProfileBaseViewController::registerClass(registry);
  TNGetStartedViewController::registerClass(registry);
  TNCreateProfileViewController::registerClass(registry);
  TNAnswersViewController::registerClass(registry);
  TNDateOfBirthViewController::registerClass(registry);
  TNMailingAddressViewController::registerClass(registry);
  TNCountryViewController::registerClass(registry);
  TNNameViewController::registerClass(registry);
  TNEnterEmailViewController::registerClass(registry);
  TNProcessProfileViewController::registerClass(registry);
  TNVerifyEmailViewController::registerClass(registry);
  TNEmailVerficationRequiredViewController::registerClass(registry);
  TNSurveyListViewController::registerClass(registry);
  TNSuccessViewController::registerClass(registry);
}

}  // namespace tavrin
