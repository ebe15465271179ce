#pragma once
// Turns the constraints of a view's subviews into their frames, during the
// layout pass. For each view being laid out it solves the horizontal axis,
// then the vertical one (a label's height follows the width it was given),
// with kit::LayoutSolver: every edge, centre and length that a constraint
// mentions is a variable, each constraint a row at its priority. Besides the
// constraints:
//   - a view with an intrinsic content size (a label) keeps at least it at
//     priority 750 and at most it at 250;
//   - a length, then a position, that nothing else fixes stays what the
//     frame had, below every priority a constraint may have;
//   - a subview's axis that no constraint mentions keeps its frame.
// Required constraints that contradict each other log "unable to satisfy"
// with the constraints involved; the layout then breaks them as little as it
// can, and every other constraint holds as well as before.
//
// Supported forms (unsupportedConstraint refuses the others, so that nothing
// is quietly read as something else): equalities and inequalities of
//   - a width or height to a constant;
//   - an attribute of a view to the same axis of its superview or of a sibling
//     (or of itself): a position to a position, a length to a length, with a
//     multiplier and a constant. Left/right and leading/trailing do not mix;
//     a position's multiplier is not 0.
//
// Threading: main thread only.
#include <optional>
#include <string>

namespace kit {

class LayoutConstraint;
class View;

// The layout pass's step for `container`: sets the frames of its subviews
// from the constraints that mention them. View::layoutIfNeeded calls it
// before layoutSubviews.
void applyConstraints(View& container);

// Why the evaluator cannot solve `constraint` (none when it can). With a
// home, also checks that a constraint installed there is found by the
// layout pass of the view that places its items.
std::optional<std::string> unsupportedConstraint(const LayoutConstraint& constraint, const View* home);

}  // namespace kit
