// Code for which a compiler picks instructions that the 386 lacks when it may:
// cmov from the Pentium Pro on, bswap from the 486 on. The instruction
// check's own test builds this file for the i686 and for the 386.
int PlantedLarger(int a, int b) { return a > b ? a : b; }

unsigned PlantedSwapped(unsigned word) { return __builtin_bswap32(word); }
