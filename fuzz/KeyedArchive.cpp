// Keyed archives read back into the models that the framework archives.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/foundation/KeyedArchiver.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"

// Reads arbitrary bytes as one archive and tries both models on it. Whichever decodes is encoded
// again into a fresh archiver, so values taken from bad input also pass through the writing side.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kit::KeyedUnarchiver coder(std::string_view(reinterpret_cast<const char*>(data), size));
  if (auto offer = tavrin::TNOffer::initWithCoder(coder)) {
    kit::KeyedArchiver again;
    offer->encodeWithCoder(again);
    (void)again.encodedData();
  }
  if (auto video = tavrin::TNRewardedVideoOffer::initWithCoder(coder)) {
    kit::KeyedArchiver again;
    video->encodeWithCoder(again);
    (void)again.encodedData();
  }
  // These reads run even when neither model decoded, and each key goes through every typed getter
  // whatever type was stored.
  for (const char* key : {"offerId", "n", "b", "d"}) {
    (void)coder.containsValueForKey(key);
    (void)coder.decodeObjectForKey(key);
    (void)coder.decodeBoolForKey(key);
    (void)coder.decodeIntegerForKey(key);
    (void)coder.decodeDoubleForKey(key);
  }
  return 0;
}
