// What many tests check and show: the host's error reports, and file or row
// bytes rendered for a failure message.
#ifndef K32PNM_TESTS_HARNESS_CHECKS_H
#define K32PNM_TESTS_HARNESS_CHECKS_H

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

// Exactly one c32SetDLLErrInfo call since the doubles were reset, with this
// code, unit and group, and the fixed arguments 0.
void ExpectOneReport(int code, int unit, int group);
void ExpectNoReport();
// The source line of the first report since the reset; 0 when there is none.
int ReportLine();

// Bytes as text: line feeds as \n, other bytes outside printable ASCII as \xNN,
// at most `limit` bytes and "..." behind them.
std::string Shown(const std::string& bytes, size_t limit = 4096);
std::string Shown(const std::vector<BYTE>& bytes, size_t limit = 4096);

// A string of the given byte values, for files with bytes a literal cannot hold.
// Empty when the two are equal; else their sizes or the first byte that differs.
std::string FirstDifference(const std::vector<BYTE>& have, const std::vector<BYTE>& want);

std::string RawBytes(std::initializer_list<int> bytes);

std::string Repeat(const std::string& text, int times);

#endif
