#pragma once
// One row of the filters screen: the choice's name and a checkmark that
// shows while the row is the chosen one of its section.
//
// The checkmark follows setSelected alone; the cell keeps no selected state
// of its own, so the screen can mark a row that the collection view has not
// selected (the row preset by the wall's last choice).
//
// Threading: main thread only.
//
//   auto cell = collection.dequeueReusableCellWithReuseIdentifier(TNFilterUICollectionViewCell::identifier(), path);
//   filterCell->name()->setText("Trending");
//   filterCell->setSelected(true);
#include <memory>
#include <string>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TAVRIN_EXPORT TNFilterUICollectionViewCell : public kit::CollectionViewCell {
 public:
  using kit::CollectionViewCell::CollectionViewCell;
  std::string className() const override { return "TNFilterUICollectionViewCell"; }

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  // Shows the checkmark exactly when selected; nothing else changes.
  void setSelected(bool selected) override;

  std::shared_ptr<kit::Label> name() const { return name_.lock(); }
  std::shared_ptr<kit::ImageView> checkmarkImage() const { return checkmarkImage_.lock(); }

 private:
  std::weak_ptr<kit::Label> name_;
  std::weak_ptr<kit::ImageView> checkmarkImage_;
};

}  // namespace tavrin
