/* The boost paths, fastest first. At process attach the library takes the
 * first one whose needs this machine meets; the last, the portable path,
 * needs nothing, so every machine runs it. The tests, the benchmark and the
 * binary check iterate this list, so adding a path means writing its file
 * (boost_<id>.cpp, defining monoBoostDsp<Id> and stereoBoostDsp<Id>),
 * adding its line here and its file to the build.
 *
 * One entry per line, as the binary check reads it, in the block of the
 * instruction set it is for (the check knows these two conditions):
 *   BOOST_PATH(Id, "name", needed CPU features, arithmetic)
 * The arithmetic says whether the path computes in floating point, which can
 * raise the precision flag of the audio thread's control word, or in
 * integers only, which raises nothing. A path that needs no AVX feature must
 * not use one VEX-encoded instruction. No include guard: it is included once
 * per use, with BOOST_PATH defined to what that use needs. */
#if KELVRA_X86
BOOST_PATH(Avx2Int16, "AVX2 int16", CPU_AVX2, BoostArithmetic::integer)
BOOST_PATH(Avx2, "AVX2", CPU_AVX2, BoostArithmetic::integer)
BOOST_PATH(Sse2, "SSE2", CPU_SSE2, BoostArithmetic::floatingPoint)
#elif KELVRA_ARM
BOOST_PATH(Neon, "NEON", CPU_NEON, BoostArithmetic::integer)
#endif
BOOST_PATH(Portable, "portable", 0, BoostArithmetic::integer)
