#pragma once
// Moved to the framework's top, which knows every area: TavrinMedia/FrameworkClasses.h.
#include "TavrinMedia/FrameworkClasses.h"
