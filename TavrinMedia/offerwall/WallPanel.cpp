/*
 * Shows a screen over the wall either as an embedded child that slides on one constraint or as a
 * popover. open() installs the panel at its off-screen position, lays it out there, then sets the
 * slide constant to 0 and animates the layout. close() sends the same constraint back and removes
 * the child in the animation's completion. The saved title, the slide constraint and the screen
 * carry state from open() to close(), so each close belongs to an earlier open; the popover path
 * touches none of them.
 */
#include "TavrinMedia/offerwall/WallPanel.h"

#include <utility>

#include "kit/ui/Animation.h"
#include "kit/ui/VisualEffectView.h"
#include "TavrinMedia/marketresearch/TNMarketResearchViewController.h"

namespace tavrin {

namespace {

// Callers change a constraint's constant first; running the pending layout inside the animation
// block is what turns that change into movement. The block holds the view weakly, so the animation
// does not prolong its life.
void animateLayout(const std::shared_ptr<kit::View>& view, const WallPanel::Spring& spring,
                   kit::View::AnimationCompletion completion) {
  std::weak_ptr<kit::View> weakView = view;
  kit::View::animate(
      spring.duration, 0, spring.damping, spring.velocity, kit::AnimationOptions::None,
      [weakView] {
        if (auto shown = weakView.lock()) shown->layoutIfNeeded();
      },
      std::move(completion));
}

}  // namespace

// The result is a constant for the leading edge or the bottom edge, hence the two signs. A list
// 375 wide gives 375, which puts the panel's left edge at the right edge of an equally wide wall.
// A list 600 high in a wall of 700 gives -600: the panel spans y from -600 to 100, and its last
// 100 points lie behind a header of that height.
double WallPanel::offScreen(const Host& host) const {
  return style_.entry == Entry::FromRight ? host.listSize.width : -host.listSize.height;
}

void WallPanel::open(const Host& host, const std::shared_ptr<kit::ViewController>& screen) {
  auto own = host.wall.view();
  auto panel = screen->view();
  // Read before the next line overwrites the label, since close() restores the title from this
  // copy.
  savedTitle_ = host.title ? host.title->text() : std::string();
  if (host.title) host.title->setText(style_.title);
  panel->setTranslatesAutoresizingMaskIntoConstraints(false);
  const kit::LayoutConstraint::ViewMap views{{"panel", panel}};
  std::shared_ptr<kit::LayoutConstraint> span;
  std::vector<std::shared_ptr<kit::LayoutConstraint>> edges;
  if (style_.entry == Entry::FromRight) {
    // The panel must be in the wall's view before the constraints between the two are activated,
    // as they need a common ancestor. Adding it puts it on top, so the header is raised again to
    // cover it.
    own->addSubview(panel);
    if (host.header) own->bringSubviewToFront(host.header);
    // The conversion to long drops any fraction: a top of 80 yields "V:|-80-[panel]-0-|".
    edges = kit::LayoutConstraint::constraintsWithVisualFormat(
        "V:|-" + std::to_string(long(style_.top)) + "-[panel]-0-|", views);
    span = kit::LayoutConstraint::constraintWithItem(panel, kit::LayoutAttribute::Width, kit::LayoutRelation::Equal,
                                                     own, kit::LayoutAttribute::Width, 1, 0);
    slide_ = kit::LayoutConstraint::constraintWithItem(panel, kit::LayoutAttribute::Leading,
                                                       kit::LayoutRelation::Equal, own, kit::LayoutAttribute::Leading,
                                                       1, offScreen(host));
  } else {
    auto blur = std::make_shared<kit::VisualEffectView>(kit::BlurEffect{kit::BlurEffectStyle::ExtraLight});
    blur->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The backdrop is pinned to all four panel edges and sent behind the screen's content, so it
    // travels with the panel.
    panel->addSubview(blur);
    panel->sendSubviewToBack(blur);
    own->addSubview(panel);
    if (host.header) own->bringSubviewToFront(host.header);
    const kit::LayoutConstraint::ViewMap backdrop{{"blurredView", blur}};
    kit::LayoutConstraint::activateConstraints(
        kit::LayoutConstraint::constraintsWithVisualFormat("H:|-0-[blurredView]-0-|", backdrop));
    kit::LayoutConstraint::activateConstraints(
        kit::LayoutConstraint::constraintsWithVisualFormat("V:|-0-[blurredView]-0-|", backdrop));
    edges = kit::LayoutConstraint::constraintsWithVisualFormat("H:|-0-[panel]-0-|", views);
    span = kit::LayoutConstraint::constraintWithItem(panel, kit::LayoutAttribute::Height, kit::LayoutRelation::Equal,
                                                     own, kit::LayoutAttribute::Height, 1, 0);
    slide_ = kit::LayoutConstraint::constraintWithItem(panel, kit::LayoutAttribute::Bottom, kit::LayoutRelation::Equal,
                                                       own, kit::LayoutAttribute::Bottom, 1, offScreen(host));
  }
  span->setActive(true);
  slide_->setActive(true);
  kit::LayoutConstraint::activateConstraints(edges);
  host.wall.addChildViewController(screen);
  screen->didMoveToParentViewController(&host.wall);
  // Without this layout pass the off-screen position would never take effect, and the animation
  // would start from wherever the panel's frame was.
  own->layoutIfNeeded();  // waiting just off screen
  slide_->setConstant(0);
  animateLayout(own, style_.opening, nullptr);
  if (host.closeButton) host.closeButton->setHidden(true);
  screen_ = screen;
  open_ = true;
}

void WallPanel::close(const Host& host) {
  // This only marks the new target; the animated layout below performs the move.
  if (slide_) slide_->setConstant(offScreen(host));
  // The completion takes off the screen this call closes, not a newer one.
  animateLayout(host.wall.view(), kClosing, [closing = screen_](bool) {
    if (closing) removeEmbeddedChild(*closing);
  });
  if (host.closeButton) host.closeButton->setHidden(false);
  open_ = false;
  if (host.title) host.title->setText(savedTitle_.value_or(""));
}

void WallPanel::showInPopover(const Host& host, const std::shared_ptr<kit::ViewController>& screen,
                              kit::Object* sender, const std::shared_ptr<kit::Button>& fallback,
                              std::weak_ptr<kit::PopoverPresentationControllerDelegate> delegate,
                              std::function<void()> presented) {
  auto own = host.wall.view();
  // The style has to be set before the popover controller is requested, because that controller
  // exists for the popover style.
  screen->setModalPresentationStyle(kit::ModalPresentationStyle::Popover);
  if (auto popover = screen->popoverPresentationController()) {
    popover->setPermittedArrowDirections(kit::PopoverArrowDirection::Up);
    popover->setSourceView(own);
    // The pressed button's frame, from the header's coordinates into the wall's.
    const auto* button = dynamic_cast<const kit::View*>(sender);
    if (!button) button = fallback.get();
    // The frame is read as header coordinates, so the button has to be a direct subview of the
    // header for the arrow to meet it.
    if (button) popover->setSourceRect(own->convertRectFromView(button->frame(), host.header.get()));
    popover->setDelegate(std::move(delegate));
  }
  // A wall 1000 points high gives a popover of 360 by 650.
  screen->setPreferredContentSize({kPopoverWidth, kPopoverHeightShare * own->frame().size.height});
  host.wall.present(screen, true, std::move(presented));
}

}  // namespace tavrin
