#pragma once
// Whether the internet is reachable now, standing in for a network
// reachability monitor. The default check is passive (an interface that is
// up and not loopback, or a default route); it never sends a packet. A
// test or the host may force the answer (KIT_REACHABILITY "reachable" /
// "unreachable", or setForced()).
//
// Threading: thread-safe; each call reads the state afresh.
#include <optional>

#include "kit/KitExport.h"

namespace kit {

class KIT_EXPORT Reachability {
 public:
  static Reachability& shared();
  bool isInternetReachable() const;
  void setForced(std::optional<bool> reachable);  // nullopt: back to the passive check

 private:
  Reachability() = default;
};

}  // namespace kit
