#pragma once
// Makes the framework's classes known to kit's class registry, so that the
// nibs of the framework's bundle can name them: kit's own classes, then each
// area's (FrameworkClassGroups.h). Only the first call acts.
//
// The framework calls it by itself: every factory of a screen that a host
// makes (the offer wall's) does, before its nib is loaded. A host never has
// to; calling it is harmless.
//
// Threading: main thread only (the registry is); concurrent first calls
// still register once.
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

TAVRIN_EXPORT void registerFrameworkClasses();

}  // namespace tavrin
