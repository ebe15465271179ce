/*
 * Checks a registry that builds objects from class names and finds their outlets, actions and
 * properties along a chain of registered superclasses. The fixture registers two local view
 * classes, and the tests look them up by name and use the returned entries on real objects. The
 * registry is one shared object that nothing here resets, so SetUp registers the same names again
 * for each test and registration has to bear that.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Bundle.h"
#include "kit/ui/Button.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Label.h"

namespace {

// The two pointers differ in ownership: label goes through weakOutlet and strongView through
// strongOutlet. className returns the same text the class is registered under.
class Base : public kit::View {
 public:
  std::string className() const override { return "RegistryBase"; }
  std::weak_ptr<kit::Label> label;
  std::shared_ptr<kit::View> strongView;
  int value = 0;
};

// Registers actions but no outlets or properties, so finding "label" or "value" through
// RegistryDerived shows that the lookup went up to RegistryBase.
class Derived : public Base {
 public:
  std::string className() const override { return "RegistryDerived"; }
  std::string pressedBy;
  int plainPresses = 0;
  // A null sender is allowed and recorded as "none".
  void onPressed(kit::Object* sender) { pressedBy = sender ? sender->className() : "none"; }
  void onPlain() { ++plainPresses; }
};

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::registerUIClasses();
    // The superclass is given as a string, so the registered chain is stated apart from the C++
    // inheritance and has to agree with it.
    registry.registerClass<Base>("RegistryBase", "View")
        .weakOutlet("label", &Base::label)
        .strongOutlet("strongView", &Base::strongView)
        .integerProperty("value", [](Base& b, long long v) { b.value = int(v); });
    // The trailing colon marks an action that takes the sender. It must match the method's
    // signature: onPressed has a parameter, onPlain has none.
    registry.registerClass<Derived>("RegistryDerived", "RegistryBase")
        .action("onPressed:", &Derived::onPressed)
        .action("onPlain", &Derived::onPlain);
  }
  kit::ClassRegistry& registry = kit::ClassRegistry::shared();
};

TEST_F(RegistryTest, MakesObjectsByNameAndKnowsTheChain) {
  auto made = registry.make("RegistryDerived");
  ASSERT_TRUE(std::dynamic_pointer_cast<Derived>(made));
  // An unknown name gives an empty result, not an exception.
  EXPECT_FALSE(registry.make("NoSuchClass"));
  EXPECT_TRUE(registry.isSubclass("RegistryDerived", "View"));
  EXPECT_TRUE(registry.isSubclass("Button", "Control"));
  EXPECT_FALSE(registry.isSubclass("View", "RegistryDerived"));
  EXPECT_FALSE(registry.canMake("ViewController"));
  for (const char* name : {"View", "Label", "Button", "ImageView", "ActivityIndicator", "Control",
                           "TapGestureRecognizer"})
    EXPECT_TRUE(registry.canMake(name)) << name;
}

// Kept at namespace scope because the provider is registered as a plain function and can't capture
// a counter.
int lateProviderRuns = 0;
// Adds a property to an existing class as well as a new class, so a failed lookup of either kind
// has something to gain from it. It changes the registry while a lookup is still in progress.
void provideLateMembers(kit::ClassRegistry& registry) {
  ++lateProviderRuns;
  // A provider that looks up what nobody has meets no provider again, itself included.
  EXPECT_FALSE(registry.hasClass("RegistryNowhere"));
  registry.extend<Base>("RegistryBase").integerProperty("late", [](Base& b, long long v) { b.value = int(v); });
  registry.registerClass<Derived>("RegistryLate", "RegistryDerived");
}

TEST_F(RegistryTest, AProviderRunsOnceAtTheFirstLookupThatNeedsIt) {
  registry.addProvider(&provideLateMembers);
  registry.addProvider(&provideLateMembers);  // the same again: still one
  EXPECT_EQ(lateProviderRuns, 0);
  // "late" is not registered yet, so this lookup runs the provider, which puts the property on
  // RegistryBase, where RegistryDerived inherits it. The later misses leave the count at 1.
  EXPECT_TRUE(registry.findProperty("RegistryDerived", "late"));  // a member it adds counts
  EXPECT_EQ(lateProviderRuns, 1);
  EXPECT_TRUE(registry.isSubclass("RegistryLate", "View"));
  EXPECT_FALSE(registry.hasClass("RegistryNowhere"));
  EXPECT_FALSE(registry.findOutlet("RegistryDerived", "nowhere"));
  EXPECT_EQ(lateProviderRuns, 1);
}

TEST_F(RegistryTest, SubclassesInheritOutletsPropertiesAndMembersAddedLater) {
  EXPECT_TRUE(registry.findOutlet("RegistryDerived", "label"));
  EXPECT_TRUE(registry.findProperty("RegistryDerived", "frame"));   // from View
  EXPECT_TRUE(registry.findProperty("RegistryDerived", "value"));
  // Lookup goes from subclass to superclass, not back: an action of RegistryDerived is unknown to
  // RegistryBase.
  EXPECT_FALSE(registry.findAction("RegistryBase", "onPlain"));
  // The extension comes after RegistryDerived was registered, so inheritance has to cover members
  // that the parent gains later.
  registry.extend<Base>("RegistryBase").stringProperty("late", [](Base& b, const std::string&) { b.value = -1; });
  EXPECT_TRUE(registry.findProperty("RegistryDerived", "late"));
}

TEST_F(RegistryTest, OutletsCheckTheirTypeAndKeepTheirStrength) {
  auto derived = std::make_shared<Derived>();
  const auto* outlet = registry.findOutlet("RegistryDerived", "label");
  ASSERT_TRUE(outlet);
  EXPECT_TRUE(outlet->weak);
  auto view = std::make_shared<kit::View>();
  // A plain View is not a Label, so the outlet refuses it. Callers ask accepts before set, as the
  // label case below does.
  EXPECT_FALSE(outlet->accepts(*view));
  {
    auto label = std::make_shared<kit::Label>();
    ASSERT_TRUE(outlet->accepts(*label));
    outlet->set(*derived, label);
    EXPECT_EQ(derived->label.lock(), label);
  }
  EXPECT_FALSE(derived->label.lock());  // weak: gone with the last holder

  const auto* strong = registry.findOutlet("RegistryDerived", "strongView");
  ASSERT_TRUE(strong);
  EXPECT_FALSE(strong->weak);
  // The outlet's target is the sole owner left once the temporary is gone, so a pointer that is
  // still set proves the strong hold.
  strong->set(*derived, std::make_shared<kit::View>());
  EXPECT_TRUE(derived->strongView);
}

TEST_F(RegistryTest, ActionsCallWithOrWithoutTheSender) {
  auto derived = std::make_shared<Derived>();
  auto button = std::make_shared<kit::Button>();
  const auto* withSender = registry.findAction("RegistryDerived", "onPressed:");
  const auto* plain = registry.findAction("RegistryDerived", "onPlain");
  ASSERT_TRUE(withSender && plain);
  EXPECT_TRUE(withSender->takesSender);
  EXPECT_FALSE(plain->takesSender);
  withSender->call(*derived, button.get());
  // Both kinds are called with the same arguments; an action without a sender just drops it.
  plain->call(*derived, button.get());
  EXPECT_EQ(derived->pressedBy, "Button");
  EXPECT_EQ(derived->plainPresses, 1);
  // A selector must say whether it takes the sender.
  EXPECT_THROW(registry.extend<Derived>("RegistryDerived").action("onPlain:", &Derived::onPlain), std::logic_error);
}

TEST_F(RegistryTest, AMismatchedRegistrationFailsInsteadOfCasting) {
  // A class whose registered setters belong to another C++ class.
  registry.registerClass<Base>("RegistryWrong", "Label", [] { return std::make_shared<kit::Label>(); });
  registry.extend<Base>("RegistryWrong").integerProperty("value", [](Base& b, long long v) { b.value = int(v); });
  auto made = registry.make("RegistryWrong");
  const auto* property = registry.findProperty("RegistryWrong", "value");
  ASSERT_TRUE(property);
  // The least a setter can be given: the lookups return null, and fail throws because its noreturn
  // mark forbids it to come back.
  struct Context : kit::NibContext {
    std::string name = "n";
    const std::string& nibName() const override { return name; }
    const kit::Bundle& bundle() const override { return kit::Bundle::bundleForClass(); }
    std::shared_ptr<kit::Object> owner() const override { return nullptr; }
    std::shared_ptr<kit::Object> objectWithId(const std::string&) const override { return nullptr; }
    void addObject(const std::shared_ptr<kit::Object>&, std::optional<std::string>) override {}
    [[noreturn]] void fail(const std::string& what) const override { throw kit::NibError(what); }
  } context;
  // 3 is a fitting integer, so the error comes from the object's type and not from the value.
  EXPECT_THROW(property->set(*made, nlohmann::json(3), context), kit::NibError);
}

}  // namespace
