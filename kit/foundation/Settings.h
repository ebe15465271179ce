#pragma once
// Settings: each has a compiled default and may be given in code or by an
// environment variable of the same name (KIT_… for kit, TAVRIN_… for the
// framework). The environment is read once per name, at first use; a value
// set in code wins over it and may be changed or cleared at any time.
//
// Threading: thread-safe.
#include <optional>
#include <string>

#include "kit/KitExport.h"

namespace kit::settings {

// The value given in code, else the environment's, else none.
KIT_EXPORT std::optional<std::string> find(const std::string& name);
KIT_EXPORT std::string get(const std::string& name, const std::string& fallback);
KIT_EXPORT void set(const std::string& name, std::string value);
KIT_EXPORT void clear(const std::string& name);  // back to the environment or the default

}  // namespace kit::settings
