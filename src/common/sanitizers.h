// Which sanitizers the build runs under: they change what a run may do
// with its memory (leave it to the exit, limit the address space).
#pragma once

#if defined(__has_feature)
#define TARNWICK_HAS_FEATURE(feature) __has_feature(feature)
#else
#define TARNWICK_HAS_FEATURE(feature) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || TARNWICK_HAS_FEATURE(address_sanitizer)
inline constexpr bool ADDRESS_SANITIZER = true;
#else
inline constexpr bool ADDRESS_SANITIZER = false;
#endif

#if TARNWICK_HAS_FEATURE(leak_sanitizer)
inline constexpr bool LEAK_SANITIZER = true;
#else
inline constexpr bool LEAK_SANITIZER = false;
#endif

#if defined(__SANITIZE_THREAD__) || TARNWICK_HAS_FEATURE(thread_sanitizer)
inline constexpr bool THREAD_SANITIZER = true;
#else
inline constexpr bool THREAD_SANITIZER = false;
#endif

#if TARNWICK_HAS_FEATURE(memory_sanitizer)
inline constexpr bool MEMORY_SANITIZER = true;
#else
inline constexpr bool MEMORY_SANITIZER = false;
#endif
