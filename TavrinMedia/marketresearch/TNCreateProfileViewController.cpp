/*
 * Restyles the inherited Next button once the base class has done its own loading; the rest of the
 * screen's behaviour comes from TNProfileBaseViewController.
 */
#include "TavrinMedia/marketresearch/TNCreateProfileViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Color.h"

namespace tavrin {

TNCreateProfileViewController::TNCreateProfileViewController(std::optional<std::string> nibName,
                                                             const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNCreateProfileViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNCreateProfileViewController>("TNCreateProfileViewController",
                                                        "TNProfileBaseViewController");
}

void TNCreateProfileViewController::viewDidLoad() {
  // The base goes first, since it rounds the same button and would otherwise overwrite the radius
  // set below.
  TNProfileBaseViewController::viewDidLoad();
  auto button = nextBtn();
  if (!button) return;
  // Taken by reference, so the settings act on the button's own layer.
  auto& layer = button->layer();
  layer.cornerRadius = 6.0;
  layer.borderColor = kit::Color::clearColor();
  button->setClipsToBounds(true);
  layer.shouldRasterize = false;
}

}  // namespace tavrin
