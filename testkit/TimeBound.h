#pragma once
// Time bounds in tests: the figure an optimised build must meet. Unoptimised builds and builds
// under the sanitizers run several times slower; there a bound only catches a hang or a scan
// per row.
namespace testkit {

constexpr int timeBoundMs(int optimisedMs)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
    return optimisedMs * 10;
#else
    return optimisedMs;
#endif
}

} // namespace testkit
