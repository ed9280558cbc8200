/* Resource ids and texts shared by the .rc file and the native build's string table. */
#ifndef K32PNM_RESOURCE_IDS_H
#define K32PNM_RESOURCE_IDS_H

#define IDS_PBM_SHORT 101
#define IDS_PBM_LONG 103
#define IDS_PGM_SHORT 104
#define IDS_PGM_LONG 105
#define IDS_PPM_SHORT 106
#define IDS_PPM_LONG 107

#define TEXT_PBM_SHORT "PBM"
#define TEXT_PBM_LONG "Portable Bitmap"
#define TEXT_PGM_SHORT "PGM"
#define TEXT_PGM_LONG "Portable Graymap"
#define TEXT_PPM_SHORT "PPM"
#define TEXT_PPM_LONG "Portable Pixelmap"

#define IDD_PBM_SAVE_OPTIONS 111
#define IDD_PGM_SAVE_OPTIONS 112
#define IDD_PPM_SAVE_OPTIONS 113

#define IDC_OK 1
#define IDC_CANCEL 2
#define IDC_BINARY 220
#define IDC_ASCII 221
#define IDC_HELP_BUTTON 230

#define HELP_PBM_SAVE_OPTIONS 5555
#define HELP_PGM_SAVE_OPTIONS 5556
#define HELP_PPM_SAVE_OPTIONS 5557

#endif
