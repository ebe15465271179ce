/*
 * Fetches a movie, checks its bytes with libavformat and then plays it as a timed wait on the main
 * run loop, with no picture or sound. play() sends the request, the reply is probed on the global
 * queue, and loaded() takes the result on the main queue, where it reports a failure or sends the
 * first events and schedules reachedEnd(). A playback moves forward through Idle, Loading, Playing
 * and Done; the later steps test the phase before acting, so a reply or timer that comes after
 * stop() has no effect.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "kit/foundation/OperationQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/URLLoader.h"
#include "kit/media/MediaEngine.h"

namespace kit {

namespace {

std::mutex engineMutex;
std::shared_ptr<MediaEngine>& installedEngine() {
  static auto* engine = new std::shared_ptr<MediaEngine>();  // never destroyed: players may outlive statics
  return *engine;
}

// --- reading a movie from memory -------------------------------------------

// The demuxers of the MP4 family: the only containers the player opens.
constexpr const char* kFormats = "mov,mp4,m4a,3gp,3g2,mj2";
constexpr int kIOBufferSize = 4096;
// Longer is no advert but a broken or hostile header, and the run loop's
// clock cannot schedule an end thousands of years away.
constexpr double kMaxDurationSeconds = 24 * 3600;

// Holds the body by reference, so the string must outlive the libavformat calls that use this
// reader. The position stays between 0 and the size, both included, because readPacket() and
// seekTo() check before they move it.
struct MemoryReader {
  const std::string& bytes;
  std::int64_t position = 0;
};

// Copies the next stretch of the body and moves the position past it. Asked for 4096 bytes at a
// time, a body of 10000 gives 4096, 4096 and 1808, then AVERROR_EOF, which libavformat expects at
// the end rather than 0.
int readPacket(void* opaque, std::uint8_t* buffer, int size) {
  auto& reader = *static_cast<MemoryReader*>(opaque);
  const std::int64_t left = std::int64_t(reader.bytes.size()) - reader.position;
  if (left <= 0 || size <= 0) return AVERROR_EOF;
  const int count = int(std::min<std::int64_t>(left, size));
  std::memcpy(buffer, reader.bytes.data() + reader.position, size_t(count));
  reader.position += count;
  return count;
}

std::int64_t seekTo(void* opaque, std::int64_t offset, int whence) {
  auto& reader = *static_cast<MemoryReader*>(opaque);
  const std::int64_t size = std::int64_t(reader.bytes.size());
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return size;
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = reader.position;
  else if (whence == SEEK_END) base = size;
  else if (whence != SEEK_SET) return AVERROR(EINVAL);
  // The first test subtracts so that a huge offset cannot overflow the sum. With size 100,
  // position 90 and an offset of 20 from there, 90 > 80 refuses the seek and the position stays;
  // an offset of 10 gives 100, which is allowed.
  if ((offset > 0 && base > size - offset) || base + offset < 0 || base + offset > size) return AVERROR(EINVAL);
  reader.position = base + offset;
  return reader.position;
}

// A movie may name other files (external data references, playlists): the
// player reads only the bytes it fetched.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// Headless playback decodes nothing, so a movie whose header is whole but
// whose frames lie past the end of the bytes (a file cut short, its index
// first) would otherwise play as if it were all there.
bool framesInside(AVStream& stream, size_t size) {
  const int count = avformat_index_get_entries_count(&stream);
  // Without an index nothing shows where the frames lie, so the movie is refused.
  if (count <= 0) return false;
  for (int i = 0; i < count; ++i) {
    const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
    // The sum is taken in unsigned 64 bits, where a non-negative position and size cannot wrap. In
    // a body of 1000 bytes a frame at 900 may be 100 bytes long, but not 101.
    if (!entry || entry->pos < 0 || entry->size < 0 || std::uint64_t(entry->pos) + std::uint64_t(entry->size) > size)
      return false;
  }
  return true;
}

std::string avError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// --- the playback ------------------------------------------------------------

class DefaultPlayback : public MediaPlayback, public std::enable_shared_from_this<DefaultPlayback> {
 public:
  DefaultPlayback(std::string url, MediaEvents events) : url_(std::move(url)), events_(std::move(events)) {}

  void play() override {
    if (phase_ != Phase::Idle) return;
    phase_ = Phase::Loading;
    URLRequest request;
    request.url = url_;
    std::weak_ptr<DefaultPlayback> weak = weak_from_this();
    // The probe runs where the reply arrives, off the main thread.
    URLLoader::shared().send(std::move(request), globalQueue(), [weak](URLResult result) {
      DefaultMediaEngine::Probe probe;
      if (!result.received()) {
        probe.error = "the transfer failed" + (result.error ? ": " + result.error->message : std::string());
      } else if (result.response->statusCode < 200 || result.response->statusCode > 299) {
        probe.error = "status " + std::to_string(result.response->statusCode);
      } else {
        probe = DefaultMediaEngine::probe(result.body);
      }
      // The phase and the events belong to the main thread, so the finished probe is handed over
      // there.
      mainQueue().post([weak, probe = std::move(probe)] {
        if (auto self = weak.lock()) self->loaded(probe);
      });
    });
  }

  void stop() override {
    // The time is read before the phase changes, since currentPlaybackTime() returns stoppedAt_
    // outside Playing.
    if (phase_ == Phase::Playing) stoppedAt_ = currentPlaybackTime();
    phase_ = Phase::Done;
  }

  double duration() const override { return duration_; }

  double currentPlaybackTime() const override {
    if (phase_ == Phase::Playing) {
      const double played = Duration(RunLoop::main().now() - startedAt_).count();
      // The end timer may run a little late, so the elapsed time is capped: 31.2 seconds into a
      // 30.9-second movie reads 30.9.
      return std::clamp(played, 0.0, duration_);
    }
    return stoppedAt_;
  }

 private:
  enum class Phase { Idle, Loading, Playing, Done };

  void loaded(const DefaultMediaEngine::Probe& probe) {
    // A stop() during the transfer has already set Done, and the reply must then send nothing.
    if (phase_ != Phase::Loading) return;
    auto self = shared_from_this();  // an event may drop the player, and so this playback
    if (!probe.error.empty()) {
      phase_ = Phase::Done;
      if (events_.failed) events_.failed(probe.error + " (" + url_ + ")");
      return;
    }
    duration_ = probe.duration;
    phase_ = Phase::Playing;
    startedAt_ = RunLoop::main().now();
    std::weak_ptr<DefaultPlayback> weak = self;
    // Nothing cancels this timer; after stop() or the playback's release it fires without effect.
    RunLoop::main().postAfter(Duration(duration_), [weak] {
      if (auto playback = weak.lock()) playback->reachedEnd();
    });
    if (events_.durationAvailable) events_.durationAvailable(duration_);
    // The handler called above may have stopped the playback, so the phase is tested again.
    if (phase_ == Phase::Playing && events_.playing) events_.playing();
  }

  void reachedEnd() {
    if (phase_ != Phase::Playing) return;
    auto self = shared_from_this();
    phase_ = Phase::Done;
    stoppedAt_ = duration_;
    if (events_.ended) events_.ended();
  }

  std::string url_;
  MediaEvents events_;
  Phase phase_ = Phase::Idle;
  double duration_ = std::numeric_limits<double>::quiet_NaN();
  TimePoint startedAt_;
  double stoppedAt_ = 0;
};

}  // namespace

std::shared_ptr<MediaEngine> MediaEngine::current() {
  std::lock_guard lock(engineMutex);
  auto& engine = installedEngine();
  if (!engine) engine = std::make_shared<DefaultMediaEngine>();
  return engine;
}

// With nullptr the slot is left empty, and the next current() fills it with a new default engine.
// Whoever holds the earlier engine keeps it.
void MediaEngine::setCurrent(std::shared_ptr<MediaEngine> engine) {
  std::lock_guard lock(engineMutex);
  installedEngine() = std::move(engine);
}

std::shared_ptr<MediaPlayback> DefaultMediaEngine::makePlayback(const std::string& url, MediaEvents events) {
  return std::make_shared<DefaultPlayback>(url, std::move(events));
}

DefaultMediaEngine::Probe DefaultMediaEngine::probe(const std::string& bytes) {
  static std::once_flag quiet;
  // The reason goes into the player's own log line; libav's would repeat it.
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

  Probe result;
  if (bytes.empty()) {
    result.error = "the body is empty";
    return result;
  }
  MemoryReader reader{bytes};
  // The buffer comes from av_malloc because libavformat may free it and put another in its place;
  // the cleanup therefore goes through io->buffer, not this pointer.
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIOBufferSize));
  AVIOContext* io = buffer ? avio_alloc_context(buffer, kIOBufferSize, 0, &reader, readPacket, nullptr, seekTo)
                           : nullptr;
  AVFormatContext* format = io ? avformat_alloc_context() : nullptr;
  // One test covers all three allocations, as each is tried only if the one before succeeded. The
  // buffer is freed separately, since avio_context_free() releases just the context.
  if (!format) {
    if (io) av_freep(&io->buffer);
    else av_free(buffer);
    avio_context_free(&io);
    result.error = "out of memory";
    return result;
  }
  format->pb = io;
  // Marks io as the caller's, so that closing the format, or failing to open it, leaves io to be
  // freed below.
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->io_open = refuseNestedOpen;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kFormats, 0);
  const int opened = avformat_open_input(&format, nullptr, nullptr, &options);  // frees `format` on failure
  av_dict_free(&options);
  if (opened < 0) {
    result.error = "no movie: " + avError(opened);
  } else {
    const AVStream* video = nullptr;
    for (unsigned i = 0; i < format->nb_streams && !video; ++i)
      if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) video = format->streams[i];
    // The duration counts in units of 1/AV_TIME_BASE second, so 30900000 becomes 30.9. An unknown
    // one becomes NaN, which the isfinite() test refuses.
    const double seconds = format->duration == AV_NOPTS_VALUE ? std::numeric_limits<double>::quiet_NaN()
                                                                : double(format->duration) / AV_TIME_BASE;
    if (!video) result.error = "the movie has no video stream";
    else if (!std::isfinite(seconds) || seconds <= 0) result.error = "the movie has no duration";
    else if (seconds > kMaxDurationSeconds) result.error = "the movie claims to last longer than a day";
    else if (!framesInside(*const_cast<AVStream*>(video), bytes.size())) result.error = "the movie is cut short";
    else result.duration = seconds;
    avformat_close_input(&format);
  }
  av_freep(&io->buffer);
  avio_context_free(&io);
  return result;
}

}  // namespace kit
