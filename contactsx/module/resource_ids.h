// Resource ids of the contacts control library (shared by the resource script and code).
#pragma once

#define IDS_TCLIST_TYPE_NAME 1
#define IDS_TCLIST_PAGE_NAME 2
#define IDS_TCCOMBO_TYPE_NAME 3
#define IDS_TCCOMBO_PAGE_NAME 4
#define IDS_COMBO_PRODUCT 6
#define IDS_COMBO_NOTICE 7
#define IDS_COMBO_ABOUT_TITLE 11
#define IDS_NOTICE 8
#define IDS_LIST_PRODUCT 9
#define IDS_VERSION 10
#define IDS_COMBO_PAGE_CAPTION 5
#define IDS_LIST_ABOUT_TITLE 12
#define IDS_LIST_PAGE_CAPTION 200
#define IDD_LIST_ABOUT 1
#define IDD_LIST_PAGE 200
#define IDD_COMBO_PAGE 202
#define IDB_TOOLBOX 1
#define IDB_STRIP 232
#define IDB_PICTURE 235
#define IDD_COMBO_ABOUT 201
