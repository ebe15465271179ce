#pragma once
// A screen that the offer wall shows from a header button. On the phone it
// is a panel: a child controller whose view slides in under the header on a
// spring, while the header title names it and the close button hides. On
// the pad it is a popover anchored to the pressed button instead, and the
// header stays as it is.
//
// Threading: main thread only; the slides run on the main run loop.
//
//   WallPanel support{{.title = "Support", .entry = WallPanel::Entry::FromRight, .top = 80, ...}};
//   support.open(wall.panelHost(), supportScreen);
//   support.close(wall.panelHost());   // slides out, then takes the screen off the wall
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/PopoverPresentationController.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT WallPanel {
 public:
  enum class Entry {
    FromRight,  // as wide as the wall, `top` points down to the bottom
    FromAbove,  // as high as the wall, dropping in over a blurred backdrop
  };
  struct Spring {
    double duration = 0.5;
    double damping = 1.0;
    double velocity = 0.5;
  };
  struct Style {
    std::string title;
    Entry entry = Entry::FromRight;
    double top = 0;  // FromRight only
    Spring opening{};
  };
  // The parts of the wall that a panel works with.
  struct Host {
    kit::ViewController& wall;
    std::shared_ptr<kit::View> header;
    std::shared_ptr<kit::Label> title;
    std::shared_ptr<kit::Button> closeButton;
    kit::Size listSize;  // the list's bounds: how far off screen a panel waits
  };

  // Every panel slides out alike.
  static constexpr Spring kClosing{0.5, 1.0, 0.5};
  static constexpr double kPopoverWidth = 360;
  static constexpr double kPopoverHeightShare = 0.65;

  explicit WallPanel(Style style) : style_(std::move(style)) {}

  bool isOpen() const { return open_; }
  // The edge constraint that the slide moves; none before the first opening.
  const std::shared_ptr<kit::LayoutConstraint>& slideConstraint() const { return slide_; }
  // The header title saved at the last opening.
  const std::optional<std::string>& savedTitle() const { return savedTitle_; }

  // Adds the screen as a child under the header and slides it in.
  void open(const Host& host, const std::shared_ptr<kit::ViewController>& screen);
  // Slides the open screen out, and at once shows the close button and
  // gives the header its title back. The screen leaves the wall when its
  // slide ends; a screen opened meanwhile stays.
  void close(const Host& host);

  // Presents the screen in a popover with its arrow up at the pressed
  // button (`fallback` when the sender is no view); `presented` runs when
  // the presentation has completed.
  static void showInPopover(const Host& host, const std::shared_ptr<kit::ViewController>& screen,
                            kit::Object* sender, const std::shared_ptr<kit::Button>& fallback,
                            std::weak_ptr<kit::PopoverPresentationControllerDelegate> delegate,
                            std::function<void()> presented);

 private:
  // The slide constraint's constant while the panel waits off screen.
  double offScreen(const Host& host) const;

  Style style_;
  bool open_ = false;
  std::shared_ptr<kit::ViewController> screen_;
  std::shared_ptr<kit::LayoutConstraint> slide_;
  std::optional<std::string> savedTitle_;
};

}  // namespace tavrin
