#pragma once
// TAVRIN_EXPORT marks what the framework's shared library exports: it is
// built with hidden visibility, so a class or free function of an installed
// header that lacks the mark is not reachable from a host.
//
//   class TAVRIN_EXPORT TNOffer { ... };
//   TAVRIN_EXPORT std::string BASE_URL();
//
// TAVRIN_NO_EXPORT keeps one member of an exported class out of the export
// table (a hook that only the framework and its own tests use).
#if defined(__GNUC__) || defined(__clang__)
#define TAVRIN_EXPORT __attribute__((visibility("default")))
#define TAVRIN_NO_EXPORT __attribute__((visibility("hidden")))
#else
#define TAVRIN_EXPORT
#define TAVRIN_NO_EXPORT
#endif
