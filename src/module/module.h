#ifndef K32PNM_MODULE_H
#define K32PNM_MODULE_H

#include <windows.h>

// The module's instance handle, kept at process attach.
extern HINSTANCE moduleInstance;

#endif
