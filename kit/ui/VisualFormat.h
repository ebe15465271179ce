#pragma once
// The visual format language of LayoutConstraint::constraintsWithVisualFormat:
//
//   format     := ("H:" | "V:")? ("|" connection)? view (connection view)* (connection "|")?
//   view       := "[" name ("(" predicate ("," predicate)* ")")? "]"
//   connection := nothing (flush, 0) | "-" (standard spacing) | "-" predicates "-"
//   predicates := number | metric | "(" predicate ("," predicate)* ")"
//   predicate  := ("==" | ">=" | "<=")? (number | metric | name) ("@" (number | metric))?
//
// Standard spacing is 20 to the superview and 8 between views. A view's
// predicates are its width (H) or height (V), to a constant or (by name) to
// another view's. A priority lies in 1...1000. Connected views must be
// siblings, and a "|" needs the view next to it to have a superview.
//
// Threading: main thread only.
//
//   std::string error;
//   auto made = kit::parseVisualFormat("|-[a(50)]-(>=8)-[b(50)]-|", lookup, {}, error);
//   if (!made) kit::log(error);
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/LayoutConstraint.h"

namespace kit {

// The view of a name in the format; nullptr when there is none.
using VisualFormatViews = std::function<std::shared_ptr<View>(const std::string& name)>;

// The constraints of a format, or none with `error` saying what is wrong and where.
std::optional<std::vector<std::shared_ptr<LayoutConstraint>>> parseVisualFormat(
    const std::string& format, const VisualFormatViews& views, const LayoutConstraint::MetricMap& metrics,
    std::string& error);

}  // namespace kit
