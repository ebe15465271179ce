/*
 * Gives the questionnaire screens their shared Next and Previous behaviour. viewDidLoad rounds the
 * buttons, the enable and disable methods switch Next between its two looks, and a tap goes to the
 * flow with the screen's own index. Buttons and delegate are held weakly and locked at each use,
 * so a missing one means no effect.
 */
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"

#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/common/ViewRounded.h"

namespace tavrin {

namespace {

constexpr double kButtonRadius = 4.0;

}  // namespace

// Subclasses pass a null bundle straight through; the fallback is chosen here, in one place.
TNProfileBaseViewController::TNProfileBaseViewController(std::optional<std::string> nibName,
                                                         const kit::Bundle* nibBundle)
    : kit::ViewController(std::move(nibName), nibBundle ? nibBundle : &kit::Bundle::bundleForClass()) {}

void TNProfileBaseViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNProfileBaseViewController>("TNProfileBaseViewController", "ViewController")
      .weakOutlet("nextBtn", &TNProfileBaseViewController::nextBtn_)
      .weakOutlet("prevBtn", &TNProfileBaseViewController::prevBtn_)
      .action("onNextBtnPressed:", &TNProfileBaseViewController::onNextBtnPressed)
      .action("onPrevBtnPressed:", &TNProfileBaseViewController::onPrevBtnPressed);
}

void TNProfileBaseViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  if (auto button = nextBtn()) makeRoundedCorner(*button, kButtonRadius);
  if (auto button = prevBtn()) makeRoundedCorner(*button, kButtonRadius);
}

// The enabled flag and the colour are changed together, here and in disableNextBtn, so the look
// matches what a tap does.
void TNProfileBaseViewController::enableNextBtn() {
  auto button = nextBtn();
  if (!button) return;
  button->setEnabled(true);
  button->setBackgroundColor(colorFromHex(std::string("0F9FD1")));
}

void TNProfileBaseViewController::disableNextBtn() {
  auto button = nextBtn();
  if (!button) return;
  button->setEnabled(false);
  button->setBackgroundColor(colorFromHex(std::string("#DFDFDF")));
}

// Sends where the screen is, not where to go: the flow works out the next view from the index.
void TNProfileBaseViewController::onNextBtnPressed(kit::Object*) {
  if (auto flow = delegate()) flow->nextView(long(index()));
}

void TNProfileBaseViewController::onPrevBtnPressed(kit::Object*) {
  if (auto flow = delegate()) flow->previousView(long(index()));
}

}  // namespace tavrin
