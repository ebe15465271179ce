#pragma once
// Colours from hex text, as the publisher's colour settings and the screens'
// fixed colours give them ("#FF8000").
//
// Threading: any thread (a pure function).
#include <optional>
#include <string>

#include "kit/ui/Color.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

// Every "#" is removed and leading symbol characters ("$", "+", "^", …, not
// white space) are skipped; then one hex number is read (an optional 0x,
// digits up to the first non-hex character, saturating at 32 bits). Its low
// three bytes are red, green and blue of an opaque colour. None when there
// is no text or no hex digit.
TAVRIN_EXPORT std::optional<kit::Color> colorFromHex(const std::optional<std::string>& text);

}  // namespace tavrin
