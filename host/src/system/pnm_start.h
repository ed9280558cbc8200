// How every PBM, PGM and PPM file begins: "P" and a digit from 1 to 6. The
// host looks at that before it copies a stream, which may never end, and when
// it says why no format took a file.
#ifndef PNMHOST_PNM_START_H
#define PNMHOST_PNM_START_H

constexpr const char* kNotPnm = "not a PBM, PGM or PPM file: those begin with P1 to P6";

inline bool BeginsAsPnm(int p, int digit) { return p == 'P' && digit >= '1' && digit <= '6'; }

#endif
