#include "kit/ui/LayoutSolver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace kit {

namespace {

constexpr double kEpsilon = 1e-9;
// What phase one may leave of its artificial sum and still call the rows met.
constexpr double kFeasible = 1e-7;

// A row as the tableau takes it: required, or optional at a level (0 is
// the strongest).
struct Prepared {
  const LayoutSolver::Expression* expression;
  LayoutSolver::Relation relation;
  bool required;
  size_t level;
};

// minimise c·x subject to A·x = b, x ≥ 0, on a dense tableau kept in
// canonical form for its basis.
class Tableau {
 public:
  Tableau(size_t rows, size_t columns)
      : a_(rows, std::vector<double>(columns, 0.0)), b_(rows, 0.0), basis_(rows, 0), banned_(columns, false) {}

  double& at(size_t row, size_t column) { return a_[row][column]; }
  double& rhs(size_t row) { return b_[row]; }
  void setBasic(size_t row, size_t column) { basis_[row] = column; }
  void ban(size_t column) { banned_[column] = true; }
  size_t rows() const { return a_.size(); }
  size_t columns() const { return banned_.size(); }

  // Runs the simplex method to the minimum of `cost` over the columns not
  // banned; returns the minimum. Every row's right side stays ≥ 0.
  double minimise(const std::vector<double>& cost) {
    reduced_ = cost;
    for (size_t i = 0; i < rows(); ++i) {
      double weight = cost[basis_[i]];
      if (weight == 0) continue;
      for (size_t j = 0; j < columns(); ++j) reduced_[j] -= weight * a_[i][j];
    }
    while (true) {
      // Bland's rule: the lowest column that lowers the cost enters, and
      // of the rows that bound it, the one with the lowest basic column leaves.
      size_t entering = columns();
      for (size_t j = 0; j < columns() && entering == columns(); ++j)
        if (!banned_[j] && reduced_[j] < -kEpsilon) entering = j;
      if (entering == columns()) break;
      size_t leaving = rows();
      double best = 0;
      for (size_t i = 0; i < rows(); ++i) {
        if (a_[i][entering] <= kEpsilon) continue;
        double ratio = b_[i] / a_[i][entering];
        if (leaving == rows() || ratio < best - kEpsilon ||
            (ratio <= best + kEpsilon && basis_[i] < basis_[leaving])) {
          leaving = i;
          best = ratio;
        }
      }
      if (leaving == rows()) break;  // unbounded: no level's error can fall below zero, so never here
      pivot(leaving, entering);
    }
    double total = 0;
    for (size_t i = 0; i < rows(); ++i) total += cost[basis_[i]] * b_[i];
    return total;
  }

  // After minimise: fixes at zero every column that would raise the cost,
  // so that later minimisations keep this one's minimum.
  void keepOptimum() {
    std::vector<bool> basic(columns(), false);
    for (size_t column : basis_) basic[column] = true;
    for (size_t j = 0; j < columns(); ++j)
      if (!basic[j] && reduced_[j] > kEpsilon) banned_[j] = true;
  }

  // Moves the columns in [from, columns()) out of the basis where another
  // column can take their place; a row left with none is redundant and
  // keeps its zero. Then bans them.
  void retire(size_t from) {
    for (size_t i = 0; i < rows(); ++i) {
      if (basis_[i] < from) continue;
      for (size_t j = 0; j < from; ++j) {
        if (!banned_[j] && std::fabs(a_[i][j]) > kEpsilon) {
          pivot(i, j);
          break;
        }
      }
    }
    for (size_t j = from; j < columns(); ++j) banned_[j] = true;
  }

  double value(size_t column) const {
    for (size_t i = 0; i < rows(); ++i)
      if (basis_[i] == column) return b_[i];
    return 0;
  }

 private:
  void pivot(size_t row, size_t column) {
    std::vector<double>& p = a_[row];
    double scale = p[column];
    for (double& x : p) x /= scale;
    b_[row] /= scale;
    p[column] = 1;
    for (size_t i = 0; i < rows(); ++i) {
      if (i == row) continue;
      double factor = a_[i][column];
      if (factor == 0) continue;
      for (size_t j = 0; j < columns(); ++j) a_[i][j] -= factor * p[j];
      a_[i][column] = 0;
      b_[i] -= factor * b_[row];
      if (b_[i] < 0 && b_[i] > -kEpsilon) b_[i] = 0;
    }
    if (!reduced_.empty()) {
      double factor = reduced_[column];
      if (factor != 0) {
        for (size_t j = 0; j < columns(); ++j) reduced_[j] -= factor * p[j];
        reduced_[column] = 0;
      }
    }
    basis_[row] = column;
  }

  std::vector<std::vector<double>> a_;
  std::vector<double> b_;
  std::vector<size_t> basis_;
  std::vector<bool> banned_;
  std::vector<double> reduced_;
};

// The solver's rounding leaves values a hair from what exact arithmetic
// gives (100.00000000000001): snap those to the nearest 2^-20.
double clean(double value) {
  constexpr double kGrid = 1048576.0;
  double snapped = std::round(value * kGrid) / kGrid;
  if (std::fabs(snapped - value) >= 1e-9) return value;
  return snapped == 0 ? 0.0 : snapped;  // never -0
}

// Solves the rows lexicographically by level; none when the required rows
// cannot all hold. levels: how many optional levels there are.
std::optional<std::vector<double>> solveRows(int variables, const std::vector<Prepared>& rows, size_t levels) {
  // Columns: each variable as the difference of two non-negative ones, then
  // each row's slack and error columns, then one artificial column per row.
  size_t columns = size_t(variables) * 2;
  struct Layout {
    std::optional<size_t> slack, errorUp, errorDown;
  };
  std::vector<Layout> layout(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    bool inequality = row.relation != LayoutSolver::Relation::Equal;
    if (inequality) layout[r].slack = columns++;
    if (!row.required) {
      layout[r].errorUp = columns++;
      if (!inequality) layout[r].errorDown = columns++;
    }
  }
  size_t firstArtificial = columns;
  columns += rows.size();

  Tableau tableau(rows.size(), columns);
  std::vector<std::vector<size_t>> errorsOfLevel(levels);
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    for (auto [variable, coefficient] : row.expression->terms) {
      tableau.at(r, size_t(variable) * 2) += coefficient;
      tableau.at(r, size_t(variable) * 2 + 1) -= coefficient;
    }
    // expression ≥ 0 is expression − slack = 0; ≤ 0 is expression + slack = 0.
    if (layout[r].slack)
      tableau.at(r, *layout[r].slack) = row.relation == LayoutSolver::Relation::GreaterThanOrEqual ? -1 : 1;
    // The error moves the expression towards what the row asks.
    if (layout[r].errorUp) {
      tableau.at(r, *layout[r].errorUp) = row.relation == LayoutSolver::Relation::LessThanOrEqual ? -1 : 1;
      errorsOfLevel[row.level].push_back(*layout[r].errorUp);
    }
    if (layout[r].errorDown) {
      tableau.at(r, *layout[r].errorDown) = -1;
      errorsOfLevel[row.level].push_back(*layout[r].errorDown);
    }
    tableau.rhs(r) = -row.expression->constant;
    if (tableau.rhs(r) < 0) {
      for (size_t j = 0; j < firstArtificial; ++j) tableau.at(r, j) = -tableau.at(r, j);
      tableau.rhs(r) = -tableau.rhs(r);
    }
    tableau.at(r, firstArtificial + r) = 1;
    tableau.setBasic(r, firstArtificial + r);
  }

  std::vector<double> cost(columns, 0.0);
  for (size_t j = firstArtificial; j < columns; ++j) cost[j] = 1;
  if (tableau.minimise(cost) > kFeasible) return std::nullopt;
  tableau.retire(firstArtificial);

  for (const auto& errors : errorsOfLevel) {
    if (errors.empty()) continue;
    std::fill(cost.begin(), cost.end(), 0.0);
    for (size_t column : errors) cost[column] = 1;
    tableau.minimise(cost);
    tableau.keepOptimum();
  }

  std::vector<double> values(static_cast<size_t>(variables));
  for (size_t v = 0; v < values.size(); ++v)
    values[v] = clean(tableau.value(v * 2) - tableau.value(v * 2 + 1));
  return values;
}

}  // namespace

int LayoutSolver::addVariable() { return variables_++; }

size_t LayoutSolver::add(Expression expression, Relation relation, double priority) {
  rows_.push_back({std::move(expression), relation, priority});
  return rows_.size() - 1;
}

LayoutSolver::Result LayoutSolver::solve() const {
  // Optional levels by priority, highest first; level 0 is kept for required
  // rows that had to give way.
  std::map<double, size_t, std::greater<>> levelOf;
  for (const auto& row : rows_)
    if (row.priority < kRequired) levelOf.emplace(row.priority, 0);
  size_t levels = 1;
  for (auto& [priority, level] : levelOf) level = levels++;

  std::vector<bool> yielded(rows_.size(), false);
  auto prepare = [&](const std::vector<size_t>& only) {
    std::vector<Prepared> prepared;
    for (size_t r : only) {
      const Row& row = rows_[r];
      bool required = row.priority >= kRequired;
      prepared.push_back({&row.expression, row.relation, required && !yielded[r],
                          required ? 0 : levelOf.at(row.priority)});
    }
    return prepared;
  };
  auto feasible = [&](const std::vector<size_t>& rows) {
    std::vector<Prepared> prepared;
    for (size_t r : rows) prepared.push_back({&rows_[r].expression, rows_[r].relation, true, 0});
    return solveRows(variables_, prepared, levels).has_value();
  };

  Result result;
  std::vector<size_t> required;
  for (size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r].priority >= kRequired) required.push_back(r);
  while (!feasible(required)) {
    // Drop each row whose absence leaves the rest still contradictory: what
    // remains needs every one of its rows to contradict itself.
    std::vector<size_t> conflict = required;
    for (size_t i = 0; i < conflict.size();) {
      std::vector<size_t> without = conflict;
      without.erase(without.begin() + long(i));
      if (!feasible(without))
        conflict = std::move(without);
      else
        ++i;
    }
    for (size_t r : conflict) {
      yielded[r] = true;
      required.erase(std::find(required.begin(), required.end(), r));
    }
    result.conflicts.push_back(std::move(conflict));
  }

  std::vector<size_t> all(rows_.size());
  for (size_t r = 0; r < all.size(); ++r) all[r] = r;
  auto values = solveRows(variables_, prepare(all), levels);
  result.values = values ? std::move(*values) : std::vector<double>(size_t(variables_), 0.0);
  return result;
}

}  // namespace kit
