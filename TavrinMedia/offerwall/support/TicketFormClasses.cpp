/*
 * Registers the ticket form's controller and the views that go with it in a single call. Each
 * class supplies its own name, base and outlets in its registerClass; this function only gathers
 * them, so a new piece of the form needs a line here to be registered with the group.
 */
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/FrameworkClassGroups.h"
#include "TavrinMedia/offerwall/support/TNCancelButtonView.h"
#include "TavrinMedia/offerwall/support/TNChooseSubjectView.h"
#include "TavrinMedia/offerwall/support/TNEmailViewController.h"
#include "TavrinMedia/offerwall/support/TNEnterCommentView.h"
#include "TavrinMedia/offerwall/support/TNEnterInformationView.h"
#include "TavrinMedia/offerwall/support/TNEnterOfferTitleView.h"
#include "TavrinMedia/offerwall/support/TNSupportSendButtonView.h"
#include "TavrinMedia/offerwall/support/TNTransactionInfoView.h"

namespace tavrin {

void registerTicketFormClasses(kit::ClassRegistry& registry) {
  TNEmailViewController::registerClass(registry);
  TNTransactionInfoView::registerClass(registry);
  TNEnterInformationView::registerClass(registry);
  TNEnterCommentView::registerClass(registry);
  TNSupportSendButtonView::registerClass(registry);
  TNCancelButtonView::registerClass(registry);
  TNChooseSubjectView::registerClass(registry);
  TNEnterOfferTitleView::registerClass(registry);
}

}  // namespace tavrin
