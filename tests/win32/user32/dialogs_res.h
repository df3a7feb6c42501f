// Ids of the user32 test program's dialog templates (testres_user32.rc).
#define IDD_SETTINGS 400
#define IDD_PLAIN_NOFONT 401
#define IDD_COPIED_CLASS 402
#define IDD_MISSING_CLASS 403
#define IDD_MISSING_CLASS_NOFAIL 404
#define IDD_PAGE_HOST 405
#define IDD_PAGE 406

#define IDC_LABEL 1100
#define IDC_USERNAME 1101
#define IDC_PORTRAIT 1102
#define IDC_LANDSCAPE 1103
#define IDC_SEPIA 1104
#define IDC_HIDDEN 1105
#define IDC_APPLY 1106
#define IDC_COPIES 1107
#define IDC_PAGE_EDIT 1108
#define IDC_ICON_STATIC 1109
#define IDD_STANDARD_CONTROLS 407

// The scripted user's errand: a real edit, a drop-down list, a check box.
#define IDD_ORDER 420
#define IDC_ORDER_NAME 1120
#define IDC_ORDER_SIZE 1121
#define IDC_ORDER_GIFT 1122
#define IDC_ORDER_LOCKED 1123

// A dialog of every kind of standard control, for a whole task done by the
// scripted user (dialogtask_test.cpp).
#define IDD_EVERY_CONTROL 430
#define IDC_TASK_NAME 1130
#define IDC_TASK_COPIES 1131
#define IDC_TASK_PASSWORD 1132
#define IDC_TASK_MODEL 1133
#define IDC_TASK_NOTES 1134
#define IDC_TASK_PAPER 1135
#define IDC_TASK_TRAY 1136
#define IDC_TASK_COLOUR 1137
#define IDC_TASK_SCALE 1138
#define IDC_TASK_PORT 1139
#define IDC_TASK_PORTRAIT 1140
#define IDC_TASK_LANDSCAPE 1141
#define IDC_TASK_ONE_SIDED 1142
#define IDC_TASK_LONG_EDGE 1143
#define IDC_TASK_SHORT_EDGE 1144
#define IDC_TASK_COLLATE 1145
#define IDC_TASK_STAPLE 1146
#define IDC_TASK_BOOKLET 1147
#define IDC_TASK_PREVIEW 1148
#define IDC_TASK_ICON 1149
#define IDC_TASK_BITMAP 1150
#define IDC_TASK_MORE 1151
#define IDC_TASK_DARKNESS 1152
#define IDC_TASK_APPLY 1153
#define IDC_TASK_ORIENTATION 1154
#define IDC_TASK_SIDES 1155
