#pragma once
// The person in front of the screen, for a host built on headless kit: once
// the wall lists its offers, prints what it shows and presses Close. Gives
// up, with exit status 1 and the reason, when the wall shows no offer in
// time (no service, no resources, no registered cells).
//
// Threading: main thread only.
#include <memory>

#include <TavrinMedia/offerwall/TNOffersViewController.h>

namespace consumer {

void standInUser(std::shared_ptr<tavrin::TNOffersViewController> wall);

}  // namespace consumer
