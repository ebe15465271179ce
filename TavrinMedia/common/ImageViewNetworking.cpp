#include "TavrinMedia/common/ImageViewNetworking.h"

#include <charconv>
#include <utility>

#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/URLLoader.h"

namespace tavrin {

namespace {

constexpr const char* kDownloadOperationKey = "downloadOperation";

size_t imageCacheLimit() {
  const auto text = kit::settings::find(kImageCacheBytesSetting);
  if (!text) return kDefaultImageCacheBytes;
  size_t bytes = 0;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, bytes);
  if (ec != std::errc() || ptr != end) return kDefaultImageCacheBytes;
  return bytes;
}

// Hands the load's hold on its view to the main queue when the load ends,
// whichever way it ends.
class ViewRelease {
 public:
  explicit ViewRelease(std::shared_ptr<kit::ImageView> view) : view_(std::move(view)) {}
  ViewRelease(const ViewRelease&) = delete;
  ViewRelease& operator=(const ViewRelease&) = delete;
  ~ViewRelease() {
    if (view_) kit::mainQueue().post([view = std::move(view_)] {});
  }
  const std::shared_ptr<kit::ImageView>& view() const { return view_; }
  std::shared_ptr<kit::ImageView> release() { return std::move(view_); }

 private:
  std::shared_ptr<kit::ImageView> view_;
};

}  // namespace

kit::Cache<kit::Image>& sharedImageCache() {
  // Never destroyed: loads may still finish while the process exits.
  static kit::NoDestructor<kit::Cache<kit::Image>> cache;
  static std::once_flag once;
  std::call_once(once, [] { cache->setTotalCostLimit(imageCacheLimit()); });
  return *cache;
}

kit::OperationQueue& sharedOperationQueue() {
  static kit::NoDestructor<kit::OperationQueue> queue("tavrin.images");
  static std::once_flag once;
  std::call_once(once, [] { queue->setMaxConcurrentOperationCount(-1); });
  return *queue;
}

ImageDownloadOperation::ImageDownloadOperation(std::shared_ptr<kit::ImageView> view, kit::URL url)
    : view_(std::move(view)), url_(std::move(url)) {}

std::shared_ptr<kit::ImageView> ImageDownloadOperation::takeView() {
  std::lock_guard lock(mutex_);
  return std::move(view_);
}

void ImageDownloadOperation::releaseViewIfNotStarted() {
  KIT_ASSERT_MAIN_THREAD();
  // Once the body has begun it holds the view itself and takes nothing from
  // here; if it begins later it finds no view and ends.
  if (isCancelled()) takeView();
}

void ImageDownloadOperation::downloadImage(const kit::URL& url) {
  ViewRelease hold(takeView());
  if (!hold.view() || isCancelled()) return;

  // A plain GET: no headers and no User-Agent of the service client's.
  kit::URLRequest request;
  request.url = url.absoluteString();
  kit::URLResult result = kit::URLLoader::shared().sendSynchronous(std::move(request));
  if (!result.received()) return;
  if (isCancelled()) return;

  // The status is not looked at: whatever decodes as an image is used.
  auto image = kit::Image::imageWithData(result.body);
  if (!image) return;
  sharedImageCache().setObject(url.absoluteString(), image, image->rgba().size());

  kit::mainQueue().post([self = shared_from_this(), view = hold.release(), image = std::move(image)] {
    if (!self->isCancelled()) view->setImage(image);
  });
}

std::shared_ptr<ImageDownloadOperation> downloadOperation(const kit::ImageView& view) {
  return std::static_pointer_cast<ImageDownloadOperation>(view.associatedValue(kDownloadOperationKey));
}

void setDownloadOperation(kit::ImageView& view, std::shared_ptr<ImageDownloadOperation> operation) {
  view.setAssociatedValue(kDownloadOperationKey, std::move(operation));
}

void setImageWithURL(const std::shared_ptr<kit::ImageView>& view, const std::optional<kit::URL>& url) {
  KIT_ASSERT_MAIN_THREAD();
  if (!view) return;
  if (auto current = downloadOperation(*view)) {
    current->cancel();
    current->releaseViewIfNotStarted();
  }
  if (!url) return;

  if (auto cached = sharedImageCache().objectForKey(url->absoluteString())) {
    view->setImage(std::move(cached));  // the cancelled load stays attached
    return;
  }
  auto operation = std::make_shared<ImageDownloadOperation>(view, *url);
  setDownloadOperation(*view, operation);
  sharedOperationQueue().addOperation(std::move(operation));
}

void setImageWithURL(const std::shared_ptr<kit::ImageView>& view, const std::string& text) {
  setImageWithURL(view, kit::URL::parse(text));
}

}  // namespace tavrin
