/*
 * Tunes glibc's malloc through mallopt; with any other C library the function is empty.
 */
#include "core/base/memoria.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bovanta {

void AjustarMemoriaProcesso()
{
#if defined(__GLIBC__)
    constexpr int Mb = 1024 * 1024;
    // 16 * Mb is 16,777,216 bytes.
    mallopt(M_TOP_PAD, 16 * Mb);
    mallopt(M_MMAP_THRESHOLD, 32 * Mb);
#endif
}

} // namespace bovanta
