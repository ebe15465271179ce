/*
 * Turns a visual format string into layout constraints in a single left-to-right pass, without
 * building a syntax tree. The parser reads a view, emits the constraints for its length, then ties
 * it to the view or superview edge before it with the connection read on the previous turn. Names
 * resolve through a lookup function and a metric map while reading. The first error stops the pass
 * and the constraints gathered so far are dropped, so callers get a whole format or none.
 * constraintsWithVisualFormat wraps this for map lookups and logs a failure.
 */
#include "kit/ui/VisualFormat.h"

#include <cctype>
#include <cstdlib>

#include "kit/foundation/Log.h"

namespace kit {

namespace {

constexpr double kStandardSiblingSpacing = 8;
constexpr double kStandardSuperviewSpacing = 20;

struct Predicate {
  LayoutRelation relation = LayoutRelation::Equal;
  double constant = 0;
  std::shared_ptr<View> view;  // a view's length instead of the constant (view predicates only)
  LayoutPriority priority = LayoutPriorityRequired;
};

// A connection: flush, standard spacing (resolved by its neighbours) or predicates.
struct Connection {
  // When set, predicates stays empty and spacing() fills in 8 or 20; when neither is set the
  // connection is flush.
  bool standard = false;
  std::vector<Predicate> predicates;
};

// Single use: at_, error_ and out_ are not reset between runs, and the text, lookup and metrics
// are held by reference, so they must outlive the parser.
class Parser {
 public:
  Parser(const std::string& text, const VisualFormatViews& views, const LayoutConstraint::MetricMap& metrics)
      : text_(text), views_(views), metrics_(metrics) {}

  std::optional<std::vector<std::shared_ptr<LayoutConstraint>>> parse(std::string& error) {
    if (!run()) {
      error = error_;
      return std::nullopt;
    }
    return out_;
  }

 private:
  bool run() {
    if (text_.compare(0, 2, "H:") == 0) {
      at_ = 2;
    } else if (text_.compare(0, 2, "V:") == 0) {
      vertical_ = true;
      at_ = 2;
    }
    // Set only for a leading '|'; without it the first view gets no leading constraint.
    std::optional<Connection> lead;
    if (consume('|')) {
      lead = connection();
      if (!lead) return false;
    }
    std::shared_ptr<View> previous;
    std::string previousName;
    std::optional<Connection> pending;
    while (true) {
      if (!consume('[')) return fail("expected a view");
      std::string name = identifier();
      if (name.empty()) return fail("expected a view name");
      auto view = views_(name);
      if (!view) return fail("no view named \"" + name + "\" in the views");
      std::vector<Predicate> lengths;
      if (consume('(')) {
        if (!predicateList(lengths, true)) return false;
      }
      if (!consume(']')) return fail("expected ']'");
      // Lengths come before spacing in the output. "H:[a(50)]-[b(a)]" gives a.width == 50, then
      // b.width == a.width, then b.leading == a.trailing + 8.
      for (auto& p : lengths) {
        if (p.view && !siblings(view, p.view)) return fail("\"" + name + "\" and the view of its predicate are not siblings");
        add(view, length(), p.view, p.view ? length() : LayoutAttribute::NotAnAttribute, p);
      }
      if (previous) {
        if (!siblings(previous, view))
          return fail("\"" + previousName + "\" and \"" + name + "\" are not siblings");
        // pending is set whenever previous is, because the loop only comes round again after
        // storing a connection.
        for (auto& p : spacing(*pending, kStandardSiblingSpacing)) add(view, leading(), previous, trailing(), p);
      } else if (lead) {
        auto super = view->superview();
        if (!super) return fail("\"" + name + "\" has no superview for '|'");
        for (auto& p : spacing(*lead, kStandardSuperviewSpacing)) add(view, leading(), super, leading(), p);
      }
      previous = view;
      previousName = name;
      skipSpaces();
      if (at_ == text_.size()) return true;
      std::optional<Connection> next;
      // A '|' right after the view is a flush end; connection() accepts an absent connection only
      // before '[', so the case is handled here.
      if (peek('|')) {
        next = Connection{};
      } else {
        next = connection();
        if (!next) return false;
      }
      if (consume('|')) {
        // The superview's trailing edge closes the format.
        auto super = view->superview();
        if (!super) return fail("\"" + name + "\" has no superview for '|'");
        // The superview is the first item here so the constant stays positive: "[b]-|" gives
        // super.trailing == b.trailing + 20, and a ">=" keeps its meaning.
        for (auto& p : spacing(*next, kStandardSuperviewSpacing)) add(super, trailing(), view, trailing(), p);
        skipSpaces();
        if (at_ != text_.size()) return fail("expected the end after '|'");
        return true;
      }
      pending = next;
    }
  }

  // After a '|' or a view: "-", "-N-", "-(…)-", or nothing before '['.
  std::optional<Connection> connection() {
    Connection c;
    if (!consume('-')) {
      if (peek('[')) return c;
      fail("expected a connection");
      return std::nullopt;
    }
    // A lone '-' before a view or '|' is standard spacing; its size depends on the neighbour, so
    // only a flag is kept.
    if (peek('[') || peek('|')) {
      c.standard = true;
      return c;
    }
    if (consume('(')) {
      if (!predicateList(c.predicates, false)) return std::nullopt;
    } else {
      Predicate p;
      // The opening '-' is already consumed, so a sign here belongs to the number: "[a]--4-[b]"
      // gives b.leading == a.trailing - 4.
      if (!constant(p.constant, "a spacing")) return std::nullopt;
      c.predicates.push_back(p);
    }
    if (!consume('-')) {
      fail("expected '-' after the spacing");
      return std::nullopt;
    }
    return c;
  }

  // After '(': predicates up to ')'.
  bool predicateList(std::vector<Predicate>& out, bool ofView) {
    do {
      Predicate p;
      skipSpaces();
      if (text_.compare(at_, 2, "==") == 0) {
        at_ += 2;
      } else if (text_.compare(at_, 2, ">=") == 0) {
        p.relation = LayoutRelation::GreaterThanOrEqual;
        at_ += 2;
      } else if (text_.compare(at_, 2, "<=") == 0) {
        p.relation = LayoutRelation::LessThanOrEqual;
        at_ += 2;
      }
      skipSpaces();
      size_t start = at_;
      std::string name = identifier();
      // A metric wins over a view of the same name. Metric names, and text that is no name, are
      // read again by constant() from start.
      if (!name.empty() && !metrics_.count(name)) {
        if (!ofView) return fail("no metric named \"" + name + "\"");
        p.view = views_(name);
        if (!p.view) return fail("no view or metric named \"" + name + "\"");
      } else {
        at_ = start;
        if (!constant(p.constant, "a number or a metric")) return false;
      }
      if (consume('@')) {
        double priority = 0;
        if (!constant(priority, "a priority")) return false;
        // Written as a negated range so that a NaN metric is refused too.
        if (!(priority >= 1 && priority <= LayoutPriorityRequired)) return fail("a priority lies in 1...1000");
        p.priority = LayoutPriority(priority);
      }
      out.push_back(std::move(p));
    } while (consume(','));
    if (!consume(')')) return fail("expected ')'");
    return true;
  }

  // A number ("8", "-4.5") or a metric's name.
  bool constant(double& value, const char* what) {
    skipSpaces();
    auto digit = [&](size_t i) { return i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i])); };
    size_t start = at_;
    // A sign is taken only when a digit follows, and so is the '.' below: "8." reads as 8 and
    // leaves the dot for the caller to reject.
    if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+') && digit(at_ + 1)) ++at_;
    if (digit(at_)) {
      while (digit(at_)) ++at_;
      if (at_ < text_.size() && text_[at_] == '.' && digit(at_ + 1)) {
        ++at_;
        while (digit(at_)) ++at_;
      }
      value = std::strtod(text_.substr(start, at_ - start).c_str(), nullptr);
      return true;
    }
    std::string name = identifier();
    auto it = metrics_.find(name);
    if (name.empty() || it == metrics_.end()) {
      // Rewinds so the reported offset points at the offending word rather than past it.
      at_ = start;
      return fail(std::string("expected ") + what);
    }
    value = it->second;
    return true;
  }

  // Standard spacing becomes the one of its place.
  static std::vector<Predicate> spacing(const Connection& c, double standard) {
    if (c.standard) return {Predicate{LayoutRelation::Equal, standard, nullptr, LayoutPriorityRequired}};
    // A default predicate is an equality with 0 at required priority, which is flush.
    if (c.predicates.empty()) return {Predicate{}};
    return c.predicates;
  }

  static bool siblings(const std::shared_ptr<View>& a, const std::shared_ptr<View>& b) {
    // Two different views without a superview are not siblings, though both return null; a view
    // counts as its own sibling.
    return a == b || (a->superview() && a->superview() == b->superview());
  }

  void add(const std::shared_ptr<View>& first, LayoutAttribute a, const std::shared_ptr<View>& second,
           LayoutAttribute b, const Predicate& p) {
    auto c = LayoutConstraint::constraintWithItem(first, a, p.relation, second, b, 1, p.view ? 0 : p.constant);
    c->setPriority(p.priority);
    out_.push_back(std::move(c));
  }

  LayoutAttribute leading() const { return vertical_ ? LayoutAttribute::Top : LayoutAttribute::Leading; }
  LayoutAttribute trailing() const { return vertical_ ? LayoutAttribute::Bottom : LayoutAttribute::Trailing; }
  LayoutAttribute length() const { return vertical_ ? LayoutAttribute::Height : LayoutAttribute::Width; }

  std::string identifier() {
    skipSpaces();
    size_t start = at_;
    // A leading digit yields no name, which lets predicateList tell "50" from a metric or view.
    if (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) return "";
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) ++at_;
    return text_.substr(start, at_ - start);
  }

  bool peek(char c) {
    skipSpaces();
    return at_ < text_.size() && text_[at_] == c;
  }
  bool consume(char c) {
    if (!peek(c)) return false;
    ++at_;
    return true;
  }
  void skipSpaces() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }

  bool fail(const std::string& what) {
    // Keeps the first error, so an outer caller failing later can't replace the more exact
    // message. Returning false lets callers report and fail in one statement.
    if (error_.empty()) error_ = what + " at " + std::to_string(at_) + " in \"" + text_ + "\"";
    return false;
  }

  const std::string& text_;
  const VisualFormatViews& views_;
  const LayoutConstraint::MetricMap& metrics_;
  size_t at_ = 0;
  bool vertical_ = false;
  std::string error_;
  std::vector<std::shared_ptr<LayoutConstraint>> out_;
};

}  // namespace

std::optional<std::vector<std::shared_ptr<LayoutConstraint>>> parseVisualFormat(
    const std::string& format, const VisualFormatViews& views, const LayoutConstraint::MetricMap& metrics,
    std::string& error) {
  return Parser(format, views, metrics).parse(error);
}

std::vector<std::shared_ptr<LayoutConstraint>> LayoutConstraint::constraintsWithVisualFormat(
    const std::string& format, const ViewMap& views, const MetricMap& metrics) {
  std::string error;
  auto made = parseVisualFormat(
      format,
      [&](const std::string& name) -> std::shared_ptr<View> {
        auto it = views.find(name);
        return it == views.end() ? nullptr : it->second;
      },
      metrics, error);
  if (!made) {
    log("Unable to parse constraint format: " + error);
    return {};
  }
  return std::move(*made);
}

}  // namespace kit
