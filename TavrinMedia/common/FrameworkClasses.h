#pragma once
// Makes the framework's classes known to kit's class registry, so that the
// nibs of the framework's bundle can name them. Called once, before the
// first nib of the framework is loaded (every factory and test does).
//
// Threading: main thread only.

namespace tavrin {

void registerFrameworkClasses();

}  // namespace tavrin
