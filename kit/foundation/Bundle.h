#pragma once
// Bundles: the host app's main bundle (only its name is read) and the
// framework's resource bundle.
//
// The resource bundle's directory is the setting KIT_RESOURCE_DIR, else
// share/TavrinMedia/ beside the library (installed, or in a build tree, which
// links the sources' resources/ there), else the one of the prefix the
// library was built for.
//
// Threading: thread-safe.
#include <optional>
#include <string>

#include "kit/KitExport.h"

namespace kit {

class KIT_EXPORT Bundle {
 public:
  static Bundle& mainBundle();
  static Bundle& bundleForClass();  // the framework's resources

  // "CFBundleName": KIT_BUNDLE_NAME, else the executable's file name; none
  // when neither can be read.
  std::optional<std::string> name() const;
  void setName(std::optional<std::string> name);  // for tests and hosts

  const std::string& resourcePath() const;  // directory, no trailing "/"
  // "<resources>/<name>.<type>" when that file exists; none otherwise.
  // Names that would leave the bundle ("..", "/") give none.
  std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;
  // The same inside a subdirectory of the resources ("nibs", "images/icons");
  // none when a component is empty, "." or "..", or the path is absolute.
  std::optional<std::string> pathForResource(const std::string& name, const std::string& type,
                                             const std::string& directory) const;

 private:
  enum class Kind { Main, Framework };
  explicit Bundle(Kind kind);
  Kind kind_;
  std::string resourcePath_;
};

}  // namespace kit
