// Resources that only the controls tests' program holds: the test dialog's
// backdrop, two bitmaps for picture buttons of bitmap resources, and the
// test dialogs with their controls.
#pragma once

#define IDB_TEST_BACKDROP 9101
#define IDB_TEST_PICTURE 9102
#define IDB_TEST_PICTURE_HOVER 9103

// Every control on a coloured backdrop, under a caption and a dialog frame.
#define IDD_TEST_CONTROLS 9200
// One picture button in a dialog frame without a caption.
#define IDD_TEST_UNCAPTIONED 9201

#define IDC_TEST_CLOSE 1201         // PNG kind 0: close, hover and pressed pictures
#define IDC_TEST_PLAY 1202          // PNG kind 0: play, a larger hover and pressed picture
#define IDC_TEST_BITMAP 1203        // bitmap kind 1
#define IDC_TEST_NO_PRESS 1204      // PNG kind 0 without a pressed picture
#define IDC_TEST_DIMMED 1205        // PNG kind 0 in a disabled window
#define IDC_TEST_PUSH 1210          // skinned push button
#define IDC_TEST_PUSH_DISABLED 1211
#define IDC_TEST_NO_FACES 1212      // push button given no skin
#define IDC_TEST_CHECK 1213
#define IDC_TEST_RADIO1 1214
#define IDC_TEST_RADIO2 1215
#define IDC_TEST_RADIO3 1216        // disabled
#define IDC_TEST_HEADING 1220       // transparent texts
#define IDC_TEST_TEXT 1221
#define IDC_TEST_STILL 1230         // a still picture (one-frame GIF)
#define IDC_TEST_ANIMATION 1231     // an animated picture whose companion is IDC_TEST_COMPANION
#define IDC_TEST_COMPANION 1232     // PNG kind 0, moved while the animation is hovered
#define IDC_TEST_LINKS 1233         // a link list, made at run time
