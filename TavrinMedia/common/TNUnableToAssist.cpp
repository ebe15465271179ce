/*
 * Supplies the view's nib name as a fixed text.
 */
#include "TavrinMedia/common/TNUnableToAssist.h"

namespace tavrin {

std::string TNUnableToAssist::identifier() { return "TNUnableToAssist"; }

}  // namespace tavrin
