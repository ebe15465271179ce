/*
 * Builds a table row's subviews on first request and places them when layout runs. Each label or
 * image accessor makes its view once, adds it to the content view and asks for layout, so a row
 * holds only the views it uses. layoutSubviews reads the members directly instead of calling the
 * accessors, since those would create views nobody asked for.
 */
#include "kit/ui/TableViewCell.h"

#include <algorithm>

namespace kit {

namespace {
constexpr Rect kDefaultFrame{0, 0, 320, 44};
constexpr double kMargin = 15;
}  // namespace

TableViewCell::TableViewCell() : View(kDefaultFrame) {}

TableViewCell::TableViewCell(TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : View(kDefaultFrame), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {}

const std::shared_ptr<View>& TableViewCell::contentView() {
  // Made here rather than in the constructor: a view can only become a
  // superview once a shared_ptr holds it.
  if (!contentView_) {
    contentView_ = std::make_shared<View>(Rect{{0, 0}, bounds().size});
    contentView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    // Goes in at index 0, ahead of subviews already added straight to the cell, not after them.
    insertSubview(contentView_, 0);
  }
  return contentView_;
}

const std::shared_ptr<Label>& TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    contentView()->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  // Callers must check for null. No detail label is ever made for this style, so layoutSubviews
  // has nothing to place in its Default case.
  if (style_ == TableViewCellStyle::Default) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    detailTextLabel_->setTextColor(Color::grayColor());
    contentView()->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView()->addSubview(imageView_);
    setNeedsLayout();
  }
  return imageView_;
}

void TableViewCell::layoutSubviews() {
  Rect area = contentView_ ? contentView_->bounds() : bounds();
  double left = kMargin;
  if (imageView_ && imageView_->image()) {
    imageView_->setFrame({left, 0, area.height(), area.height()});
    left += area.height() + kMargin;
  }
  // In a 320 by 44 area with an image, left is 15 + 44 + 15 = 74 and the width is 320 - 74 - 15 =
  // 231. An area too narrow for the margins gives 0, not a negative width.
  double width = std::max(0.0, area.width() - left - kMargin);
  double height = area.height();
  if (textLabel_) textLabel_->setFrame({left, 0, width, height});
  if (!detailTextLabel_) return;
  switch (style_) {
    case TableViewCellStyle::Default:
      break;
    case TableViewCellStyle::Subtitle:
      // Replaces the full-height frame set above, which stands while no detail label exists.
      if (textLabel_) textLabel_->setFrame({left, 0, width, height / 2});
      detailTextLabel_->setFrame({left, height / 2, width, height / 2});
      break;
    case TableViewCellStyle::Value1:
    case TableViewCellStyle::Value2:
      if (textLabel_) textLabel_->setFrame({left, 0, width / 2, height});
      detailTextLabel_->setFrame({left + width / 2, 0, width / 2, height});
      detailTextLabel_->setTextAlignment(style_ == TableViewCellStyle::Value1 ? TextAlignment::Right
                                                                               : TextAlignment::Left);
      break;
  }
}

}  // namespace kit
