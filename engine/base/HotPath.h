#pragma once

// Marks a function that every logged message passes through. The compiler places such functions
// together: a thread waking from a sleep has lost its address translations, and each code page
// the path touches first costs a page-table walk, so a path on few pages makes the first message
// after a pause cheaper.
#if defined(__GNUC__)
#define ORX_HOT_PATH __attribute__((hot))
#else
#define ORX_HOT_PATH
#endif
