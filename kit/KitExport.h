#pragma once
// KIT_EXPORT marks what kit's shared library exports: kit is built with
// hidden visibility, so a class or free function of an installed header
// that lacks the mark is not reachable from a host.
//
//   class KIT_EXPORT View : public Object { ... };
//   KIT_EXPORT TaskQueue& mainQueue();
//
// KIT_NO_EXPORT keeps one member of an exported class out of the export
// table (a hook that only the library and its own tests use).
#if defined(__GNUC__) || defined(__clang__)
#define KIT_EXPORT __attribute__((visibility("default")))
#define KIT_NO_EXPORT __attribute__((visibility("hidden")))
#else
#define KIT_EXPORT
#define KIT_NO_EXPORT
#endif
