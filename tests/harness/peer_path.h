// Files that netpbm reads or writes beside the tests, in a Unix directory that
// ctest names through an environment variable.
#ifndef K32PNM_TESTS_HARNESS_PEER_PATH_H
#define K32PNM_TESTS_HARNESS_PEER_PATH_H

#include <string>

// The directory the variable names; empty when it is not set.
std::string PeerDirectory(const char* variable);

// `name` in that directory, as the test process opens it: under Wine the Unix
// directory is reached through drive Z:.
std::string PeerPath(const std::string& directory, const std::string& name);

#endif
