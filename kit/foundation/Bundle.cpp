/*
 * Finds the directories of the main and framework bundles and turns resource names into paths of
 * existing files. Each bundle works out its default directory once, when first asked for; the
 * framework one can still be redirected by a setting that is looked up on each call. Lookups check
 * the name, type and subdirectory as text before touching the file system, then test for a regular
 * file. Name overrides sit outside the bundle objects, one locked state per kind.
 */
#include "kit/foundation/Bundle.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/Settings.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

// Its address tells dladdr which file holds kit.
void anchor() {}

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as no
// directory.
bool isDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Leaves a lone "/" intact, so the root stays a valid path, while "/opt/res//" becomes "/opt/res".
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<fs::path> executablePath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  return exe;
}

std::optional<fs::path> libraryDirectory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&anchor), &info) == 0 || info.dli_fname == nullptr ||
      info.dli_fname[0] == '\0') {
    return std::nullopt;
  }
  std::error_code ec;
  // Resolves symbolic links, so the search for resources starts from where the library file really
  // lies, not from a link to it.
  fs::path lib = fs::weakly_canonical(fs::absolute(info.dli_fname, ec), ec);
  if (ec) return std::nullopt;
  return lib.parent_path();
}

// Installed: <prefix>/lib/libtavrin-kit.so or, on multiarch systems,
// <prefix>/lib/<triplet>/libtavrin-kit.so, with the resources in
// <prefix>/share. A build tree has the same layout (its lib/ and tests/
// beside share/TavrinMedia), so the library holds no path of the tree; the
// prefix it was configured for is the last resort.
std::string defaultFrameworkResourceDir() {
  if (auto dir = libraryDirectory()) {
    // From /usr/lib the first step gives /usr/share/TavrinMedia. From /usr/lib/<triplet> it gives
    // /usr/lib/share/TavrinMedia, and if that is no directory the second step reaches
    // /usr/share/TavrinMedia.
    for (const char* up : {"..", "../.."}) {
      fs::path candidate = (*dir / up / "share" / "TavrinMedia").lexically_normal();
      if (isDirectory(candidate)) return withoutTrailingSlash(candidate.string());
    }
  }
  return withoutTrailingSlash(KIT_INSTALL_RESOURCE_DIR);
}

std::string defaultMainResourceDir() {
  if (auto exe = executablePath()) return withoutTrailingSlash(exe->parent_path().string());
  return ".";
}

// Refuses ".." anywhere in the text, so "a..b" fails too. A NUL is refused because the system's
// path calls would stop reading there. Empty text passes; callers check for it where it matters.
bool isSafeComponent(const std::string& text) {
  return text.find('/') == std::string::npos && text.find("..") == std::string::npos &&
         text.find('\0') == std::string::npos;
}

struct NameState {
  std::mutex mutex;
  // Tells a name set to none apart from a name never set.
  bool overridden = false;
  std::optional<std::string> name;
};

NameState& nameState(bool framework) {
  static NoDestructor<std::array<NameState, 2>> states;
  return (*states)[framework ? 1 : 0];
}

// resourcePath() hands out a reference while the setting may change at any
// time, so each directory text is kept for the life of the process. Only a
// handful of distinct values ever occur.
const std::string& intern(std::string text) {
  static NoDestructor<std::mutex> mutex;
  static NoDestructor<std::set<std::string>> texts;
  std::lock_guard lock(*mutex);
  // Set nodes do not move when others are inserted, so the reference stays valid after the lock is
  // released; a repeated text returns the element already stored.
  return *texts->insert(std::move(text)).first;
}

}  // namespace

Bundle::Bundle(Kind kind)
    : kind_(kind),
      resourcePath_(kind == Kind::Main ? defaultMainResourceDir() : defaultFrameworkResourceDir()) {}

Bundle& Bundle::mainBundle() {
  static Bundle bundle(Kind::Main);
  return bundle;
}

Bundle& Bundle::bundleForClass() {
  static Bundle bundle(Kind::Framework);
  return bundle;
}

std::optional<std::string> Bundle::name() const {
  NameState& state = nameState(kind_ == Kind::Framework);
  {
    std::lock_guard lock(state.mutex);
    // An override wins even when it holds no name; the setting and the executable are then not
    // consulted.
    if (state.overridden) return state.name;
  }
  if (kind_ == Kind::Framework) return std::nullopt;
  if (auto fromSetting = settings::find("KIT_BUNDLE_NAME")) return fromSetting;
  if (auto exe = executablePath()) {
    std::string file = exe->filename().string();
    // The kernel marks a replaced executable this way; the name is still the one it ran as.
    const std::string deleted = " (deleted)";
    // "app (deleted)" becomes "app"; a file called just " (deleted)" keeps its name, as cutting it
    // would leave nothing.
    if (file.size() > deleted.size() && file.ends_with(deleted)) file.resize(file.size() - deleted.size());
    if (!file.empty()) return file;
  }
  return std::nullopt;
}

void Bundle::setName(std::optional<std::string> name) {
  NameState& state = nameState(kind_ == Kind::Framework);
  std::lock_guard lock(state.mutex);
  state.overridden = true;
  state.name = std::move(name);
}

const std::string& Bundle::resourcePath() const {
  if (kind_ == Kind::Framework) {
    // An empty setting counts as unset, so the directory found at construction is used.
    if (auto dir = settings::find("KIT_RESOURCE_DIR"); dir && !dir->empty()) {
      return intern(withoutTrailingSlash(*dir));
    }
  }
  return resourcePath_;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name,
                                                   const std::string& type) const {
  if (name.empty() || !isSafeComponent(name) || !isSafeComponent(type)) return std::nullopt;
  std::string file = type.empty() ? name : name + "." + type;
  // Joining can form a ".." that neither part had: name "a" with type ".b" gives "a..b".
  if (!isSafeComponent(file)) return std::nullopt;
  std::string path = resourcePath() + "/" + file;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type,
                                                   const std::string& directory) const {
  if (directory.empty()) return pathForResource(name, type);
  if (name.empty() || !isSafeComponent(name) || !isSafeComponent(type)) return std::nullopt;
  if (directory.front() == '/' || directory.find('\0') != std::string::npos) return std::nullopt;
  size_t start = 0;
  // The bound includes the end position so that a trailing slash is seen as an empty part and
  // refused. "images/icons" yields "images", then "icons", and start becomes 13, past the length
  // of 12, which ends the loop.
  while (start <= directory.size()) {
    size_t end = directory.find('/', start);
    if (end == std::string::npos) end = directory.size();
    std::string part = directory.substr(start, end - start);
    if (part.empty() || part == "." || !isSafeComponent(part)) return std::nullopt;
    start = end + 1;
  }
  std::string file = type.empty() ? name : name + "." + type;
  if (!isSafeComponent(file)) return std::nullopt;
  std::string path = resourcePath() + "/" + directory + "/" + file;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

}  // namespace kit
