#pragma once
// A view that shows a part of a larger content: the content offset is the
// bounds' origin, so subviews placed in content coordinates move as the
// offset changes. Collection and table views build on it.
//
// The delegate is held weakly. Every message is optional: a delegate
// adopts the one-function interfaces it answers (ScrollViewDidScroll, …)
// next to ScrollViewDelegate, and the scroll view asks by dynamic_cast.
// Interfaces of views built on this one (CollectionViewDelegate, …) derive
// virtually from ScrollViewDelegate, so one object may adopt several.
//
// Threading: main thread only.
//
//   class Screen : public kit::ViewController, public kit::ScrollViewDelegate, public kit::ScrollViewDidScroll {
//     void scrollViewDidScroll(kit::ScrollView& scrollView) override { ... }
//   };
//   scrollView->setDelegate(screen);
//   scrollView->setContentSize({320, 2000});
//   scrollView->setContentOffset({0, 400});   // scrollViewDidScroll
#include <memory>

#include "kit/KitExport.h"
#include "kit/ui/View.h"

namespace kit {

class ScrollView;

// The scroll view's delegate; every message is an interface of its own.
class KIT_EXPORT ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
};

class KIT_EXPORT ScrollViewDidScroll {
 public:
  virtual ~ScrollViewDidScroll() = default;
  virtual void scrollViewDidScroll(ScrollView& scrollView) = 0;
};

class KIT_EXPORT ScrollViewWillBeginDragging {
 public:
  virtual ~ScrollViewWillBeginDragging() = default;
  virtual void scrollViewWillBeginDragging(ScrollView& scrollView) = 0;
};

class KIT_EXPORT ScrollViewDidEndDragging {
 public:
  virtual ~ScrollViewDidEndDragging() = default;
  virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) = 0;
};

class KIT_EXPORT ScrollView : public View {
 public:
  ScrollView();
  explicit ScrollView(const Rect& frame);
  std::string className() const override { return "ScrollView"; }

  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
    KIT_ASSERT_MAIN_THREAD();
    delegate_ = std::move(delegate);
  }

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size) { KIT_ASSERT_MAIN_THREAD(); contentSize_ = size; }

  // The bounds' origin. Setting a different offset marks the view for
  // layout and sends scrollViewDidScroll; it is not clamped (as on the
  // platform, code may scroll past the ends).
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  // Applied at once; animation is not simulated.
  void setContentOffset(Point offset, bool animated);

  // Extra space around the content that scrolling may reveal.
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets insets) { KIT_ASSERT_MAIN_THREAD(); contentInset_ = insets; }
  EdgeInsets scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
  void setScrollIndicatorInsets(EdgeInsets insets) { KIT_ASSERT_MAIN_THREAD(); scrollIndicatorInsets_ = insets; }

  // The offsets at which the content's top-left and bottom-right edges
  // (insets included) meet the bounds; the maximum never lies below the
  // minimum, so short content has one offset.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;

  // Scrolls as little as needed so that `rect` (content coordinates) lies
  // inside the bounds minus the content insets; a rect larger than that
  // area shows its top-left part. The offset stays between the minimum and
  // the maximum. Does nothing when the rect is already visible.
  void scrollRectToVisible(const Rect& rect, bool animated);

  // For tests and hosts: the offsets that show the start or the end.
  void scrollToTop();
  void scrollToBottom();
  // As a finger would: begin dragging, move to the offset, end dragging
  // without deceleration, with the delegate's messages in that order.
  void dragToContentOffset(Point offset);
  bool isDragging() const { return dragging_; }

  // Values kept for nibs and the screens that set them.
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { KIT_ASSERT_MAIN_THREAD(); scrollEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { KIT_ASSERT_MAIN_THREAD(); bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool on) { KIT_ASSERT_MAIN_THREAD(); alwaysBounceVertical_ = on; }
  bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
  void setShowsVerticalScrollIndicator(bool on) { KIT_ASSERT_MAIN_THREAD(); showsVerticalScrollIndicator_ = on; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
  void setShowsHorizontalScrollIndicator(bool on) { KIT_ASSERT_MAIN_THREAD(); showsHorizontalScrollIndicator_ = on; }

 protected:
  // Called after the offset changed, before the delegate hears of it.
  virtual void contentOffsetDidChange() {}

 private:
  std::weak_ptr<ScrollViewDelegate> delegate_;
  Size contentSize_;
  EdgeInsets contentInset_;
  EdgeInsets scrollIndicatorInsets_;
  bool dragging_ = false;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool showsVerticalScrollIndicator_ = true;
  bool showsHorizontalScrollIndicator_ = true;
};

}  // namespace kit
