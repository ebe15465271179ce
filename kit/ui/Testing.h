#pragma once
// Test helpers that act as a user's finger does.
//
// tap(view) hit-tests the centre of the view from the key window, as a touch
// would: the topmost presented controller's view lies on top, so an alert or
// full-screen controller takes every touch below it. The tap acts only when
// the hit lands in the view or inside it; a hidden, nearly transparent or
// non-interactive view (or one under such an ancestor), one covered by a
// sibling, or one whose centre lies outside its superview's bounds takes no
// tap. The nearest control from the hit upwards gets TouchDown and
// TouchUpInside (while held it is highlighted); a disabled one takes nothing.
//
// Threading: main thread only.
#include <memory>

#include "kit/ui/View.h"

namespace kit {

// True when the tap reached the view (and, for a control, it was enabled).
bool tap(const std::shared_ptr<View>& view);

}  // namespace kit
