/* Identifiers of the strings in TamsheetUI's language modules. Only #define
   lines: resource scripts read this header too. */

/* Letter's name, its size written with the language's decimal separator:
   the pages also read it as the language's decimal sample. */
#define IDS_PAPER_LETTER 108
#define IDS_DECIMAL_SAMPLE IDS_PAPER_LETTER
#define IDS_NO_WATERMARK 146    /* the name users see for "[No Watermark]" */
#define IDS_DEFAULT_FAVORITE 202 /* the name of the default settings */
#define IDS_UNTITLED 5005        /* the name of settings changed since they were chosen */
#define IDS_NEW_WATERMARK 5025   /* the name of a watermark not yet named */

/* Names of the driver's papers. */
#define IDS_PAPER_FOLIO 109
#define IDS_PAPER_LEGAL 110
#define IDS_PAPER_EXECUTIVE 111
#define IDS_PAPER_A4 116
#define IDS_PAPER_B5 118
#define IDS_PAPER_A5 119
#define IDS_PAPER_DL 120
#define IDS_PAPER_C5 121
#define IDS_PAPER_COM10 122
#define IDS_PAPER_MONARCH 123
#define IDS_PAPER_A6 340
#define IDS_PAPER_STATEMENT 411
#define IDS_PAPER_POSTCARD 4063
#define IDS_PAPER_BIG16K 4064
#define IDS_PAPER_16K 4065
#define IDS_PAPER_BIG32K 4067
#define IDS_PAPER_32K 4068
#define IDS_PAPER_B5_ENVELOPE 4069
#define IDS_PAPER_OFICIO 4070
#define IDS_PAPER_C6 4072
#define IDS_PAPER_ZL 4073
#define IDS_PAPER_B6_ENVELOPE 4074
#define IDS_PAPER_YOUGATA4 6001
#define IDS_PAPER_DOUBLE_POSTCARD 6002
#define IDS_PAPER_YOUNAGA3 6003
#define IDS_PAPER_NAGAGATA3 6004
#define IDS_PAPER_YOUGATA2 6005

/* Names of the paper sources. */
#define IDS_BIN_AUTO 4017
#define IDS_BIN_MANUAL 4018
#define IDS_BIN_TRAY1 4019

/* The refusal of a job whose settings this printer cannot print. */
#define IDS_QUERY_REFUSED 207

/* The option checker's warnings: their caption, the texts of a paper, layout
   and watermark conflict, a media conflict's three parts after the media's
   name, and the names of the media types. */
#define IDS_CONFLICT_CAPTION 5004
#define IDS_PAPER_CONFLICT 5041
#define IDS_LAYOUT_CONFLICT 5032
#define IDS_MEDIA_CONFLICT_1 5001
#define IDS_MEDIA_CONFLICT_2 5003
#define IDS_MEDIA_CONFLICT_3 5002
#define IDS_OPTION_CONFLICT_1 2068
#define IDS_OPTION_CONFLICT_2 2067
#define IDS_MEDIA_PLAIN 127
#define IDS_MEDIA_THICK 388
#define IDS_MEDIA_TRANSPARENCY 139
#define IDS_MEDIA_LABELS 4075
#define IDS_MEDIA_THIN 334
#define IDS_MEDIA_BOND 4076
#define IDS_MEDIA_RECYCLED 5099

/* The manifest of the pages' activation context. */
#define IDM_UI_MANIFEST 2

/* The notes' help icon (18 x 18). */
#define IDI_HELP_NOTE 1077

/* Message captions. */
#define IDS_WARNING_CAPTION 2000
#define IDS_ERROR_CAPTION 2070

/* The document sheet's pages (dialog templates and their titles) and the
   printer sheet's page. */
#define IDD_BASIC_PAGE 111
#define IDS_BASIC_TITLE 106
#define IDD_PAPER_PAGE 693
#define IDS_PAPER_TITLE 216
#define IDD_LAYOUT_PAGE 626
#define IDS_LAYOUT_TITLE 126
#define IDD_WATERMARK_PAGE 645
#define IDS_WATERMARK_TITLE 142
#define IDD_DEVICE_PAGE 651
#define IDS_DEVICE_TITLE 274

/* The basic page's controls. */
#define IDC_BASIC_FAVORITES 1009
#define IDC_BASIC_FAVORITES_LABEL 1414
#define IDC_BASIC_SAVE 1181
#define IDC_BASIC_DELETE 1182
#define IDC_BASIC_COPIES_LABEL 1018
#define IDC_BASIC_COPIES 1019
#define IDC_BASIC_COPIES_SPIN 1020
#define IDC_BASIC_COLLATE 1008
#define IDC_BASIC_REVERSE 1394
#define IDC_BASIC_SWITCH 1422
#define IDC_BASIC_600DPI 1242
#define IDC_BASIC_1200DPI 1243
#define IDC_BASIC_ONE_SIDED 1240
#define IDC_BASIC_LONG_EDGE 1125
#define IDC_BASIC_SHORT_EDGE 1241
#define IDC_BASIC_COPIES_GROUP 1395
#define IDC_BASIC_RESOLUTION_GROUP 1396
#define IDC_BASIC_DUPLEX_GROUP 1397
#define IDC_BASIC_OPTIONS_GROUP 1398
#define IDC_BASIC_RESTORE 1064
#define IDC_BASIC_LOGO 1022
#define IDC_BASIC_COLLATION_PICTURE 1176
#define IDC_BASIC_DUPLEX_PICTURE 1453
#define IDC_BASIC_DUPLEX_NOTE 1447
#define IDC_BASIC_REVERSE_NOTE 1448

/* The basic page's texts. */
#define IDS_BASIC_SAVE 1201
#define IDS_BASIC_DELETE 1202
#define IDS_BASIC_COPIES 1006
#define IDS_BASIC_COLLATE 1010
#define IDS_BASIC_600DPI 3112
#define IDS_BASIC_1200DPI 3113
#define IDS_BASIC_COPIES_GROUP 4002
#define IDS_BASIC_RESOLUTION_GROUP 4003
#define IDS_BASIC_DUPLEX_GROUP 4004
#define IDS_BASIC_REVERSE 4005
#define IDS_BASIC_ONE_SIDED 4006
#define IDS_BASIC_LONG_EDGE 4007
#define IDS_BASIC_SHORT_EDGE 4008
#define IDS_BASIC_OPTIONS_GROUP 4009
#define IDS_BASIC_RESTORE 1011
#define IDS_BASIC_FAVORITES 129
#define IDS_BASIC_SWITCH 5080
#define IDS_DEFAULT_SETTINGS_NAME 4011    /* the favourite that holds the driver's defaults */
#define IDS_EMPTY_COPIES 2001
#define IDS_FAVORITES_CAPTION 2060
#define IDS_FAVORITES_FULL 2061
#define IDS_FAVORITE_UNUSABLE 2062
#define IDS_FAVORITE_REPLACE 2063
#define IDS_FAVORITE_EMPTY_CHOICE 2064
#define IDS_NOTE_SEPARATOR 408
#define IDS_NOTE_MEDIA_ONE_SIDED 5031
#define IDS_NOTE_PAPER_ONE_SIDED 5034
#define IDS_NOTE_BOOKLET_ONE_SIDED 5049
#define IDS_NOTE_REVERSE_ONE_SIDED 5040
#define IDS_NOTE_TWO_SIDED_NO_REVERSE 5039

/* The basic page's pictures: the banner of the language module, and those
   of the bitmap module. */
#define IDB_BANNER 115
#define IDB_STACK 901
#define IDB_PORTRAIT_LONG_EDGE 902
#define IDB_FEED_LANDSCAPE 903
#define IDB_PORTRAIT_SHORT_EDGE 905
#define IDB_PORTRAIT_ONE_SIDED 631
#define IDB_UNCOLLATED 425
#define IDB_COLLATED 426
#define IDB_COLLATED_REVERSE 5008
#define IDB_UNCOLLATED_REVERSE 5021
#define IDB_LANDSCAPE_LONG_EDGE 1065
#define IDB_LANDSCAPE_SHORT_EDGE 1066
#define IDB_LANDSCAPE_ONE_SIDED 1068
