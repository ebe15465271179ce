#include "TavrinMedia/rewardedvideo/TNVideoPlayerSupport.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "kit/foundation/Bundle.h"
#include "kit/media/MoviePlayerController.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/View.h"

namespace tavrin {

std::shared_ptr<kit::MoviePlayerController> makeStreamPlayer(kit::View& screen, const std::optional<std::string>& url) {
  auto player = std::make_shared<kit::MoviePlayerController>(url.value_or(""));
  player->setControlStyle(kit::MovieControlStyle::None);
  const auto& playerView = player->view();
  playerView->setTranslatesAutoresizingMaskIntoConstraints(false);
  player->setMovieSourceType(kit::MovieSourceType::File);
  screen.addSubview(playerView);
  const kit::LayoutConstraint::ViewMap views{{"streamPlayer", playerView}};
  kit::LayoutConstraint::activateConstraints(
      kit::LayoutConstraint::constraintsWithVisualFormat("V:|-0-[streamPlayer]-0-|", views));
  kit::LayoutConstraint::activateConstraints(
      kit::LayoutConstraint::constraintsWithVisualFormat("H:|-0-[streamPlayer]-0-|", views));
  return player;
}

unsigned long secondsLeft(const kit::MoviePlayerController* player) {
  if (!player) return 0;
  const double left = player->duration() - player->currentPlaybackTime();
  // Converting NaN, a negative or an out-of-range number to an unsigned
  // integer is undefined.
  if (!(left > 0) || !std::isfinite(left)) return 0;
  if (left >= double(std::numeric_limits<unsigned long>::max())) return std::numeric_limits<unsigned long>::max();
  return static_cast<unsigned long>(left);
}

bool updateCountDownLabel(kit::Label* label, const kit::MoviePlayerController* player) {
  const unsigned long left = secondsLeft(player);
  if (label) {
    char text[32];
    std::snprintf(text, sizeof text, "%lu", left);
    label->setText(text);
    label->setHidden(false);
  }
  return left != 0;
}

void setStarRating(const StarViews& stars, std::uint64_t rating) {
  const auto& bundle = kit::Bundle::bundleForClass();
  for (std::uint64_t i = stars.size(); i-- > 0;)
    if (const auto& star = stars[i]) star->setImage(kit::Image::imageNamed(i < rating ? "fullstar" : "halfstar", bundle));
}

}  // namespace tavrin
