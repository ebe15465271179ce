/*
 * Runs the survey-profile flow by swapping child screens under a fixed header. A screen calls back
 * through nextView, previousView or showQuestions; these work out a view index, and loadView makes
 * the screen with getVCForIndex, fills it with configureVCForIndex and fades it in. Answers go
 * into one process-wide profile, from which a choice screen made later gets its selection back.
 * viewDidLoad must read the tables before the first loadView, because each new screen is handed
 * them. endFlow drops the profile and goes back to the offer wall or the survey list.
 */
#include "TavrinMedia/marketresearch/TNMarketResearchViewController.h"

#include "TavrinMedia/FrameworkClasses.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/PropertyList.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/marketresearch/TNAnswersViewController.h"
#include "TavrinMedia/marketresearch/TNCountryViewController.h"
#include "TavrinMedia/marketresearch/TNCreateProfileViewController.h"
#include "TavrinMedia/marketresearch/TNDateOfBirthViewController.h"
#include "TavrinMedia/marketresearch/TNEnterEmailViewController.h"
#include "TavrinMedia/marketresearch/TNGetStartedViewController.h"
#include "TavrinMedia/marketresearch/TNMailingAddressViewController.h"
#include "TavrinMedia/marketresearch/TNNameViewController.h"
#include "TavrinMedia/marketresearch/TNProcessProfileViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyListViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"
#include "TavrinMedia/marketresearch/TNVerifyEmailViewController.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"

namespace tavrin {

namespace {

constexpr std::size_t kSurveyListIndex = 21;
// The questions take view indices 2 to 18, so 18 - 2 + 1 = 17.
constexpr std::size_t kQuestionCount = 17;
constexpr double kFadeDuration = 0.25;
constexpr double kCountryMoveDuration = 0.2;
constexpr double kCountryTopMargin = 20;

using ScreenFactory = std::function<std::shared_ptr<TNProfileBaseViewController>()>;

// The lambda constructs the screen without arguments, so the default nib name and bundle of its
// constructor apply.
template <class Screen>
ScreenFactory factoryOf() {
  return [] { return std::make_shared<Screen>(); };
}

// The classes that have a view index of their own; every other index shows
// the choice screen.
const std::map<long, std::pair<std::string, ScreenFactory>>& screenClasses() {
  // Allocated once and never deleted, so no destructor runs at process exit. Name and factory
  // share an entry, which keeps getControllerClass and getVCForIndex in step when a screen is
  // added.
  static const auto* table = new std::map<long, std::pair<std::string, ScreenFactory>>{
      {0, {"TNGetStartedViewController", factoryOf<TNGetStartedViewController>()}},
      {1, {"TNCreateProfileViewController", factoryOf<TNCreateProfileViewController>()}},
      {3, {"TNDateOfBirthViewController", factoryOf<TNDateOfBirthViewController>()}},
      {15, {"TNMailingAddressViewController", factoryOf<TNMailingAddressViewController>()}},
      {16, {"TNCountryViewController", factoryOf<TNCountryViewController>()}},
      {17, {"TNNameViewController", factoryOf<TNNameViewController>()}},
      {18, {"TNEnterEmailViewController", factoryOf<TNEnterEmailViewController>()}},
      {19, {"TNProcessProfileViewController", factoryOf<TNProcessProfileViewController>()}},
      {20, {"TNVerifyEmailViewController", factoryOf<TNVerifyEmailViewController>()}},
      {21, {"TNSurveyListViewController", factoryOf<TNSurveyListViewController>()}},
  };
  return *table;
}

// The property list of the framework's bundle, when it is there and of the kind.
nlohmann::json readTable(const std::string& name, bool list) {
  // The fallback has the kind the caller asked for, so a missing or malformed file leaves the flow
  // with an empty table and not with a null value.
  const auto empty = list ? nlohmann::json::array() : nlohmann::json::object();
  const auto path = kit::Bundle::bundleForClass().pathForResource(name, "plist");
  if (!path) {
    kit::log("TNMarketResearchViewController: no property list \"" + name + "\" in the framework's bundle");
    return empty;
  }
  auto table = kit::readPropertyList(*path);
  if (!table || (list ? !table->is_array() : !table->is_object())) {
    kit::log("TNMarketResearchViewController: the property list \"" + name + "\" is no " +
             (list ? "list" : "dictionary"));
    return empty;
  }
  return std::move(*table);
}

}  // namespace

void removeEmbeddedChild(kit::ViewController& child) {
  // The parent may hold the last reference.
  auto keep = child.sharedAs<kit::ViewController>();
  // Order matters: the child hears of the move first, then loses its view, and leaves the parent's
  // children last. viewIfLoaded keeps a child that was never shown from loading its view just to
  // have it removed.
  child.willMoveToParentViewController(nullptr);
  if (auto own = child.viewIfLoaded()) own->removeFromSuperview();  // its ties to the parent's view go too
  child.removeFromParentViewController();
}

TNMarketResearchViewController::TNMarketResearchViewController(std::optional<std::string> nibName,
                                                               const kit::Bundle* nibBundle)
    : kit::ViewController(std::move(nibName), nibBundle ? nibBundle : &kit::Bundle::bundleForClass()) {
  // The framework's classes need no call of the host's.
  registerFrameworkClasses();
}

TNMarketResearchViewController::~TNMarketResearchViewController() = default;

void TNMarketResearchViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNMarketResearchViewController>("TNMarketResearchViewController", "ViewController")
      .weakOutlet("mainHeading", &TNMarketResearchViewController::mainHeading_)
      .weakOutlet("subHeading", &TNMarketResearchViewController::subHeading_)
      .action("onClosePressed:", &TNMarketResearchViewController::onClosePressed);
}

// --- host app -------------------------------------------------------------------------

std::shared_ptr<TNMarketResearchViewController> TNMarketResearchViewController::newMarketResearchForPublisherId(
    std::string pubId, std::string profileId, std::string subId1, std::weak_ptr<TNMarketResearchVCDelegate> delegate) {
  // The ids live in the shared client and not in the flow, so making a second flow replaces those
  // of the first.
  auto& api = TavrinRestAPI::sharedInstance();
  api.setPubId(std::move(pubId));
  api.setProfileId(std::move(profileId));
  api.setSubId1(std::move(subId1));
  auto flow = std::make_shared<TNMarketResearchViewController>("TNMarketResearchViewController",
                                                               &kit::Bundle::bundleForClass());
  flow->setDelegate(std::move(delegate));
  return flow;
}

std::shared_ptr<TNMarketResearchViewController> TNMarketResearchViewController::unityMarketResearchForPublisherId(
    std::string pubId, std::string profileId, std::string subId1, std::weak_ptr<TNMarketResearchVCDelegate> delegate) {
  TavrinRestAPI::sharedInstance().setIsUnity(true);
  return newMarketResearchForPublisherId(std::move(pubId), std::move(profileId), std::move(subId1),
                                         std::move(delegate));
}

void TNMarketResearchViewController::setSubid2(std::optional<std::string> value) {
  TavrinRestAPI::sharedInstance().setSubId2(std::move(value));
}

void TNMarketResearchViewController::setSubid3(std::optional<std::string> value) {
  TavrinRestAPI::sharedInstance().setSubId3(std::move(value));
}

void TNMarketResearchViewController::setSubid4(std::optional<std::string> value) {
  TavrinRestAPI::sharedInstance().setSubId4(std::move(value));
}

// --- the shared profile -------------------------------------------------------------------

std::shared_ptr<TNSurveyProfile>& TNMarketResearchViewController::sharedProfile() {
  // Returns a reference to the slot itself, so that endFlow can empty it and ensureProfile can
  // fill it again. The slot is never destroyed.
  static auto* profile = new std::shared_ptr<TNSurveyProfile>();
  return *profile;
}

// The caller gets its own share: a profile already handed out outlives the reset in endFlow, while
// the next call here makes a blank one.
std::shared_ptr<TNSurveyProfile> TNMarketResearchViewController::ensureProfile() {
  auto& profile = sharedProfile();
  if (!profile) profile = std::make_shared<TNSurveyProfile>();
  return profile;
}

// --- screens ----------------------------------------------------------------------------------

void TNMarketResearchViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  ensureProfile();
  answersData_ = readTable("surveyanswers", false);
  questionsData_ = readTable("surveyquestions", true);
  // The keys belong to the choice screens, 2 and 4 to 14. Index 3 and indices 15 to 18 have screen
  // classes of their own, so configureVCForIndex stops before it looks up a key for them.
  propertyNames_ = {{2, "gender"},     {4, "marital"},    {5, "children"}, {6, "hispanic"},
                    {7, "ethnic"},     {8, "pets"},       {9, "employment"}, {10, "education"},
                    {11, "pretax"},    {12, "residence"}, {13, "occupation"}, {14, "devices"}};
  loadView(kSurveyListIndex, false);
}

void TNMarketResearchViewController::setHeadings(std::size_t index) {
  std::string main = "Fill Out Your Survey Profile";
  std::string sub;
  // Index 2 gives "Question 1 of 17" and index 18 gives "Question 17 of 17". Index 19 keeps the
  // default heading with an empty second line, which is still written so that the text of the
  // screen before is cleared.
  if (index == 0 || index == 1)
    main = "Take Surveys - Earn Rewards";
  else if (index == 20)
    main = "Verify Your Email";
  else if (index == kSurveyListIndex)
    main = "Choose From Available Surveys";
  else if (index != 19)
    sub = "Question " + std::to_string(long(index) - 1) + " of " + std::to_string(kQuestionCount);
  if (auto label = mainHeading()) label->setText(main);
  if (auto label = subHeading()) label->setText(sub);
}

void TNMarketResearchViewController::loadView(std::size_t index, bool animated) {
  // A screen asking for another while it is installed: the later request
  // wins and shows at once.
  const bool reentered = installing_ > 0;
  if (reentered) animated = false;
  // Each call takes a number of its own. When installs_ has moved on by the time the screen is in
  // place, a nested call has replaced it.
  const unsigned long install = ++installs_;

  setHeadings(index);
  // The old screen is saved and visibleChildVC_ replaced before the installation starts, so a
  // nested call finds this half-installed screen as its own old one and removes it.
  auto old = visibleChildVC_;
  auto screen = getVCForIndex(index);
  visibleChildVC_ = screen;
  // The counter brackets the steps in which the new screen's code can run, such as loading its
  // view. Example: call 1 installs A, and A asks for B; call 2 sees installing_ at 1, shows B
  // without a fade and sets installs_ to 2. Back in call 1, 1 differs from 2, so it adds its own
  // old screen to the list and stops.
  ++installing_;
  addChildViewController(screen);
  configureVCForIndex(index, screen);
  auto flowView = view();
  auto screenView = screen->view();
  flowView->addSubview(screenView);
  --installing_;

  if (install != installs_) {
    // Replaced while installing: the winner removes this screen as its old
    // one when its fade completes, and this call's old screen with it.
    if (old && leaving_) leaving_->push_back(std::move(old));
    return;
  }

  screenView->setAlpha(0);
  // Must be off before the constraints below are activated, or the constraints made from the
  // view's autoresizing mask would conflict with them.
  screenView->setTranslatesAutoresizingMaskIntoConstraints(false);
  auto horizontal = kit::LayoutConstraint::constraintsWithVisualFormat("H:|-0-[visibleChildVC]-0-|",
                                                                       {{"visibleChildVC", screenView}});
  // Kept in a member, unlike the other constraints, because moveTopMargin changes its constant
  // later. It belongs to the current child and is replaced at each swap.
  verticalTopMargin_ = kit::LayoutConstraint::constraintWithItem(
      screenView, kit::LayoutAttribute::Top, kit::LayoutRelation::Equal, flowView, kit::LayoutAttribute::Top, 1,
      double(kHeaderHeight));
  auto bottom = kit::LayoutConstraint::constraintWithItem(screenView, kit::LayoutAttribute::Bottom,
                                                          kit::LayoutRelation::Equal, flowView,
                                                          kit::LayoutAttribute::Bottom, 1, 0);
  verticalTopMargin_->setActive(true);
  bottom->setActive(true);
  kit::LayoutConstraint::activateConstraints(horizontal);
  screen->didMoveToParentViewController(this);

  // A new list for each swap: the completion of an earlier fade still holds its own list, so
  // starting another swap before that fade ends loses no removal.
  leaving_ = std::make_shared<ScreenList>();
  if (old) leaving_->push_back(old);
  auto oldView = old ? old->viewIfLoaded() : nullptr;
  kit::View::animate(
      animated ? kFadeDuration : 0,
      [oldView, screenView] {
        if (oldView) oldView->setAlpha(0);
        screenView->setAlpha(1);
      },
      [leaving = leaving_](bool) {
        for (const auto& gone : *leaving) removeEmbeddedChild(*gone);
        leaving->clear();
      });
}

std::shared_ptr<TNProfileBaseViewController> TNMarketResearchViewController::getVCForIndex(std::size_t index) {
  const auto& classes = screenClasses();
  auto found = classes.find(long(index));
  auto screen = found != classes.end() ? found->second.second() : std::make_shared<TNAnswersViewController>();
  // Delegate, index, profile and tables are set before loadView asks for the screen's view, so
  // they are there when that view loads.
  screen->setDelegate(sharedAs<TNMarketResearchViewController>());
  screen->setIndex(index);
  screen->setProfile(ensureProfile());
  screen->setQuestionsData(questionsData_);
  screen->setAnswersData(answersData_);
  return screen;
}

std::string TNMarketResearchViewController::getControllerClass(long index) {
  const auto& classes = screenClasses();
  auto found = classes.find(index);
  return found != classes.end() ? found->second.first : "TNAnswersViewController";
}

void TNMarketResearchViewController::configureVCForIndex(
    std::size_t index, const std::shared_ptr<TNProfileBaseViewController>& viewController) {
  // The lower bound also protects the subtraction below, since an unsigned 0 - 2 would wrap to a
  // huge position. Index 2 reads entry 0 of the questions and index 18 reads entry 16.
  if (!viewController || index < 2 || index > 18) return;
  const std::size_t position = index - 2;
  if (!questionsData_.is_array() || position >= questionsData_.size()) return;
  const auto& entry = questionsData_[position];
  if (!entry.is_object()) return;
  if (auto text = entry.find("text"); text != entry.end() && text->is_string())
    viewController->setQuestionText(text->get<std::string>());
  auto id = entry.find("id");
  if (id == entry.end() || !id->is_string()) return;

  // One text a row, so that a row keeps its answer's position (the body
  // reads the codes at the same positions).
  std::vector<std::string> texts;
  if (auto answers = answersData_.find(id->get<std::string>());
      answers != answersData_.end() && answers->is_array())
    for (const auto& answer : *answers) {
      std::string text;
      // The text is the value of the object's first member. Anything else gives an empty text that
      // still takes its row: if the second of three answers is malformed, the third stays at
      // position 2.
      if (answer.is_object() && !answer.empty() && answer.begin()->is_string()) text = answer.begin()->get<std::string>();
      texts.push_back(std::move(text));
    }

  // The form screens end here with just their question text; what follows needs a choice screen.
  auto choice = std::dynamic_pointer_cast<TNAnswersViewController>(viewController);
  if (!choice) return;
  // Loads its view first: its viewDidLoad sets the defaults set below.
  choice->view()->setTranslatesAutoresizingMaskIntoConstraints(false);
  // The date row is the last answer: five texts give row 4, and no texts give -1.
  if (long(index) == kChildrenViewIndex)
    choice->setDateRowIndex(long(texts.size()) - 1);
  else if (long(index) == kPetsViewIndex || long(index) == kDevicesViewIndex)
    if (auto list = choice->collectionView()) list->setAllowsMultipleSelection(true);
  choice->setDatasource(std::move(texts));
  auto key = propertyNames_.find(long(index));
  if (key == propertyNames_.end()) return;
  choice->setPropertyKey(key->second);

  // A stored list is passed on as it is and a single answer becomes a list of one. With neither
  // stored, the selection is left alone.
  const auto stored = ensureProfile()->valueForKey(key->second);
  if (const auto* list = std::get_if<TNSurveyProfile::AnswerList>(&stored))
    choice->setSelectedIndices(*list);
  else if (const auto* one = std::get_if<TNSurveyProfile::Answer>(&stored))
    choice->setSelectedIndices({*one});
}

void TNMarketResearchViewController::childDOBChanged(kit::Date date) { ensureProfile()->setDob_child(date); }

void TNMarketResearchViewController::onClosePressed(kit::Object*) {
  // The screen being shown, not the first child: during a fade that is the
  // one going away.
  if (visibleChildVC_ && long(visibleChildVC_->index()) == kSuccessViewIndex) nextView(kSuccessViewIndex);
  if (auto host = delegate()) host->onCloseMarketResearchVCPressed();
}

// --- TNProfileQuestionsDelegate ----------------------------------------------------------------

void TNMarketResearchViewController::answerChanged(const std::string& key, const kit::IndexPath& response) {
  ensureProfile()->setValue(response, key);
}

void TNMarketResearchViewController::answerChangedResponses(const std::string& key,
                                                            const std::vector<kit::IndexPath>& responses) {
  ensureProfile()->setValue(responses, key);
}

void TNMarketResearchViewController::showQuestions() { loadView(ensureProfile()->lastFilledViewIndex(), true); }

// Before the first screen is installed there is no constraint and nothing moves. The layout pass
// runs inside the animation block, so the new constant shows as a movement and not a jump. Going
// from 90 to 20 raises the child's top by 70 points, and as its bottom stays pinned, it grows by
// as much.
void TNMarketResearchViewController::moveTopMargin(double constant) {
  if (!verticalTopMargin_) return;
  verticalTopMargin_->setConstant(constant);
  auto flowView = view();
  kit::View::animate(kCountryMoveDuration, [flowView] { flowView->layoutIfNeeded(); });
}

void TNMarketResearchViewController::countryInputBegin() { moveTopMargin(kCountryTopMargin); }

void TNMarketResearchViewController::countryInputEnd() { moveTopMargin(double(kHeaderHeight)); }

void TNMarketResearchViewController::nextView(long index) {
  if (index == kSuccessViewIndex || index == long(kSurveyListIndex)) {
    endFlow();
    return;
  }
  // The clamp comes before the cast, because a negative value would turn into a huge unsigned
  // index: -5 gives 0, and 18 gives 19.
  loadView(std::size_t(std::max(index + 1, 0L)), true);
}

void TNMarketResearchViewController::endFlow() {
  // The slot is emptied first, so the survey list loaded below is already given a new, blank
  // profile.
  sharedProfile().reset();
  // Embedded in the offer wall, the flow refreshes the wall and takes itself out. The parent is
  // looked up before the removal, which ends that tie.
  if (auto wall = std::dynamic_pointer_cast<TNOffersViewController>(parentViewController())) {
    wall->refreshSurveysAndOffers();
    removeEmbeddedChild(*this);
    return;
  }
  loadView(kSurveyListIndex, true);
}

// Going back from index 0 gives -1, which is raised to 0, so the first screen is shown anew.
void TNMarketResearchViewController::previousView(long index) {
  loadView(std::size_t(std::max(index - 1, 0L)), true);
}

}  // namespace tavrin
