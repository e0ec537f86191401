// Resource ids of the contacts control library (shared by the resource script and code).
#pragma once

#define IDS_TCLIST_TYPE_NAME 1
#define IDS_TCLIST_PAGE_NAME 2
#define IDS_TCCOMBO_TYPE_NAME 3
#define IDS_TCCOMBO_PAGE_NAME 4
#define IDB_TOOLBOX 1
#define IDB_STRIP 232
#define IDB_PICTURE 235
