/* The boost paths, fastest first. At process attach the library takes the
 * first one whose needs this machine meets; the last, the portable path,
 * needs nothing, so every machine runs it. The tests, the benchmark and the
 * binary check iterate this list, so adding a path means writing its file
 * (boost_<id>.cpp, defining monoBoostDsp<Id> and stereoBoostDsp<Id>),
 * adding its line here and its file to the build.
 *
 * One entry per line, as the binary check reads it, in the block of the
 * instruction set it is for (the check knows these two conditions):
 *   BOOST_PATH(Id, "name", needed CPU features)
 * Every path computes in integers only, so that no floating-point state of
 * the audio thread reaches it and it raises no flag. A path may use only
 * the instructions its needs name: on x86 the binary check rejects a
 * VEX-encoded instruction in a path that needs no AVX feature, and an
 * SSE3, SSSE3 or SSE4 one in a path whose needs do not include it. No
 * include guard: it is included once per use, with BOOST_PATH defined to
 * what that use needs. */
#if KELVRA_X86
BOOST_PATH(Avx2, "AVX2", CPU_AVX2)
BOOST_PATH(Ssse3, "SSSE3", CPU_SSSE3)
BOOST_PATH(Sse2, "SSE2", CPU_SSE2)
#elif KELVRA_ARM
BOOST_PATH(Neon, "NEON", CPU_NEON)
#endif
BOOST_PATH(Portable, "portable", 0)
