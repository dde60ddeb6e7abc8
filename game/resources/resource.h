#pragma once
// Resource ids shared by the resource script and the program.

#define IDS_APP_TITLE 103
#define IDS_WINDOW_CLASS 109

#define IDI_KALVENDO 107
#define IDI_SMALL 108

#define IDC_KALVENDO 109  // the menu bar and the accelerator table
#define IDD_ABOUTBOX 103

#define IDM_ABOUT 104
#define IDM_EXIT 105

#define IDM_640X480_WINDOW 0x800B
#define IDM_640X480_FULLSCREEN 0x800C
#define IDM_800X600_WINDOW 0x800D
#define IDM_800X600_FULLSCREEN 0x800E
#define IDM_1024X768_WINDOW 0x800F
#define IDM_1024X768_FULLSCREEN 0x8010
#define IDM_15FPS 0x8011
#define IDM_30FPS 0x8012
#define IDM_60FPS 0x8013
#define IDM_VSYNC_ON 0x8016
#define IDM_VSYNC_OFF 0x8017

#define IDC_ABOUT_ICON 2
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
