#include "kit/ui/Label.h"

namespace kit {

Label::Label() { setDefaultUserInteraction(false); }

Label::Label(const Rect& frame) : View(frame) { setDefaultUserInteraction(false); }

}  // namespace kit
