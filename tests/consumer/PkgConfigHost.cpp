// The smallest host, built with pkg-config's flags alone: one call into each
// library.
#include <iostream>

#include <kit/foundation/Settings.h>
#include <TavrinMedia/client/TavrinRestAPI.h>

int main() {
  std::cout << tavrin::TavrinMediaVersionString << "service host " << tavrin::BASE_URL() << ", routes \""
            << kit::settings::get("KIT_NET_ROUTES", "") << "\"\n";
  return tavrin::BASE_URL().empty() ? 1 : 0;
}
