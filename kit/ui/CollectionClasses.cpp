// What nibs may name and set of the scroll and collection views. The flow
// layout's values are properties of the collection view itself, as an
// interface builder shows them, and go to its flow layout.
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/Nib.h"

namespace kit {

namespace {

// fail() does not return, so the dereference is reached only with a flow layout. The reference
// stays valid after the local pointer goes, because the view holds its layout.
CollectionViewFlowLayout& flowLayoutOf(CollectionView& view, NibContext& context) {
  auto flow = std::dynamic_pointer_cast<CollectionViewFlowLayout>(view.collectionViewLayout());
  if (!flow) context.fail("the collection view's layout is no flow layout");
  return *flow;
}

// Turns a setter on the flow layout into one with the signature the Builder expects. The layout is
// looked up when the property is applied, not when it is registered, so the value goes to whatever
// layout the view has at that moment.
template <class Apply>
auto flowProperty(Apply apply) {
  return [apply](CollectionView& view, const nlohmann::json& value, NibContext& context) {
    apply(flowLayoutOf(view, context), value);
  };
}

}  // namespace

// Bases are given by name and resolved at lookup, so "View" need not be registered before this
// runs.
void registerCollectionClasses(ClassRegistry& registry) {
  // The true after the delegate setter only marks the outlet as weak; how the object is held is up
  // to setDelegate(). The properties keep the default Immediate phase and so are applied before
  // the view's subviews are made.
  registry.registerClass<ScrollView>("ScrollView", "View")
      .outlet<ScrollViewDelegate>(
          "delegate", [](ScrollView& view, std::shared_ptr<ScrollViewDelegate> d) { view.setDelegate(d); }, true)
      .property("contentSize", JsonKind::Array,
                [](ScrollView& view, const nlohmann::json& v, NibContext&) { view.setContentSize(nibvalue::size(v)); })
      .property("contentOffset", JsonKind::Array,
                [](ScrollView& view, const nlohmann::json& v, NibContext&) {
                  // The declared kind only proves that the value is an array; reading its elements
                  // as a point is left to nibvalue.
                  view.setContentOffset(nibvalue::point(v));
                })
      .property("contentInset", JsonKind::Array,
                [](ScrollView& view, const nlohmann::json& v, NibContext&) {
                  view.setContentInset(nibvalue::insets(v));
                })
      .property("scrollIndicatorInsets", JsonKind::Array,
                [](ScrollView& view, const nlohmann::json& v, NibContext&) {
                  view.setScrollIndicatorInsets(nibvalue::insets(v));
                })
      .boolProperty("scrollEnabled", [](ScrollView& view, bool on) { view.setScrollEnabled(on); })
      .boolProperty("bounces", [](ScrollView& view, bool on) { view.setBounces(on); })
      .boolProperty("alwaysBounceVertical", [](ScrollView& view, bool on) { view.setAlwaysBounceVertical(on); })
      .boolProperty("showsVerticalScrollIndicator",
                    [](ScrollView& view, bool on) { view.setShowsVerticalScrollIndicator(on); })
      .boolProperty("showsHorizontalScrollIndicator",
                    [](ScrollView& view, bool on) { view.setShowsHorizontalScrollIndicator(on); });

  // "delegate" is registered again although ScrollView has one: the lookup meets this entry first,
  // so an object that is only a ScrollViewDelegate is not accepted here. The setter must be this
  // class's own, since it also invalidates the layout.
  registry.registerClass<CollectionView>("CollectionView", "ScrollView")
      .outlet<CollectionViewDataSource>(
          "dataSource",
          [](CollectionView& view, std::shared_ptr<CollectionViewDataSource> source) { view.setDataSource(source); },
          true)
      .outlet<CollectionViewDelegate>(
          "delegate",
          [](CollectionView& view, std::shared_ptr<CollectionViewDelegate> delegate) { view.setDelegate(delegate); },
          true)
      .boolProperty("allowsSelection", [](CollectionView& view, bool on) { view.setAllowsSelection(on); })
      .boolProperty("allowsMultipleSelection",
                    [](CollectionView& view, bool on) { view.setAllowsMultipleSelection(on); })
      .property("itemSize", JsonKind::Array, flowProperty([](CollectionViewFlowLayout& layout, const nlohmann::json& v) {
                  layout.setItemSize(nibvalue::size(v));
                }))
      .property("minimumLineSpacing", JsonKind::Number,
                flowProperty([](CollectionViewFlowLayout& layout, const nlohmann::json& v) {
                  // JsonKind::Number lets whole numbers through too, so a nib may say 10 and the
                  // layout gets 10.0.
                  layout.setMinimumLineSpacing(v.get<double>());
                }))
      .property("minimumInteritemSpacing", JsonKind::Number,
                flowProperty([](CollectionViewFlowLayout& layout, const nlohmann::json& v) {
                  layout.setMinimumInteritemSpacing(v.get<double>());
                }))
      .property("sectionInset", JsonKind::Array,
                flowProperty([](CollectionViewFlowLayout& layout, const nlohmann::json& v) {
                  layout.setSectionInset(nibvalue::insets(v));
                }))
      .property("headerReferenceSize", JsonKind::Array,
                flowProperty([](CollectionViewFlowLayout& layout, const nlohmann::json& v) {
                  layout.setHeaderReferenceSize(nibvalue::size(v));
                }))
      .property("footerReferenceSize", JsonKind::Array,
                flowProperty([](CollectionViewFlowLayout& layout, const nlohmann::json& v) {
                  layout.setFooterReferenceSize(nibvalue::size(v));
                }));

  // For a view that a collection view makes through a registration, an identifier set here is
  // overwritten by the registered one once the factory has returned.
  registry.registerClass<CollectionReusableView>("CollectionReusableView", "View")
      .stringProperty("reuseIdentifier",
                      [](CollectionReusableView& view, const std::string& id) { view.setReuseIdentifier(id); });
  // Adds no members of its own; reuseIdentifier is found by walking up to the base.
  registry.registerClass<CollectionViewCell>("CollectionViewCell", "CollectionReusableView");
}

}  // namespace kit
