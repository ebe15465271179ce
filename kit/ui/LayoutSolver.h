#pragma once
// The linear solver under the layout evaluator: real variables, linear
// equalities and inequalities, each with a priority. Required rows (priority
// 1000 or more) hold exactly; the optional ones are met as well as they can
// be, one priority level at a time from the highest: no amount of error at
// a lower level buys a smaller error at a higher one. Within a level the sum
// of the errors is the smallest it can be.
//
// Each level is a linear programme solved by the simplex method on one dense
// tableau (Bland's rule, so degenerate steps never cycle); after a level is
// optimal, every column that would raise its error is fixed at zero for the
// levels below. The systems of one layout pass are small (a few variables per
// subview), so density costs nothing worth a sparse form.
//
// When the required rows contradict each other, solve() names a smallest set
// of them that does (every row of it is needed for the contradiction), then
// solves again with the rows of each such set kept as the strongest optional
// rows, so that the result is still the closest to all of them.
//
// Threading: none of its own; one solver per call.
//
//   kit::LayoutSolver solver;
//   int a = solver.addVariable(), b = solver.addVariable();
//   solver.add({{{a, 1}, {b, 1}}, -300}, kit::LayoutSolver::Relation::Equal, 1000);   // a + b == 300
//   solver.add({{{a, 1}, {b, -1}}, 0}, kit::LayoutSolver::Relation::Equal, 250);      // a == b, if it can be
//   auto result = solver.solve();   // result.values: {150, 150}
#include <cstddef>
#include <utility>
#include <vector>

namespace kit {

class LayoutSolver {
 public:
  // sum of coefficient × variable, plus constant.
  struct Expression {
    std::vector<std::pair<int, double>> terms;
    double constant = 0;
  };
  // Of an expression against zero.
  enum class Relation { LessThanOrEqual, Equal, GreaterThanOrEqual };

  struct Result {
    std::vector<double> values;  // by variable
    // Groups of required rows (by the index add() gave) that cannot hold together.
    std::vector<std::vector<size_t>> conflicts;
  };

  int addVariable();
  // expression REL 0 at a priority; returns the row's index.
  size_t add(Expression expression, Relation relation, double priority);
  Result solve() const;

  static constexpr double kRequired = 1000;

 private:
  struct Row {
    Expression expression;
    Relation relation;
    double priority;
  };
  int variables_ = 0;
  std::vector<Row> rows_;
};

}  // namespace kit
