// Identifiers of Setup's own resources (the string table of its texts and
// its button pictures) and of the pictures it takes from the bitmap module.
#pragma once

#define IDS_PRODUCT_SERIES             156
#define IDS_CONFIRM_QUIT_INSTALL       157
#define IDS_NEXT                       158
#define IDS_BACK                       159
#define IDS_QUIT                       160
#define IDS_CHOOSE_PRINTER             163
#define IDS_INSTALL                    165
#define IDS_INSTALL_LANGUAGE           167
#define IDS_NO_WINDOWS_98              168
#define IDS_LINK_WIFI_TOOL             173
#define IDS_NO_USER_GUIDE              174
#define IDS_USER_GUIDE_FAILED          175
#define IDS_REMOVE_ONE                 176
#define IDS_REMOVE_ALL                 177
#define IDS_READ_LICENCE               178
#define IDS_DISAGREE                   180
#define IDS_DISK_FULL                  181
#define IDS_FLASH_FAILED               182
#define IDS_SEARCHING                  186
#define IDS_REFRESH                    191
#define IDS_PRINTER_NAME               194
#define IDS_IP_ADDRESS                 195
#define IDS_NO_PRINTER_FOUND           197
#define IDS_MISSING                    201
#define IDS_FILE_COPY_FAILED           203
#define IDS_NOTICE                     206
#define IDS_INSTALL_TAKES_TIME         207
#define IDS_LINK_HELP                  209
#define IDS_LINK_HELP_DESCRIPTION      210
#define IDS_LINK_UNINSTALL             211
#define IDS_LINK_UNINSTALL_DESCRIPTION 212
#define IDS_INSTALL_COMPLETE           215
#define IDS_FINISH                     220
#define IDS_ASK_RESTART                222
#define IDS_PORT                       235
#define IDS_RETURN                     237
#define IDS_OK                         238
#define IDS_UNINSTALL_WELCOME          239
#define IDS_LINK_PUSH_SCAN             240
#define IDS_LINK_PUSH_SCAN_DESCRIPTION 241
#define IDS_LINK_SCAN_APP_DESCRIPTION  242
#define IDS_LINK_SCAN_APP              243
#define IDS_SCANNER_IN_USE             244
#define IDS_HOST_NAME                  245
#define IDS_INSTALL_BY_HOST_NAME       246
#define IDS_FIREWALL_HINT              247
#define IDS_NEED_WIA                   248
#define IDS_WIFI_CONFIG_FAILED         249
#define IDS_NO_USB_PRINTER             250
#define IDS_PC_NO_WIFI                 251
#define IDS_PRINTER_BUSY               252
#define IDS_PRINTER_PRINTING           302
#define IDS_NOT_ADMINISTRATOR          308
#define IDS_CONFIRM_QUIT_UNINSTALL     309
#define IDS_UNINSTALLING               310
#define IDS_UNINSTALL_DONE             311
#define IDS_WIFI_CONFIGURE_YES         313
#define IDS_WIFI_CONFIGURE_NO          314
#define IDS_CHOOSE_PRINTER_TO_INSTALL  324
#define IDS_GUIDE_USB                  328
#define IDS_GUIDE_WIRED                329
#define IDS_GUIDE_WIFI_OVER_USB        330
#define IDS_GUIDE_HEADING              336
#define IDS_WIFI_CONNECTING            337
#define IDS_ENCRYPTION                 338
#define IDS_ENCRYPTION_NONE            339
#define IDS_ENCRYPTION_WEP             340
#define IDS_ENCRYPTION_WPA             341
#define IDS_CONNECTING_PRINTER         342
#define IDS_PRINT_TEST_PAGE            343
#define IDS_TEST_PAGE_SENT             345
#define IDS_ALREADY_RUNNING            346
#define IDS_WIRED_PRINTER              347
#define IDS_WIRELESS_PRINTER           348
#define IDS_WIFI_OVER_USB              349
#define IDS_CONGRATULATIONS            351
#define IDS_REMOVE_USB_CABLE           352
#define IDS_PRINT_TEST_PAGE_HINT       353
#define IDS_READ_CONFIG_FAILED         354
#define IDS_PRINT_WIFI_PAGE            357
#define IDS_CONNECT_USB_CABLE          358
#define IDS_WIFI_PAGE_SENT             359
#define IDS_NEEDS_USB_CABLE            362
#define IDS_AGREE                      364
#define IDS_SHOW_PASSWORD              365

// The program's icon.
#define IDI_SETUP                      128

// Setup's own button pictures, PNG resources with transparent edges: the
// close button of the uninstall wizard and the one-key page's play buttons.
#define IDR_CLOSE_HOVER_PNG            12034
#define IDR_CLOSE_PNG                  12035
#define IDR_PLAY_PNG                   12036
#define IDR_PLAY_HOVER_PNG             12037

// Button faces of the bitmap module ("Riveru64.dll"): the skin most dialogs
// give their push buttons, the connection guide's close button, and the
// one-key page's found-printer buttons.
#define IDB_SKIN_NORMAL                149
#define IDB_SKIN_DOWN                  150
#define IDB_SKIN_OVER                  151
#define IDB_SKIN_DISABLED              152
#define IDB_GUIDE_CLOSE                12026
#define IDB_GUIDE_CLOSE_DOWN           12027
#define IDB_FOUND                      12031
#define IDB_FOUND_DOWN                 12032

// Dialog templates of the two wizards, by which the shared key filter knows
// each dialog.
#define IDD_AGREEMENT                  130
#define IDD_SEARCH_NET_PRINT           131
#define IDD_INSTALL                    133
#define IDD_INSTALL_COMPLETE           134
#define IDD_UNINSTALL                  135
#define IDD_UNINSTALL_DOING            136
#define IDD_UNINSTALL_COMPLETE         137
#define IDD_UNINSTALL_MAIN             141
#define IDD_FRESH                      143
#define IDD_ASK_SHOW_WIFI              154
#define IDD_SHOW_WAIT                  157
#define IDD_GIF_SHOW                   214

// The wizard host's frame, on which every page is placed, and the
// uninstall wizard's close button.
#define IDC_PAGE_FRAME                 1100
#define IDC_UNINSTALL_CLOSE            1109
// The uninstall wizard's pages: the selection page's welcome text, its
// "remove one" button and its list of printers; the progress page's bar and
// text; the completion page's text.
#define IDC_UNINSTALL_WELCOME          1046
#define IDC_UNINSTALL_REMOVE_ONE       1051
#define IDC_UNINSTALL_PRINTERS         1052
#define IDC_UNINSTALL_PROGRESS         1027
#define IDC_UNINSTALL_PROGRESS_TEXT    1047
#define IDC_UNINSTALL_DONE_TEXT        1048
// The wait box: its text and progress bar.
#define IDC_WAIT_TEXT                  1104
#define IDC_WAIT_PROGRESS              1105
// The connection guide: its close button, picture, heading and instructions.
#define IDC_GUIDE_CLOSE                1022
#define IDC_GUIDE_PICTURE              1086
#define IDC_GUIDE_HEADING              1115
#define IDC_GUIDE_TEXT                 1116

// The connection guide's animations in the bitmap module ("GIF" resources):
// the wired network (with the PC on a cable or on Wi-Fi), USB, and Wi-Fi set
// up over USB (with the PC's network alive or not).
#define IDR_GIF_GUIDE_WIRED            12038
#define IDR_GIF_GUIDE_WIRED_PC_WIFI    12039
#define IDR_GIF_GUIDE_USB              12040
#define IDR_GIF_GUIDE_WIFI             12041
#define IDR_GIF_GUIDE_WIFI_NET_ALIVE   12042
