/*
 * Keeps a choice of one among three subjects, with the checkmarks' hidden flags as the only record
 * of it. A press is matched to its button, the marks are switched, and then the delegate hears of
 * it.
 */
#include "TavrinMedia/offerwall/support/TNChooseSubjectView.h"

#include <array>
#include <utility>

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

std::string TNChooseSubjectView::identifier() { return "TNChooseSubjectView"; }

void TNChooseSubjectView::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNChooseSubjectView>("TNChooseSubjectView", "View")
      .weakOutlet("notCreditBtn", &TNChooseSubjectView::notCreditBtn_)
      .weakOutlet("reportBtn", &TNChooseSubjectView::reportBtn_)
      .weakOutlet("otherBtn", &TNChooseSubjectView::otherBtn_)
      .weakOutlet("notCreditCheckmark", &TNChooseSubjectView::notCreditCheckmark_)
      .weakOutlet("reportCheckmark", &TNChooseSubjectView::reportCheckmark_)
      .weakOutlet("otherCheckmark", &TNChooseSubjectView::otherCheckmark_)
      .action("onSelectionChange:", &TNChooseSubjectView::onSelectionChange);
}

void TNChooseSubjectView::clearSelection() {
  for (const auto& mark : {notCreditCheckmark(), reportCheckmark(), otherCheckmark()})
    if (mark) mark->setHidden(true);
}

void TNChooseSubjectView::onSelectionChange(kit::Object* sender) {
  const std::array<std::pair<std::shared_ptr<kit::Button>, std::shared_ptr<kit::ImageView>>, 3> subjects = {{
      {notCreditBtn(), notCreditCheckmark()},
      {reportBtn(), reportCheckmark()},
      {otherBtn(), otherCheckmark()},
  }};
  for (const auto& [button, mark] : subjects) {
    if (!sender || button.get() != sender) continue;
    // A subject without a checkmark has no state to compare, so its press ends here like that of a
    // subject already checked.
    if (!mark || !mark->isHidden()) return;
    // Exactly one mark stays visible: pressing reportBtn gives the hidden flags true, false, true.
    for (const auto& [other, otherMark] : subjects)
      if (otherMark) otherMark->setHidden(otherMark != mark);
    // Told after the marks have changed, so a delegate that reads them sees the new choice.
    if (auto listener = delegate()) listener->onSubjectChange(button.get());
    return;
  }
}

}  // namespace tavrin
