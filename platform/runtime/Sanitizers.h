// Whether this build runs under the address sanitizer: code that keeps blocks of its own (pools,
// mapped buffers) then takes them from the general heap, so that the sanitizer still sees every
// block on its own and reports overruns and uses after free.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif
