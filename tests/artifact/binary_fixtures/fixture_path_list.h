/* The one boost path of the binary check's fixture libraries, read by the
 * check as it reads the library's own list. */
#if KELVRA_X86
BOOST_PATH(Fixture, "fixture", CPU_SSE2, BoostArithmetic::integer)
#elif KELVRA_ARM
BOOST_PATH(Fixture, "fixture", CPU_NEON, BoostArithmetic::integer)
#else
BOOST_PATH(Fixture, "fixture", 0, BoostArithmetic::integer)
#endif
