#pragma once
// Images from the network into image views: every image view shares one
// in-memory cache and one background queue. A view shows a cached image at
// once; otherwise its load fetches the image on the shared queue, caches it
// and sets it on the main queue. Asking a view for another address (or for
// none) cancels its current load, whose image is then neither cached nor
// shown. There is no placeholder, callback or error report.
//
// Threading: setImageWithURL, downloadOperation and setDownloadOperation on
// the main thread only; images are set on the main thread. Loads run on
// sharedOperationQueue(); the cache and the queue may be used from any
// thread.
//
//   tavrin::setImageWithURL(cell->thumbImage(), kit::URL::parse(offer->imageURL()));
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kit/foundation/Cache.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/foundation/URL.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

// The setting that bounds the shared cache in bytes of decoded pixels
// (0 = no bound). It stands in for the platform emptying the cache under
// memory pressure; the default is 64 MiB.
inline constexpr const char* kImageCacheBytesSetting = "TAVRIN_IMAGE_CACHE_BYTES";
inline constexpr size_t kDefaultImageCacheBytes = size_t{64} << 20;

// The process's image cache, keyed by an address's absolute text; made on
// first use and never destroyed.
TAVRIN_EXPORT kit::Cache<kit::Image>& sharedImageCache();
// The process's image queue, at the platform's default concurrency; made on
// first use and never destroyed.
TAVRIN_EXPORT kit::OperationQueue& sharedOperationQueue();

// One image view's load of one address. It holds its view until it has
// ended (or was cancelled before it began), and gives that hold up in a
// main-queue task, so the view is never released off the main thread.
class TAVRIN_EXPORT ImageDownloadOperation : public kit::Operation,
                               public std::enable_shared_from_this<ImageDownloadOperation> {
 public:
  ImageDownloadOperation(std::shared_ptr<kit::ImageView> view, kit::URL url);

  const kit::URL& url() const { return url_; }

  // The body of the load, on a worker of the shared queue: fetch, decode,
  // cache, then set the image on the main queue, testing this load's own
  // cancellation before the transfer, after it and before the image is set.
  void downloadImage(const kit::URL& url);

  // Main thread: a load cancelled before it began never runs its body, so
  // its hold on the view goes here.
  void releaseViewIfNotStarted();

 protected:
  void main() override { downloadImage(url_); }

 private:
  std::shared_ptr<kit::ImageView> takeView();

  std::mutex mutex_;
  std::shared_ptr<kit::ImageView> view_;  // guarded by mutex_
  const kit::URL url_;
};

// The view's current load, or none.
TAVRIN_EXPORT std::shared_ptr<ImageDownloadOperation> downloadOperation(const kit::ImageView& view);
TAVRIN_EXPORT void setDownloadOperation(kit::ImageView& view, std::shared_ptr<ImageDownloadOperation> operation);

// Cancels the view's current load; then shows the cached image of the
// address at once, or starts a new load of it. An absent address loads
// nothing.
TAVRIN_EXPORT void setImageWithURL(const std::shared_ptr<kit::ImageView>& view, const std::optional<kit::URL>& url);
// The same with the address as the service sent it; text that is no usable
// address counts as absent.
TAVRIN_EXPORT void setImageWithURL(const std::shared_ptr<kit::ImageView>& view, const std::string& text);

}  // namespace tavrin
