#pragma once
// Qt's date and time zone code leaves the upper halves of the x86 vector registers marked
// in use (it runs wide AVX code and does not clear them on the way out). Until something
// clears them, every SSE instruction of this program, which is built for plain x86-64,
// waits on them: the sines of a clip's distance ran 20 times slower after one QDateTime.
// Code that makes dates and then computes at length clears them first.

namespace tvx::telemetry {

inline void clearUpperVectorState()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // vzeroupper is an AVX instruction; libgcc's check includes the system saving the state.
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) {
        // Whatever the compiler keeps in a vector register's upper half is gone after it.
        asm volatile("vzeroupper" ::: "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
                     "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
    }
#endif
}

} // namespace tvx::telemetry
