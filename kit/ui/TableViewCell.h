#pragma once
// A table view's row: a content view that fills it, the labels and image of
// its style (made on first use), and the selected and highlighted states the
// table view sets.
//
// The default style has a textLabel and an imageView and no detail label;
// the other styles add detailTextLabel. The selection style says how a
// selected row looks; a row with style None is still selected.
//
// Threading: main thread only.
//
//   auto cell = table.dequeueReusableCellWithIdentifier("Country");
//   if (!cell) {
//     cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, "Country");
//     cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
//   }
//   cell->textLabel()->setText(name);
#include <memory>
#include <optional>
#include <string>

#include "kit/KitExport.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace kit {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };

class KIT_EXPORT TableViewCell : public View {
 public:
  // The default style without a reuse identifier (as a nib makes it).
  TableViewCell();
  TableViewCell(TableViewCellStyle style, std::optional<std::string> reuseIdentifier);
  std::string className() const override { return "TableViewCell"; }

  TableViewCellStyle style() const { return style_; }
  const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::optional<std::string> identifier) {
    KIT_ASSERT_MAIN_THREAD();
    reuseIdentifier_ = std::move(identifier);
  }

  // Sized to the cell and following it.
  const std::shared_ptr<View>& contentView();
  const std::shared_ptr<Label>& textLabel();
  // None for the default style.
  std::shared_ptr<Label> detailTextLabel();
  const std::shared_ptr<ImageView>& imageView();

  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style) { KIT_ASSERT_MAIN_THREAD(); selectionStyle_ = style; }
  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type) { KIT_ASSERT_MAIN_THREAD(); accessoryType_ = type; }

  // Subclasses may replace these; the table view always goes through them.
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { KIT_ASSERT_MAIN_THREAD(); selected_ = selected; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted) { KIT_ASSERT_MAIN_THREAD(); highlighted_ = highlighted; }
  // Called before a dequeue hands the cell out again.
  virtual void prepareForReuse() {}

  // Places the style's labels and image in the content view.
  void layoutSubviews() override;

 private:
  TableViewCellStyle style_ = TableViewCellStyle::Default;
  std::optional<std::string> reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace kit
