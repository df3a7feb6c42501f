// The graphics device interface: the device mode record that printers and
// displays are set up with, and its constants.
#pragma once
#include <cstddef>
#include "windef.h"

// CCHDEVICENAME counts WCHARs, not bytes. dmDeviceName's 32 characters take 64 bytes, which is why
// dmSpecVersion sits at offset 64. A name that fills all 32 characters has no room left for a
// terminating null.
#define CCHDEVICENAME 32
// CCHFORMNAME also counts characters. dmFormName's 32 WCHARs span offsets 102 to 165, so
// dmLogPixels follows at 166.
#define CCHFORMNAME 32

// A colour as 0x00BBGGRR.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
// Each getter takes back one byte of what RGB packed. RGB(0x12, 0x34, 0x56) builds 0x00563412.
// From that, GetRValue's BYTE cast gives 0x12, GetGValue shifts the low WORD right 8 for 0x34, and
// GetBValue shifts right 16 for 0x56. The top byte is never read, so a PALETTERGB value yields its
// three colour bytes here too.
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

// A device's settings. The record is stored with printers (their default
// and per-user settings) and travels between programs and drivers, so its
// layout is a format: 220 bytes for the public part, followed by
// dmDriverExtra bytes that belong to the driver.
typedef struct _devicemodeW {
    // Thirty-two UTF-16 units fill offsets 0 to 63. The fixed-size fields that follow start at 64.
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    // For a record of exactly this layout, dmSize is sizeof(DEVMODEW), which is 220.
    WORD dmSize;         // bytes of the public part
    // The driver's bytes start at (BYTE*)pdm + dmSize, so a whole record spans dmSize +
    // dmDriverExtra bytes. One with 48 driver bytes is 268 bytes long, and copying only
    // sizeof(DEVMODEW) would drop the driver's part.
    WORD dmDriverExtra;  // bytes of the driver's part that follows it
    // Test a member's bit before trusting the member. For example, dmFields 0x00000103 is
    // DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES, which leaves dmScale, dmColor and the rest
    // without a stated value.
    DWORD dmFields;      // DM_* bits: which members hold values
    // The printer and display arms both begin at offset 76 and are 16 bytes each. dmPosition
    // covers dmOrientation through dmPaperWidth, dmDisplayOrientation covers dmScale and dmCopies,
    // and dmDisplayFixedOutput covers dmDefaultSource and dmPrintQuality. Writing one arm
    // therefore overwrites the other. Because the union and structs are anonymous, their members
    // are reached directly, as pdm->dmCopies.
    union {
        // Printers.
        struct {
            short dmOrientation;
            // Holds a DMPAPER_* code. The named codes run without gaps from DMPAPER_FIRST (1) to
            // DMPAPER_LAST (118).
            short dmPaperSize;
            // For example, a 297 mm sheet is stored as 2970. Being a short, the field tops out at
            // 32767, just over 3.27 m.
            short dmPaperLength;  // tenths of a millimetre
            short dmPaperWidth;   // tenths of a millimetre
            // A value of 100 prints at actual size and 50 at half size.
            short dmScale;        // percent
            short dmCopies;
            short dmDefaultSource;
            // The sign chooses the meaning. The values -1 to -4 are DMRES_DRAFT to DMRES_HIGH, a
            // positive value such as 600 is a resolution, and 0 is neither.
            short dmPrintQuality;  // DMRES_* or dots per inch
        };
        // Displays.
        struct {
            // POINTL is two LONGs, occupying bytes 76 to 83.
            POINTL dmPosition;
            DWORD dmDisplayOrientation;
            DWORD dmDisplayFixedOutput;
        };
    };
    // From here on the members lie outside the union, starting at 92, and are shared by printers
    // and displays alike.
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    // A WORD at 166 leaves dmBitsPerPel at 168, which is already 4-aligned. No padding enters the
    // layout, and the static_asserts below confirm that.
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    // Both names share offset 180. DM_DISPLAYFLAGS or DM_NUP in dmFields says which reading is
    // meant: DM_GRAYSCALE/DM_INTERLACED bits for a display, or a DMNUP_* value for a printer.
    union {
        DWORD dmDisplayFlags;
        DWORD dmNup;
    };
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    // Neither reserved member has a bit among the dmFields constants below.
    DWORD dmReserved1;
    DWORD dmReserved2;
    // The two panning DWORDs at 212 and 216 end the public part at 220.
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
} DEVMODEW, *PDEVMODEW, *NPDEVMODEW, *LPDEVMODEW;
// The unsuffixed names alias the wide forms, and no narrow record is declared, so DEVMODE is
// always the UTF-16 layout.
typedef DEVMODEW DEVMODE;
typedef PDEVMODEW PDEVMODE;
typedef LPDEVMODEW LPDEVMODE;

// A change to any member's type, order or padding fails the build here instead of silently
// changing the stored format. The offsets follow from member sizes: 64 bytes of name, four WORDs
// to 72, dmFields to 76, the 16-byte union to 92, five shorts to 102, and the 64-byte form name to
// 166.
static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmDeviceName) == 0);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmDriverVersion) == 66);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPaperSize) == 78);
static_assert(offsetof(DEVMODEW, dmPaperLength) == 80);
static_assert(offsetof(DEVMODEW, dmPaperWidth) == 82);
static_assert(offsetof(DEVMODEW, dmScale) == 84);
static_assert(offsetof(DEVMODEW, dmCopies) == 86);
static_assert(offsetof(DEVMODEW, dmDefaultSource) == 88);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
// These three offsets pin the display arm to the same start as the printer arm, so the overlap
// described at the union holds.
static_assert(offsetof(DEVMODEW, dmPosition) == 76);
static_assert(offsetof(DEVMODEW, dmDisplayOrientation) == 84);
static_assert(offsetof(DEVMODEW, dmDisplayFixedOutput) == 88);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmDuplex) == 94);
static_assert(offsetof(DEVMODEW, dmYResolution) == 96);
static_assert(offsetof(DEVMODEW, dmTTOption) == 98);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmPelsWidth) == 172);
static_assert(offsetof(DEVMODEW, dmPelsHeight) == 176);
static_assert(offsetof(DEVMODEW, dmDisplayFlags) == 180);
static_assert(offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmDisplayFrequency) == 184);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);
static_assert(offsetof(DEVMODEW, dmICMIntent) == 192);
static_assert(offsetof(DEVMODEW, dmMediaType) == 196);
static_assert(offsetof(DEVMODEW, dmDitherType) == 200);
static_assert(offsetof(DEVMODEW, dmReserved1) == 204);
static_assert(offsetof(DEVMODEW, dmReserved2) == 208);
static_assert(offsetof(DEVMODEW, dmPanningWidth) == 212);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

// The version of the record described above.
#define DM_SPECVERSION 0x0401

// dmFields bits.
#define DM_ORIENTATION 0x00000001
// Each bit names one member, but the bit order does not follow member order. DM_POSITION, DM_NUP
// and DM_DISPLAYORIENTATION take 0x20 to 0x80, between DM_SCALE and DM_COPIES, and
// DM_DISPLAYFIXEDOUTPUT comes last at 0x20000000. Bits 0x40000000 and 0x80000000 are unassigned
// here.
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_SCALE 0x00000010
#define DM_POSITION 0x00000020
#define DM_NUP 0x00000040
#define DM_DISPLAYORIENTATION 0x00000080
#define DM_COPIES 0x00000100
#define DM_DEFAULTSOURCE 0x00000200
#define DM_PRINTQUALITY 0x00000400
#define DM_COLOR 0x00000800
#define DM_DUPLEX 0x00001000
#define DM_YRESOLUTION 0x00002000
#define DM_TTOPTION 0x00004000
#define DM_COLLATE 0x00008000
#define DM_FORMNAME 0x00010000
#define DM_LOGPIXELS 0x00020000
#define DM_BITSPERPEL 0x00040000
#define DM_PELSWIDTH 0x00080000
#define DM_PELSHEIGHT 0x00100000
#define DM_DISPLAYFLAGS 0x00200000
#define DM_DISPLAYFREQUENCY 0x00400000
#define DM_ICMMETHOD 0x00800000
#define DM_ICMINTENT 0x01000000
#define DM_MEDIATYPE 0x02000000
#define DM_DITHERTYPE 0x04000000
#define DM_PANNINGWIDTH 0x08000000
#define DM_PANNINGHEIGHT 0x10000000
#define DM_DISPLAYFIXEDOUTPUT 0x20000000

// dmOrientation.
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

// dmPaperSize.
#define DMPAPER_LETTER 1
#define DMPAPER_LETTERSMALL 2
#define DMPAPER_TABLOID 3
#define DMPAPER_LEDGER 4
#define DMPAPER_LEGAL 5
#define DMPAPER_STATEMENT 6
#define DMPAPER_EXECUTIVE 7
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A4SMALL 10
#define DMPAPER_A5 11
#define DMPAPER_B4 12
#define DMPAPER_B5 13
#define DMPAPER_FOLIO 14
#define DMPAPER_QUARTO 15
#define DMPAPER_10X14 16
#define DMPAPER_11X17 17
#define DMPAPER_NOTE 18
#define DMPAPER_ENV_9 19
#define DMPAPER_ENV_10 20
#define DMPAPER_ENV_11 21
#define DMPAPER_ENV_12 22
#define DMPAPER_ENV_14 23
#define DMPAPER_CSHEET 24
#define DMPAPER_DSHEET 25
#define DMPAPER_ESHEET 26
#define DMPAPER_ENV_DL 27
#define DMPAPER_ENV_C5 28
#define DMPAPER_ENV_C3 29
#define DMPAPER_ENV_C4 30
#define DMPAPER_ENV_C6 31
#define DMPAPER_ENV_C65 32
#define DMPAPER_ENV_B4 33
#define DMPAPER_ENV_B5 34
#define DMPAPER_ENV_B6 35
#define DMPAPER_ENV_ITALY 36
#define DMPAPER_ENV_MONARCH 37
#define DMPAPER_ENV_PERSONAL 38
#define DMPAPER_FANFOLD_US 39
#define DMPAPER_FANFOLD_STD_GERMAN 40
#define DMPAPER_FANFOLD_LGL_GERMAN 41
#define DMPAPER_ISO_B4 42
#define DMPAPER_JAPANESE_POSTCARD 43
#define DMPAPER_9X11 44
#define DMPAPER_10X11 45
#define DMPAPER_15X11 46
#define DMPAPER_ENV_INVITE 47
// The two reserved names fill 48 and 49, so every number from DMPAPER_FIRST to DMPAPER_LAST has a
// name.
#define DMPAPER_RESERVED_48 48
#define DMPAPER_RESERVED_49 49
#define DMPAPER_LETTER_EXTRA 50
#define DMPAPER_LEGAL_EXTRA 51
#define DMPAPER_TABLOID_EXTRA 52
#define DMPAPER_A4_EXTRA 53
#define DMPAPER_LETTER_TRANSVERSE 54
#define DMPAPER_A4_TRANSVERSE 55
#define DMPAPER_LETTER_EXTRA_TRANSVERSE 56
#define DMPAPER_A_PLUS 57
#define DMPAPER_B_PLUS 58
#define DMPAPER_LETTER_PLUS 59
#define DMPAPER_A4_PLUS 60
#define DMPAPER_A5_TRANSVERSE 61
#define DMPAPER_B5_TRANSVERSE 62
#define DMPAPER_A3_EXTRA 63
#define DMPAPER_A5_EXTRA 64
#define DMPAPER_B5_EXTRA 65
#define DMPAPER_A2 66
#define DMPAPER_A3_TRANSVERSE 67
#define DMPAPER_A3_EXTRA_TRANSVERSE 68
#define DMPAPER_DBL_JAPANESE_POSTCARD 69
#define DMPAPER_A6 70
#define DMPAPER_JENV_KAKU2 71
#define DMPAPER_JENV_KAKU3 72
#define DMPAPER_JENV_CHOU3 73
#define DMPAPER_JENV_CHOU4 74
#define DMPAPER_LETTER_ROTATED 75
#define DMPAPER_A3_ROTATED 76
#define DMPAPER_A4_ROTATED 77
#define DMPAPER_A5_ROTATED 78
#define DMPAPER_B4_JIS_ROTATED 79
#define DMPAPER_B5_JIS_ROTATED 80
#define DMPAPER_JAPANESE_POSTCARD_ROTATED 81
#define DMPAPER_DBL_JAPANESE_POSTCARD_ROTATED 82
#define DMPAPER_A6_ROTATED 83
#define DMPAPER_JENV_KAKU2_ROTATED 84
#define DMPAPER_JENV_KAKU3_ROTATED 85
#define DMPAPER_JENV_CHOU3_ROTATED 86
#define DMPAPER_JENV_CHOU4_ROTATED 87
#define DMPAPER_B6_JIS 88
#define DMPAPER_B6_JIS_ROTATED 89
#define DMPAPER_12X11 90
#define DMPAPER_JENV_YOU4 91
#define DMPAPER_JENV_YOU4_ROTATED 92
#define DMPAPER_P16K 93
#define DMPAPER_P32K 94
#define DMPAPER_P32KBIG 95
#define DMPAPER_PENV_1 96
#define DMPAPER_PENV_2 97
#define DMPAPER_PENV_3 98
#define DMPAPER_PENV_4 99
#define DMPAPER_PENV_5 100
#define DMPAPER_PENV_6 101
#define DMPAPER_PENV_7 102
#define DMPAPER_PENV_8 103
#define DMPAPER_PENV_9 104
#define DMPAPER_PENV_10 105
#define DMPAPER_P16K_ROTATED 106
#define DMPAPER_P32K_ROTATED 107
#define DMPAPER_P32KBIG_ROTATED 108
#define DMPAPER_PENV_1_ROTATED 109
#define DMPAPER_PENV_2_ROTATED 110
#define DMPAPER_PENV_3_ROTATED 111
#define DMPAPER_PENV_4_ROTATED 112
#define DMPAPER_PENV_5_ROTATED 113
#define DMPAPER_PENV_6_ROTATED 114
#define DMPAPER_PENV_7_ROTATED 115
#define DMPAPER_PENV_8_ROTATED 116
#define DMPAPER_PENV_9_ROTATED 117
#define DMPAPER_PENV_10_ROTATED 118
// FIRST and LAST bound the named sizes at 1 and 118. DMPAPER_USER at 256 lies above them, and 119
// to 255 have no name here.
#define DMPAPER_FIRST DMPAPER_LETTER
#define DMPAPER_LAST DMPAPER_PENV_10_ROTATED
#define DMPAPER_USER 256

// dmDefaultSource.
#define DMBIN_FIRST DMBIN_UPPER
// DMBIN_FIRST, on the line above, refers to DMBIN_UPPER before its definition. This works because
// macros expand only where they are used. DMBIN_ONLYONE shares the value 1 with DMBIN_UPPER.
#define DMBIN_UPPER 1
#define DMBIN_ONLYONE 1
#define DMBIN_LOWER 2
#define DMBIN_MIDDLE 3
#define DMBIN_MANUAL 4
#define DMBIN_ENVELOPE 5
#define DMBIN_ENVMANUAL 6
#define DMBIN_AUTO 7
#define DMBIN_TRACTOR 8
#define DMBIN_SMALLFMT 9
#define DMBIN_LARGEFMT 10
#define DMBIN_LARGECAPACITY 11
// Codes 12 and 13 have no name. A loop from DMBIN_FIRST (1) to DMBIN_LAST (15) therefore meets two
// unnamed values.
#define DMBIN_CASSETTE 14
#define DMBIN_FORMSOURCE 15
#define DMBIN_LAST DMBIN_FORMSOURCE
#define DMBIN_USER 256

// dmPrintQuality, when negative.
#define DMRES_DRAFT (-1)
// The DMRES codes grow more negative as quality rises, from -1 (draft) to -4 (high). They never
// collide with a positive dots-per-inch value.
#define DMRES_LOW (-2)
#define DMRES_MEDIUM (-3)
#define DMRES_HIGH (-4)

// dmColor.
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2

// dmDuplex.
#define DMDUP_SIMPLEX 1
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3

// dmTTOption.
#define DMTT_BITMAP 1
#define DMTT_DOWNLOAD 2
#define DMTT_SUBDEV 3
#define DMTT_DOWNLOAD_OUTLINE 4

// dmCollate.
#define DMCOLLATE_FALSE 0
// The two values match FALSE and TRUE, so a BOOL can be stored here directly.
#define DMCOLLATE_TRUE 1

// dmNup.
#define DMNUP_SYSTEM 1
#define DMNUP_ONEUP 2

// dmDisplayFlags.
#define DM_GRAYSCALE 0x00000001
// These are bits that combine with |. They share the DM_ prefix and the values 1 and 2 with
// DM_ORIENTATION and DM_PAPERSIZE, so they belong in dmDisplayFlags, never in dmFields.
#define DM_INTERLACED 0x00000002

// dmICMMethod.
#define DMICMMETHOD_NONE 1
// The ICM method, ICM intent, media type and dither type lists each reserve 256 as their _USER
// value, well above the named entries.
#define DMICMMETHOD_SYSTEM 2
#define DMICMMETHOD_DRIVER 3
#define DMICMMETHOD_DEVICE 4
#define DMICMMETHOD_USER 256

// dmICMIntent.
#define DMICM_SATURATE 1
#define DMICM_CONTRAST 2
#define DMICM_COLORIMETRIC 3
#define DMICM_ABS_COLORIMETRIC 4
#define DMICM_USER 256

// dmMediaType.
#define DMMEDIA_STANDARD 1
#define DMMEDIA_TRANSPARENCY 2
#define DMMEDIA_GLOSSY 3
#define DMMEDIA_USER 256

// dmDitherType.
#define DMDITHER_NONE 1
#define DMDITHER_COARSE 2
#define DMDITHER_FINE 3
#define DMDITHER_LINEART 4
#define DMDITHER_ERRORDIFFUSION 5
// The four reserved names hold 6 to 9, so that DMDITHER_GRAYSCALE sits at 10.
#define DMDITHER_RESERVED6 6
#define DMDITHER_RESERVED7 7
#define DMDITHER_RESERVED8 8
#define DMDITHER_RESERVED9 9
#define DMDITHER_GRAYSCALE 10
#define DMDITHER_USER 256

// The modes of the functions that read and change a device mode.
#define DM_UPDATE 1
// The modes are bits. DM_IN_BUFFER | DM_OUT_BUFFER is 8 | 2, which is 10. The IN/OUT names alias
// the older ones one for one: MODIFY, PROMPT, COPY and UPDATE. DM_UPDATE's 1 is unrelated to
// DM_ORIENTATION's 1, since the two go in different arguments.
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE

// --- Device capabilities --------------------------------------------------------------

// What DeviceCapabilitiesW (and a driver's DrvDeviceCapabilities) is asked.
#define DC_FIELDS 1
// The codes run 1 to 35 without gaps. Each is one value of DeviceCapabilitiesW's fwCapability, not
// a combinable bit.
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MANUFACTURER 23
#define DC_MODEL 24
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33
#define DC_MEDIATYPENAMES 34
#define DC_MEDIATYPES 35

// DC_PAPERNAMES and DC_MEDIAREADY entries are 64 characters, DC_BINNAMES 24,
// DC_FILEDEPENDENCIES 64.
#define CCHPAPERNAME 64
// Entries are fixed-width WCHAR slots. Three bin names need 3 × 24 = 72 WCHARs, or 144 bytes. A
// name that uses the whole slot carries no null, so read at most CCHBINNAME characters.
#define CCHBINNAME 24

// DC_TRUETYPE's answer: how the driver prints TrueType text.
#define DCTT_BITMAP 0x0000001L
// Each DCTT bit is 1 << (DMTT value − 1). DMTT_BITMAP 1 maps to 0x1, DMTT_DOWNLOAD 2 to 0x2,
// DMTT_SUBDEV 3 to 0x4, and DMTT_DOWNLOAD_OUTLINE 4 to 0x8. The DCTT answer can offer several
// modes at once, while dmTTOption holds one.
#define DCTT_DOWNLOAD 0x0000002L
#define DCTT_SUBDEV 0x0000004L
#define DCTT_DOWNLOAD_OUTLINE 0x0000008L

// The capabilities of a printer's driver (the spooler loads the printer's
// user-interface DLL and asks its DrvDeviceCapabilities). -1 when the
// printer is unknown or the driver does not answer the capability.
extern "C" __attribute__((visibility("default"))) int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort,
                                                                                WORD fwCapability, LPWSTR pOutput,
                                                                                const DEVMODEW* pDevMode);

// --- Device contexts -----------------------------------------------------------------

#ifndef WINGDIAPI
#define WINGDIAPI extern "C" __attribute__((visibility("default")))
#endif

// Logical fonts. LOGFONTW crosses from drivers to the engine (DEVINFO's
// default fonts), so its layout is fixed.
#define LF_FACESIZE 32

// The offsets follow from the members: five LONGs at 0 to 19, eight BYTEs at 20 to 27, and the
// 32-WCHAR face name at 28 to 91. The asserts below hold the total at 92.
typedef struct tagLOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    // Holds an FW_* weight on the hundreds scale. FW_NORMAL is 400 and FW_BOLD 700.
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    // Holds a pitch OR'ed with a family, for example FIXED_PITCH | FF_MODERN = 0x31.
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *NPLOGFONTW, *LPLOGFONTW;
typedef LOGFONTW LOGFONT;
typedef PLOGFONTW PLOGFONT;
typedef LPLOGFONTW LPLOGFONT;
// The three asserts check the size and both boundaries where the member types change (LONGs to
// BYTEs, BYTEs to the name).
static_assert(sizeof(LOGFONTW) == 92);
static_assert(offsetof(LOGFONTW, lfItalic) == 20);
static_assert(offsetof(LOGFONTW, lfFaceName) == 28);

// lfWeight.
#define FW_DONTCARE 0
// The scale steps by hundreds, but 200 and 800 have no name here.
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
// lfCharSet.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define MAC_CHARSET 77
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
// This is a second spelling of 129, the same value as HANGUL_CHARSET.
#define HANGEUL_CHARSET 129
#define JOHAB_CHARSET 130
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define OEM_CHARSET 255
// lfOutPrecision, lfClipPrecision, lfQuality.
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
// All three defaults are 0, as are DEFAULT_PITCH and FF_DONTCARE. A zero-filled LOGFONTW therefore
// asks for defaults there, but its lfCharSet is ANSI_CHARSET (0), not DEFAULT_CHARSET (1).
#define DEFAULT_QUALITY 0
// lfPitchAndFamily: a pitch in the low bits, a family in the high ones.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
// Families are multiples of 0x10 in the high nibble, and pitches sit in the low bits. For 0x31,
// (0x31 & 0xF0) == FF_MODERN and (0x31 & 0x0F) == FIXED_PITCH.
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// --- Fonts and text ----------------------------------------------------------------------

// lfOutPrecision, lfClipPrecision and lfQuality values beyond the defaults.
#define OUT_STRING_PRECIS 1
// The output precisions run 0 to 8, then 10. The value 9 has no name here.
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8
#define OUT_PS_ONLY_PRECIS 10
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
// These two are flags above the low nibble, OR'ed onto a clip precision. CLIP_STROKE_PRECIS |
// CLIP_LH_ANGLES is 0x12.
#define CLIP_LH_ANGLES 0x10
#define CLIP_TT_ALWAYS 0x20
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

// A font's PANOSE classification.
typedef struct tagPANOSE {
    // Ten one-byte digits with nothing to align, so the record is exactly 10 bytes, as asserted
    // below.
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
} PANOSE, *LPPANOSE;
static_assert(sizeof(PANOSE) == 10);

// The metrics of the DC's font, in logical units.
typedef struct tagTEXTMETRICW {
    // The size works out as follows: 11 LONGs give 44 bytes, four WCHARs bring it to 52, and five
    // BYTEs to 57. Padding to LONG alignment then gives the asserted 60.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;
typedef TEXTMETRICW TEXTMETRIC;
static_assert(sizeof(TEXTMETRICW) == 60);

// tmPitchAndFamily: TMPF_FIXED_PITCH set means a variable-pitch font.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

// The record repeats TEXTMETRICW's members in the same order, so its first 57 bytes read the same
// through a TEXTMETRICW pointer. ntmFlags lands at 60 after the same padding, and three UINTs end
// it at 76.
typedef struct tagNEWTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    DWORD ntmFlags;  // NTM_*
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
} NEWTEXTMETRICW, *PNEWTEXTMETRICW, *LPNEWTEXTMETRICW;
static_assert(sizeof(NEWTEXTMETRICW) == 76);

// NTM_ITALIC, NTM_BOLD and NTM_REGULAR occupy the low word. The others start at 0x00010000, so
// masking with 0xFFFF separates the two groups.
#define NTM_ITALIC 0x00000001
#define NTM_BOLD 0x00000020
#define NTM_REGULAR 0x00000040
#define NTM_NONNEGATIVE_AC 0x00010000
#define NTM_PS_OPENTYPE 0x00020000
#define NTM_TT_OPENTYPE 0x00040000
#define NTM_MULTIPLEMASTER 0x00080000
#define NTM_TYPE1 0x00100000
#define NTM_DSIG 0x00200000

typedef struct tagFONTSIGNATURE {
    // Four DWORDs of fsUsb hold 128 bits and two of fsCsb hold 64, which makes the record 24
    // bytes.
    DWORD fsUsb[4];
    DWORD fsCsb[2];
} FONTSIGNATURE, *PFONTSIGNATURE, *LPFONTSIGNATURE;

// The signature follows the 76-byte NEWTEXTMETRICW, at offset 76, for 100 bytes in all.
typedef struct tagNEWTEXTMETRICEXW {
    NEWTEXTMETRICW ntmTm;
    FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXW;

#define LF_FULLFACESIZE 64

// Both enumeration records begin with a LOGFONTW, so their address also serves as a LOGFONTW
// pointer, the type of FONTENUMPROCW's first parameter. The Ex form adds elfScript after the two
// names they share, so the two records agree up to that point.
typedef struct tagENUMLOGFONTW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[LF_FULLFACESIZE];
    WCHAR elfStyle[LF_FACESIZE];
} ENUMLOGFONTW, *LPENUMLOGFONTW;

typedef struct tagENUMLOGFONTEXW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[LF_FULLFACESIZE];
    WCHAR elfStyle[LF_FACESIZE];
    WCHAR elfScript[LF_FACESIZE];
} ENUMLOGFONTEXW, *LPENUMLOGFONTEXW;

// The kinds of font EnumFontFamilies reports.
#define RASTER_FONTTYPE 0x0001
// The kinds are bits and may combine, so TRUETYPE_FONTTYPE | DEVICE_FONTTYPE is 6.
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// Called once a font; a return of 0 stops the enumeration, and the
// enumeration returns what the last call returned.
typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW* lpelfe, const TEXTMETRICW* lpntme, DWORD FontType,
                                     LPARAM lParam);

// A character's widths: a before its black box, b the box, c after it.
typedef struct _ABC {
    // A character's full advance is abcA + abcB + abcC. A and C are signed and may be negative, so
    // A = 1, B = 8, C = -2 advances 7 units.
    int abcA;
    UINT abcB;
    int abcC;
} ABC, *PABC, *LPABC;

typedef struct _KERNINGPAIR {
    // The two WORDs name the characters of the pair. iKernAmount is signed, so a pair can be set
    // closer as well as wider.
    WORD wFirst;
    WORD wSecond;
    int iKernAmount;
} KERNINGPAIR, *LPKERNINGPAIR;

typedef struct _OUTLINETEXTMETRICW {
    // otmSize is 4 bytes and the TEXTMETRICW copy is 60, which puts the one-byte otmFiller at 64.
    // PANOSE then fills 65 to 74, and the next UINT aligns to 76.
    UINT otmSize;
    TEXTMETRICW otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    int otmItalicAngle;
    UINT otmEMSquare;
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    int otmsStrikeoutPosition;
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;
    // Byte offsets from the record's start to the strings after it.
    PSTR otmpFamilyName;
    // Because each field holds an offset in a pointer-typed slot, a string is reached as
    // (char*)potm + (size_t)potm->otmpFaceName, never by dereferencing the field itself.
    PSTR otmpFaceName;
    PSTR otmpStyleName;
    PSTR otmpFullName;
} OUTLINETEXTMETRICW, *POUTLINETEXTMETRICW, *LPOUTLINETEXTMETRICW;

// GetGlyphOutlineW.
typedef struct _GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    short gmCellIncX;
    short gmCellIncY;
} GLYPHMETRICS, *LPGLYPHMETRICS;

typedef struct _FIXED {
    // A 16.16 fixed-point number: value is the signed integer part and fract counts 1/65536ths.
    // For example, 1.5 is {fract 0x8000, value 1} and -0.5 is {0x8000, -1}.
    WORD fract;
    short value;
} FIXED;

// A 2×2 matrix of FIXED values. The identity has eM11 and eM22 equal to {0, 1} and the other two
// equal to {0, 0}.
typedef struct _MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
} MAT2, *LPMAT2;

typedef struct tagPOINTFX {
    FIXED x;
    FIXED y;
} POINTFX, *LPPOINTFX;

typedef struct tagTTPOLYCURVE {
    // apfx is declared with one element but holds cpfx points, so a curve takes 4 + 8 × cpfx
    // bytes. With cpfx 3 that is 28 bytes, and the next curve starts right after.
    WORD wType;  // TT_PRIM_*
    WORD cpfx;
    POINTFX apfx[1];
} TTPOLYCURVE, *LPTTPOLYCURVE;

typedef struct tagTTPOLYGONHEADER {
    // The curves run from the header's address + 16 (the header's own size) up to the address +
    // cb. The next polygon header, if any, begins at the address + cb.
    DWORD cb;  // the header and its curves
    DWORD dwType;  // TT_POLYGON_TYPE
    POINTFX pfxStart;
} TTPOLYGONHEADER, *LPTTPOLYGONHEADER;

// The formats 0 to 6 are exclusive choices. GGO_GLYPH_INDEX and GGO_UNHINTED are flags OR'ed onto
// one of them, so GGO_NATIVE | GGO_GLYPH_INDEX is 0x82.
#define GGO_METRICS 0
#define GGO_BITMAP 1
#define GGO_NATIVE 2
#define GGO_BEZIER 3
#define GGO_GRAY2_BITMAP 4
#define GGO_GRAY4_BITMAP 5
#define GGO_GRAY8_BITMAP 6
#define GGO_GLYPH_INDEX 0x0080
#define GGO_UNHINTED 0x0100
#define TT_POLYGON_TYPE 24
#define TT_PRIM_LINE 1
#define TT_PRIM_QSPLINE 2
#define TT_PRIM_CSPLINE 3

// GetGlyphIndicesW.
#define GGI_MARK_NONEXISTING_GLYPHS 0x0001

// ExtTextOutW options.
#define ETO_OPAQUE 0x0002
// The options are bits and combine with |. The value 0x0001 is unassigned here.
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_NUMERICSLOCAL 0x0400
#define ETO_NUMERICSLATIN 0x0800
#define ETO_IGNORELANGUAGE 0x1000
#define ETO_PDY 0x2000

// SetTextAlign.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
// The mask works out to 24 | 6 | 1 | 256 = 287. TA_CENTER (6) contains TA_RIGHT's bit, and
// TA_BASELINE (24) contains TA_BOTTOM's. Compare the masked field whole, for example (align &
// TA_BASELINE) == TA_BOTTOM. TA_LEFT, TA_TOP and TA_NOUPDATECP are 0 and cannot be found with &
// alone.
#define TA_MASK (TA_BASELINE | TA_CENTER | TA_UPDATECP | TA_RTLREADING)

// GetFontData: a table tag as the file stores it, read as a little-endian
// DWORD ("cmap" is 0x70616d63); 0 for the whole file; 'ttcf' for the
// whole collection of a face in one.
#define MAKE_FONT_TABLE_TAG(a, b, c, d) ((DWORD)(a) | ((DWORD)(b) << 8) | ((DWORD)(c) << 16) | ((DWORD)(d) << 24))

WINGDIAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf);
// The arguments follow LOGFONTW's members in order, from lfHeight to lfFaceName. The byte-sized
// members arrive here as DWORDs.
WINGDIAPI HFONT WINAPI CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                                   DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                                   DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                                   DWORD iPitchAndFamily, LPCWSTR pszFaceName);
WINGDIAPI BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm);
WINGDIAPI int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName);
WINGDIAPI UINT WINAPI GetOutlineTextMetricsW(HDC hdc, UINT cjCopy, LPOUTLINETEXTMETRICW potm);
WINGDIAPI BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
WINGDIAPI BOOL WINAPI GetTextExtentPointW(HDC hdc, LPCWSTR lpString, int c, LPSIZE lpsz);
// lpnFit and lpnDx answer how much of the string fits within nMaxExtent. lpnDx, when given, needs
// room for cchString INTs.
WINGDIAPI BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent,
                                            LPINT lpnFit, LPINT lpnDx, LPSIZE lpSize);
// Both width calls fill one INT per code from iFirst to iLast inclusive, so 'A' to 'Z' needs 26
// entries.
WINGDIAPI BOOL WINAPI GetCharWidth32W(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
WINGDIAPI BOOL WINAPI GetCharWidthW(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
// One 12-byte ABC is filled per code from wFirst to wLast inclusive.
WINGDIAPI BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT wFirst, UINT wLast, LPABC lpABC);
// pgi receives one WORD per character of lpstr, c in all. GGI_MARK_NONEXISTING_GLYPHS is the one
// flag defined for fl.
WINGDIAPI DWORD WINAPI GetGlyphIndicesW(HDC hdc, LPCWSTR lpstr, int c, LPWORD pgi, DWORD fl);
// fuFormat takes a GGO_* format with its flags. lpmat2 applies a MAT2, in FIXED units, to the
// outline.
WINGDIAPI DWORD WINAPI GetGlyphOutlineW(HDC hdc, UINT uChar, UINT fuFormat, LPGLYPHMETRICS lpgm, DWORD cjBuffer,
                                        LPVOID pvBuffer, const MAT2* lpmat2);
// dwTable takes a tag built with MAKE_FONT_TABLE_TAG, for example
// MAKE_FONT_TABLE_TAG('c','m','a','p'). dwOffset counts bytes into that table.
WINGDIAPI DWORD WINAPI GetFontData(HDC hdc, DWORD dwTable, DWORD dwOffset, PVOID pvBuffer, DWORD cjBuffer);
WINGDIAPI DWORD WINAPI GetKerningPairsW(HDC hdc, DWORD nPairs, LPKERNINGPAIR lpKernPair);
WINGDIAPI int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam);
WINGDIAPI int WINAPI EnumFontFamiliesExW(HDC hdc, LPLOGFONTW lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam,
                                         DWORD dwFlags);
// c counts WCHARs of lpString.
WINGDIAPI BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
// options takes ETO_* bits. lpDx, when given, holds one advance per character, or an x/y pair per
// character when ETO_PDY is set.
WINGDIAPI BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString,
                                  UINT c, const INT* lpDx);
// align is a TA_* combination, taken apart with TA_MASK as shown above it.
WINGDIAPI UINT WINAPI SetTextAlign(HDC hdc, UINT align);
WINGDIAPI UINT WINAPI GetTextAlign(HDC hdc);
WINGDIAPI int WINAPI SetTextCharacterExtra(HDC hdc, int extra);
WINGDIAPI int WINAPI GetTextCharacterExtra(HDC hdc);
// Only wide entry points are declared, so each unsuffixed name maps to its W form. No narrow
// variants exist to choose from.
#define CreateFontIndirect CreateFontIndirectW
#define CreateFont CreateFontW
#define GetTextMetrics GetTextMetricsW
#define GetTextFace GetTextFaceW
#define GetOutlineTextMetrics GetOutlineTextMetricsW
#define GetTextExtentPoint32 GetTextExtentPoint32W
#define GetTextExtentPoint GetTextExtentPointW
#define GetTextExtentExPoint GetTextExtentExPointW
#define GetCharWidth32 GetCharWidth32W
#define GetCharWidth GetCharWidthW
#define GetCharABCWidths GetCharABCWidthsW
#define GetGlyphIndices GetGlyphIndicesW
#define GetGlyphOutline GetGlyphOutlineW
#define GetKerningPairs GetKerningPairsW
#define EnumFontFamilies EnumFontFamiliesW
#define EnumFontFamiliesEx EnumFontFamiliesExW
#define TextOut TextOutW
#define ExtTextOut ExtTextOutW
#define FONTENUMPROC FONTENUMPROCW

// Gradient fills.
typedef USHORT COLOR16;
// Each COLOR16 channel spans 0 to 0xFFFF, so an 8-bit intensity 0x80 corresponds to 0x8000.
typedef struct _TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
} TRIVERTEX, *PTRIVERTEX, *LPTRIVERTEX;
// Vertex1 to Vertex3 are indices into the TRIVERTEX array given to GradientFill, each below its
// nVertex.
typedef struct _GRADIENT_TRIANGLE {
    ULONG Vertex1;
    ULONG Vertex2;
    ULONG Vertex3;
} GRADIENT_TRIANGLE, *PGRADIENT_TRIANGLE, *LPGRADIENT_TRIANGLE;
typedef struct _GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
} GRADIENT_RECT, *PGRADIENT_RECT, *LPGRADIENT_RECT;
// The low byte, masked by GRADIENT_FILL_OP_FLAG, picks the fill. The two rectangle modes shade
// horizontally or vertically between UpperLeft and LowerRight.
#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002
#define GRADIENT_FILL_OP_FLAG 0x000000ff

// Colour adjustment of halftoned blits.
typedef struct tagCOLORADJUSTMENT {
    // caFlags takes CA_* bits and caIlluminantIndex an ILLUMINANT_* value (0 to 8).
    WORD caSize;
    WORD caFlags;
    WORD caIlluminantIndex;
    WORD caRedGamma;
    WORD caGreenGamma;
    WORD caBlueGamma;
    WORD caReferenceBlack;
    WORD caReferenceWhite;
    SHORT caContrast;
    SHORT caBrightness;
    SHORT caColorfulness;
    SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT, *LPCOLORADJUSTMENT;

// GetDeviceCaps indices.
#define DRIVERVERSION 0
// The indices are even up to ASPECTXY (44). SHADEBLENDCAPS is 45, and from PHYSICALWIDTH (110)
// they run consecutively. Passing a value between these as a capability, such as 46, has no name
// here.
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define SHADEBLENDCAPS 45
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119
#define COLORMGMTCAPS 121

// TECHNOLOGY.
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

// CURVECAPS.
#define CC_NONE 0
// These are bits, with CC_NONE as their empty set. The other *CAPS lists below follow the same
// pattern.
#define CC_CIRCLES 1
#define CC_PIE 2
#define CC_CHORD 4
#define CC_ELLIPSES 8
#define CC_WIDE 16
#define CC_STYLED 32
#define CC_WIDESTYLED 64
#define CC_INTERIORS 128
#define CC_ROUNDRECT 256

// LINECAPS.
#define LC_NONE 0
#define LC_POLYLINE 2
#define LC_MARKER 4
#define LC_POLYMARKER 8
#define LC_WIDE 16
#define LC_STYLED 32
#define LC_WIDESTYLED 64
#define LC_INTERIORS 128

// POLYGONALCAPS.
#define PC_NONE 0
#define PC_POLYGON 1
#define PC_RECTANGLE 2
#define PC_WINDPOLYGON 4
// PC_TRAPEZOID and PC_WINDPOLYGON share 4, so testing either bit tests the other.
#define PC_TRAPEZOID 4
#define PC_SCANLINE 8
#define PC_WIDE 16
#define PC_STYLED 32
#define PC_WIDESTYLED 64
#define PC_INTERIORS 128
#define PC_POLYPOLYGON 256
#define PC_PATHS 512

// CLIPCAPS.
#define CP_NONE 0
#define CP_RECTANGLE 1
#define CP_REGION 2

// TEXTCAPS.
#define TC_OP_CHARACTER 0x00000001
#define TC_OP_STROKE 0x00000002
#define TC_CP_STROKE 0x00000004
#define TC_CR_90 0x00000008
#define TC_CR_ANY 0x00000010
#define TC_SF_X_YINDEP 0x00000020
#define TC_SA_DOUBLE 0x00000040
#define TC_SA_INTEGER 0x00000080
#define TC_SA_CONTIN 0x00000100
#define TC_EA_DOUBLE 0x00000200
#define TC_IA_ABLE 0x00000400
#define TC_UA_ABLE 0x00000800
#define TC_SO_ABLE 0x00001000
#define TC_RA_ABLE 0x00002000
#define TC_VA_ABLE 0x00004000
#define TC_RESERVED 0x00008000
#define TC_SCROLLBLT 0x00010000

// RASTERCAPS.
#define RC_NONE 0
#define RC_BITBLT 1
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_GDI20_OUTPUT 0x0010
#define RC_GDI20_STATE 0x0020
#define RC_SAVEBITMAP 0x0040
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000
#define RC_OP_DX_OUTPUT 0x4000
#define RC_DEVBITS 0x8000

// SHADEBLENDCAPS.
#define SB_NONE 0x00000000
#define SB_CONST_ALPHA 0x00000001
#define SB_PIXEL_ALPHA 0x00000002
#define SB_PREMULT_ALPHA 0x00000004
#define SB_GRAD_RECT 0x00000010
#define SB_GRAD_TRI 0x00000020

// COLORMGMTCAPS.
#define CM_NONE 0x00000000
#define CM_DEVICE_ICM 0x00000001
#define CM_GAMMA_RAMP 0x00000002
#define CM_CMYK_COLOR 0x00000004

// GetObjectType.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13
#define OBJ_COLORSPACE 14

// --- Drawing objects: types and constants --------------------------------------------

#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))
// The WORD cast keeps 16 bits of the index, so PALETTEINDEX(5) is 0x01000005. The high byte 0x01
// sets it apart from an RGB value.
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
// For example, PALETTERGB(255, 0, 0) is 0x020000FF: an RGB value with 0x02 in the top byte.
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
// RGB always leaves the top byte 0, so no colour it builds equals CLR_INVALID.
#define CLR_INVALID 0xFFFFFFFF
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)
#define GDI_ERROR 0xFFFFFFFFL

// Pen styles.
#define PS_SOLID 0
// A pen style packs four nibble fields. PS_GEOMETRIC | PS_JOIN_MITER | PS_ENDCAP_FLAT | PS_DASH is
// 0x00012201. ROUND end caps, ROUND joins and COSMETIC are 0, so they are found by comparing a
// masked field, for example (style & PS_JOIN_MASK) == PS_JOIN_ROUND.
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// Brush styles and hatches.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8
// Six hatches are named, 0 to 5. HS_API_MAX is 12.
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
#define HS_API_MAX 12

// Mixes (SetROP2).
#define R2_BLACK 1
// The mixes run 1 to 16 without gaps, with R2_LAST as the top.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
#define R2_LAST 16

// Ternary raster operations.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// These two flags take bits 31 and 30, above the ROP3 code's bits 16 to 23.
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000
// Bits 16 to 23 of back move to 24 to 31 and join fore. MAKEROP4(SRCCOPY, PATCOPY) is 0xF0000000 |
// 0x00CC0020 = 0xF0CC0020.
#define MAKEROP4(fore, back) (DWORD)((((back) << 8) & 0xFF000000) | (fore))

// Background modes, fill modes, stretch modes, arc directions.
#define TRANSPARENT 1
#define OPAQUE 2
#define ALTERNATE 1
#define WINDING 2
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
// The STRETCH_ names alias the older stretch-mode names one for one, for values 1 to 4.
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE
#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2

// Mapping modes, graphics modes, layouts.
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8
// GM_* values go to SetGraphicsMode and MWT_* values to ModifyWorldTransform's mode.
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2
#define MWT_IDENTITY 1
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3
#define LAYOUT_RTL 0x00000001
#define LAYOUT_BITMAPORIENTATIONPRESERVED 0x00000008

// Path point types (GetPath).
#define PT_CLOSEFIGURE 0x01
// PT_MOVETO (6) contains the bits of LINETO and BEZIERTO, so compare aj[i] & ~PT_CLOSEFIGURE
// whole. PT_CLOSEFIGURE is OR'ed onto a LINETO or BEZIERTO, so 0x03 is a line that closes its
// figure.
#define PT_LINETO 0x02
#define PT_BEZIERTO 0x04
#define PT_MOVETO 0x06

// Region complexity and combination.
#define ERROR 0
// RGN_ERROR aliases ERROR, so the complexity results compare against either name.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

// lbHatch is pointer-sized, so depending on lbStyle it can carry an HS_* index or a pointer or
// handle value.
typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

// elpStyleEntry is declared with one element but holds elpNumEntries DWORDs. Four entries need
// offsetof(EXTLOGPEN, elpStyleEntry) + 16 bytes.
typedef struct tagEXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];
} EXTLOGPEN, *PEXTLOGPEN, *LPEXTLOGPEN;

// Read as a little-endian DWORD, an RGBQUAD is 0x00RRGGBB, the reverse of COLORREF's 0x00BBGGRR.
// Copying one into the other swaps red and blue.
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

// The byte order matches COLORREF, red first. peFlags, in the top byte, takes PC_* bits.
typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

// palPalEntry is declared with one element but holds palNumEntries entries, so a 16-colour palette
// takes 4 + 16 × 4 = 68 bytes.
typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

// The header of a .bmp file, before the packed DIB.
#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
    // pack(2) keeps the header at 14 bytes, with bfSize at offset 2. Default packing would move
    // bfSize to 4 and grow the record to 16, misreading every file. "BM" read as a little-endian
    // WORD is 0x4D42.
    WORD bfType;  // "BM"
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

// bmiColors is declared with one element but holds the table that follows the header. For an 8-bit
// image with biClrUsed 0 that table is 256 RGBQUADs, or 1024 bytes.
typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

typedef struct tagDIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION, *PDIBSECTION, *LPDIBSECTION;

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define BI_JPEG 4L
#define BI_PNG 5L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04L

// The transform maps x' = x·eM11 + y·eM21 + eDx and y' = x·eM12 + y·eM22 + eDy. With eM11 = eM22 =
// 2 and the rest 0, the point (3, 4) becomes (6, 8).
typedef struct _XFORM {
    FLOAT eM11;
    FLOAT eM12;
    FLOAT eM21;
    FLOAT eM22;
    FLOAT eDx;
    FLOAT eDy;
} XFORM, *PXFORM, *LPXFORM;

// Four bytes passed to AlphaBlend by value. BlendOp takes AC_SRC_OVER and AlphaFormat takes
// AC_SRC_ALPHA when the source carries per-pixel alpha. SourceConstantAlpha 255 applies the source
// at full weight.
typedef struct _BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
} BLENDFUNCTION, *PBLENDFUNCTION;
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

// --- Drawing objects: functions (pens, brushes, bitmaps, regions, palettes, DC state) ---

// Stock objects (GetStockObject).
#define WHITE_BRUSH 0
// The stock indices run 0 to 19, with 9 unnamed. STOCK_LAST is the top.
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
// DC_BRUSH and DC_PEN pair with SetDCBrushColor and SetDCPenColor below.
#define DC_BRUSH 18
#define DC_PEN 19
#define STOCK_LAST 19

// COLORADJUSTMENT.caFlags and caIlluminantIndex.
#define CA_NEGATIVE 0x0001
#define CA_LOG_FILTER 0x0002
#define ILLUMINANT_DEVICE_DEFAULT 0
#define ILLUMINANT_A 1
#define ILLUMINANT_B 2
#define ILLUMINANT_C 3
#define ILLUMINANT_D50 4
#define ILLUMINANT_D55 5
#define ILLUMINANT_D65 6
#define ILLUMINANT_D75 7
#define ILLUMINANT_F2 8
#define ILLUMINANT_MAX_INDEX 8

// PALETTEENTRY.peFlags.
#define PC_RESERVED 0x01
// These PC_* bits go in peFlags and have nothing to do with the POLYGONALCAPS PC_* values, though
// PC_RESERVED and PC_POLYGON are both 1.
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// Regions as rectangles (GetRegionData, ExtCreateRegion).
#define RDH_RECTANGLES 1
typedef struct _RGNDATAHEADER {
    DWORD dwSize;  // sizeof(RGNDATAHEADER)
    DWORD iType;   // RDH_RECTANGLES
    DWORD nCount;  // rectangles in Buffer
    DWORD nRgnSize;
    RECT rcBound;
} RGNDATAHEADER, *PRGNDATAHEADER;
// Four DWORDs and a 16-byte RECT make 32, so Buffer begins 4-aligned at offset 32.
static_assert(sizeof(RGNDATAHEADER) == 32);
typedef struct _RGNDATA {
    RGNDATAHEADER rdh;
    // Buffer is declared as one char but holds nCount 16-byte RECTs after the header. Three
    // rectangles make a record of 32 + 48 = 80 bytes, read by casting Buffer to RECT*.
    char Buffer[1];  // nCount RECTs
} RGNDATA, *PRGNDATA, *LPRGNDATA;

WINGDIAPI HGDIOBJ WINAPI GetStockObject(int i);
WINGDIAPI BOOL WINAPI DeleteObject(HGDIOBJ ho);
// NULL buffer: the size the object's record takes.
WINGDIAPI int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv);
#define GetObject GetObjectW
WINGDIAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
WINGDIAPI HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);

// Pens and brushes.
WINGDIAPI HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
WINGDIAPI HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen);
WINGDIAPI HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                                   const DWORD* pstyle);
WINGDIAPI HBRUSH WINAPI CreateSolidBrush(COLORREF color);
WINGDIAPI HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color);
WINGDIAPI HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm);
WINGDIAPI HBRUSH WINAPI CreateDIBPatternBrushPt(const VOID* lpPackedDIB, UINT iUsage);
WINGDIAPI HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush);
// These colours apply to the DC_BRUSH and DC_PEN stock objects once selected.
WINGDIAPI COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color);
WINGDIAPI COLORREF WINAPI GetDCBrushColor(HDC hdc);
WINGDIAPI COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color);
WINGDIAPI COLORREF WINAPI GetDCPenColor(HDC hdc);

// Bitmaps.
WINGDIAPI HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const VOID* lpBits);
WINGDIAPI HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* pbm);
WINGDIAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// ppvBits receives the address of the section's pixel storage. hSection and offset name an
// existing mapping to place it in.
WINGDIAPI HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, VOID** ppvBits,
                                          HANDLE hSection, DWORD offset);
WINGDIAPI HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const VOID* pjBits,
                                        const BITMAPINFO* pbmi, UINT iUsage);
WINGDIAPI int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
                               UINT usage);
WINGDIAPI int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const VOID* lpBits,
                               const BITMAPINFO* lpbmi, UINT ColorUse);
WINGDIAPI LONG WINAPI GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits);
WINGDIAPI LONG WINAPI SetBitmapBits(HBITMAP hbm, DWORD cb, const VOID* pvBits);

// Regions.
WINGDIAPI HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
WINGDIAPI HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);
WINGDIAPI BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
WINGDIAPI HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
WINGDIAPI HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2);
WINGDIAPI HRGN WINAPI CreateEllipticRgnIndirect(const RECT* lprect);
WINGDIAPI HRGN WINAPI CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode);
WINGDIAPI HRGN WINAPI CreatePolyPolygonRgn(const POINT* pptl, const INT* pc, int cPoly, int iMode);
// The complexity of the result (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
WINGDIAPI int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
// OffsetRgn answers with the same NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR codes as
// CombineRgn.
WINGDIAPI int WINAPI OffsetRgn(HRGN hrgn, int x, int y);
WINGDIAPI BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y);
WINGDIAPI BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect);
WINGDIAPI BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2);
WINGDIAPI int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc);
// The buffer follows the RGNDATA layout: a 32-byte header and then RECTs.
WINGDIAPI DWORD WINAPI GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData);
WINGDIAPI HRGN WINAPI ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData);

// Palettes.
WINGDIAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal);
WINGDIAPI HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
WINGDIAPI UINT WINAPI RealizePalette(HDC hdc);
WINGDIAPI UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries);
WINGDIAPI UINT WINAPI SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, const PALETTEENTRY* pPalEntries);
WINGDIAPI UINT WINAPI GetNearestPaletteIndex(HPALETTE h, COLORREF color);
WINGDIAPI COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color);

// Memory DCs: CreateCompatibleDC(NULL) is compatible with the screen.
WINGDIAPI HDC WINAPI CreateCompatibleDC(HDC hdc);

// DC state. Setters answer the previous value, 0 (CLR_INVALID for colours) on errors.
WINGDIAPI int WINAPI SaveDC(HDC hdc);
// nSavedDC names a state that SaveDC answered earlier.
WINGDIAPI BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
WINGDIAPI int WINAPI SetROP2(HDC hdc, int rop2);
WINGDIAPI int WINAPI GetROP2(HDC hdc);
WINGDIAPI int WINAPI SetBkMode(HDC hdc, int mode);
WINGDIAPI int WINAPI GetBkMode(HDC hdc);
WINGDIAPI COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
WINGDIAPI COLORREF WINAPI GetBkColor(HDC hdc);
WINGDIAPI COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
WINGDIAPI COLORREF WINAPI GetTextColor(HDC hdc);
WINGDIAPI int WINAPI SetPolyFillMode(HDC hdc, int mode);
WINGDIAPI int WINAPI GetPolyFillMode(HDC hdc);
WINGDIAPI int WINAPI SetStretchBltMode(HDC hdc, int mode);
WINGDIAPI int WINAPI GetStretchBltMode(HDC hdc);
WINGDIAPI BOOL WINAPI SetColorAdjustment(HDC hdc, const COLORADJUSTMENT* lpca);
WINGDIAPI BOOL WINAPI GetColorAdjustment(HDC hdc, LPCOLORADJUSTMENT lpca);
WINGDIAPI BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINGDIAPI BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt);
WINGDIAPI int WINAPI SetArcDirection(HDC hdc, int dir);
WINGDIAPI int WINAPI GetArcDirection(HDC hdc);
WINGDIAPI BOOL WINAPI SetMiterLimit(HDC hdc, FLOAT limit, PFLOAT old);
WINGDIAPI BOOL WINAPI GetMiterLimit(HDC hdc, PFLOAT plimit);
WINGDIAPI BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt);

// Mapping: logical coordinates to device ones.
WINGDIAPI int WINAPI SetMapMode(HDC hdc, int iMode);
WINGDIAPI int WINAPI GetMapMode(HDC hdc);
WINGDIAPI BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINGDIAPI BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
WINGDIAPI BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINGDIAPI BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
WINGDIAPI BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize);
// Each extent is scaled by a fraction. For example, xn 1 and xd 2 turn an x extent of 100 into 50.
WINGDIAPI BOOL WINAPI ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz);
WINGDIAPI BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINGDIAPI BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
WINGDIAPI BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINGDIAPI BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
WINGDIAPI BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize);
WINGDIAPI BOOL WINAPI ScaleViewportExtEx(HDC hdc, int xn, int dx, int yn, int yd, LPSIZE lpsz);
// Both convert c points in place, through the current mapping.
WINGDIAPI BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c);
WINGDIAPI BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c);
WINGDIAPI int WINAPI SetGraphicsMode(HDC hdc, int iMode);
WINGDIAPI int WINAPI GetGraphicsMode(HDC hdc);
WINGDIAPI BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* lpxf);
// mode takes an MWT_* value.
WINGDIAPI BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode);
WINGDIAPI BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM lpxf);
// GDI_ERROR on errors.
WINGDIAPI DWORD WINAPI SetLayout(HDC hdc, DWORD l);
WINGDIAPI DWORD WINAPI GetLayout(HDC hdc);

// --- Drawing: lines, shapes, paths, blits and clipping --------------------------------

// Lines and curves. The "To" calls start at the current position and move
// it to their last point; inside BeginPath .. EndPath they are recorded.
WINGDIAPI BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
WINGDIAPI BOOL WINAPI LineTo(HDC hdc, int x, int y);
WINGDIAPI BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt);
// PolylineTo counts points with a DWORD where Polyline takes an int.
WINGDIAPI BOOL WINAPI PolylineTo(HDC hdc, const POINT* apt, DWORD cpt);
// asz holds csz counts, one per polyline, and apt holds all their points back to back.
WINGDIAPI BOOL WINAPI PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz);
// The first point is followed by three per curve, so seven points draw two curves. PolyBezierTo
// starts at the current position, so it takes three per curve.
WINGDIAPI BOOL WINAPI PolyBezier(HDC hdc, const POINT* apt, DWORD cpt);
WINGDIAPI BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt);
WINGDIAPI BOOL WINAPI AngleArc(HDC hdc, int x, int y, DWORD r, FLOAT StartAngle, FLOAT SweepAngle);
WINGDIAPI BOOL WINAPI ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
WINGDIAPI BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

// Shapes: filled with the selected brush, outlined with the selected pen.
WINGDIAPI BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
// width and height give the size of the ellipse that rounds each corner.
WINGDIAPI BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
WINGDIAPI BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
WINGDIAPI BOOL WINAPI Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
WINGDIAPI BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
WINGDIAPI BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt);
// As with PolyPolyline, asz gives each polygon's point count and apt holds them back to back.
WINGDIAPI BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);

// Regions painted with a brush (the rectangles' FillRect, FrameRect and
// InvertRect are user32's, in winuser.h).
WINGDIAPI BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
// w and h give the frame's thickness.
WINGDIAPI BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h);
WINGDIAPI BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn);
WINGDIAPI BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn);

// Blits. A ROP3 code sits in bits 16 to 23 of its DWORD.
WINGDIAPI BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
WINGDIAPI BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
WINGDIAPI BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                                 int ySrc, int wSrc, int hSrc, DWORD rop);
// The rop argument is built with MAKEROP4: the foreground ROP3 where the mask is 1, the background
// one where it is 0.
WINGDIAPI BOOL WINAPI MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc,
                              int ySrc, HBITMAP hbmMask, int xMask, int yMask, DWORD rop);
// crTransparent is a COLORREF passed as UINT. Source pixels of that colour are not copied.
WINGDIAPI BOOL WINAPI TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                                     HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                                     UINT crTransparent);
WINGDIAPI BOOL WINAPI AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                                 int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn);
// pMesh points to nMesh GRADIENT_RECT or GRADIENT_TRIANGLE records, as ulMode chooses. Their
// indices refer to pVertex.
WINGDIAPI BOOL WINAPI GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh,
                                   ULONG ulMode);
// The number of scan lines set, 0 on failure.
WINGDIAPI int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                                       UINT StartScan, UINT cLines, const VOID* lpvBits, const BITMAPINFO* lpbmi,
                                       UINT ColorUse);
// The number of scan lines copied, 0 on failure.
WINGDIAPI int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                                   int SrcWidth, int SrcHeight, const VOID* lpBits, const BITMAPINFO* lpbmi,
                                   UINT iUsage, DWORD rop);

// Paths, recorded in device space between BeginPath and EndPath.
WINGDIAPI BOOL WINAPI BeginPath(HDC hdc);
WINGDIAPI BOOL WINAPI EndPath(HDC hdc);
WINGDIAPI BOOL WINAPI AbortPath(HDC hdc);
WINGDIAPI BOOL WINAPI CloseFigure(HDC hdc);
WINGDIAPI BOOL WINAPI StrokePath(HDC hdc);
WINGDIAPI BOOL WINAPI FillPath(HDC hdc);
WINGDIAPI BOOL WINAPI StrokeAndFillPath(HDC hdc);
WINGDIAPI BOOL WINAPI WidenPath(HDC hdc);
WINGDIAPI BOOL WINAPI FlattenPath(HDC hdc);
// A region in device units.
WINGDIAPI HRGN WINAPI PathToRegion(HDC hdc);
WINGDIAPI BOOL WINAPI SelectClipPath(HDC hdc, int mode);
// The points in logical coordinates and their PT_* types; nSize 0: the count.
WINGDIAPI int WINAPI GetPath(HDC hdc, LPPOINT apt, LPBYTE aj, int cpt);

// Clipping. Regions given to SelectClipRgn and ExtSelectClipRgn are in
// device units; rectangles are logical.
WINGDIAPI int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
// mode takes an RGN_* combination of hrgn with the current clip.
WINGDIAPI int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
WINGDIAPI int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
WINGDIAPI int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
WINGDIAPI int WINAPI OffsetClipRgn(HDC hdc, int x, int y);
WINGDIAPI int WINAPI GetClipBox(HDC hdc, LPRECT lprect);
// 1: the clip region copied into hrgn; 0: no clip region; -1: an error.
WINGDIAPI int WINAPI GetClipRgn(HDC hdc, HRGN hrgn);
WINGDIAPI BOOL WINAPI PtVisible(HDC hdc, int x, int y);
WINGDIAPI BOOL WINAPI RectVisible(HDC hdc, const RECT* lprect);

// Pixels.
WINGDIAPI COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
// Unlike SetPixel, which answers a COLORREF, SetPixelV answers only success or failure.
WINGDIAPI BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color);
WINGDIAPI COLORREF WINAPI GetPixel(HDC hdc, int x, int y);

// A printer DC: `pwszDevice` is a printer of the machine and `pdm` its
// settings (the printer's default settings when null); the driver and port
// names are ignored for printers, as on Windows. Display DCs ("DISPLAY")
// are not provided: ERROR_NOT_SUPPORTED.
WINGDIAPI HDC WINAPI CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);
// An information context: the device's capabilities, no drawing surface.
WINGDIAPI HDC WINAPI CreateICW(LPCWSTR pszDriver, LPCWSTR pszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);
WINGDIAPI HDC WINAPI ResetDCW(HDC hdc, const DEVMODEW* lpdm);
WINGDIAPI BOOL WINAPI DeleteDC(HDC hdc);
WINGDIAPI int WINAPI GetDeviceCaps(HDC hdc, int index);
WINGDIAPI DWORD WINAPI GetObjectType(HGDIOBJ h);

// --- Documents, pages and escapes ---------------------------------------------------

// A document to print. Records of the older, shorter form (cbSize up to
// lpszOutput) are taken; lpszDatatype and fwType are read only when cbSize
// covers them.
typedef struct _DOCINFOW {
    // With 8-byte pointers, cbSize 24 ends at lpszOutput, the shorter form. lpszDatatype occupies
    // 24 to 31 and fwType 32 to 35, making the full record 40 bytes.
    int cbSize;
    LPCWSTR lpszDocName;  // null: the spooler names it
    LPCWSTR lpszOutput;   // a file to print to; null: the printer's port
    LPCWSTR lpszDatatype;
    DWORD fwType;  // DI_*
} DOCINFOW, *LPDOCINFOW;
typedef DOCINFOW DOCINFO;
typedef LPDOCINFOW LPDOCINFO;

// DOCINFOW.fwType.
#define DI_APPBANDING 0x00000001
// The fwType values are bits and may be OR'ed.
#define DI_ROPS_READ_DESTINATION 0x00000002

// What the document and page functions answer when they fail.
#define SP_ERROR (-1)
// All failures are negative, so any result above 0 can be told apart from them.
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

// Escape codes.
#define NEWFRAME 1
#define ABORTDOC 2
#define NEXTBAND 3
#define SETCOLORTABLE 4
#define GETCOLORTABLE 5
#define FLUSHOUTPUT 6
#define DRAFTMODE 7
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
#define GETSCALINGFACTOR 14
#define SETCOPYCOUNT 17
#define PASSTHROUGH 19
#define GETTECHNOLOGY 20
// The escape codes are exact values, not bits.
#define POSTSCRIPT_PASSTHROUGH 4115

// Returns the job id, or SP_ERROR.
WINGDIAPI int WINAPI StartDocW(HDC hdc, const DOCINFOW* lpdi);
// The page calls come between StartDocW and EndDoc, one StartPage/EndPage pair per page. Failures
// are the negative SP_* codes.
WINGDIAPI int WINAPI StartPage(HDC hdc);
WINGDIAPI int WINAPI EndPage(HDC hdc);
WINGDIAPI int WINAPI EndDoc(HDC hdc);
WINGDIAPI int WINAPI AbortDoc(HDC hdc);
// Above 0: done; 0: the escape is not implemented; below 0: an error.
WINGDIAPI int WINAPI ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData);
WINGDIAPI int WINAPI Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut);
WINGDIAPI int WINAPI DrawEscape(HDC hdc, int iEscape, int cjIn, LPCSTR lpIn);
#define StartDoc StartDocW
#define CreateDC CreateDCW
#define CreateIC CreateICW
#define ResetDC ResetDCW

// --- Font resources ------------------------------------------------------------------

// AddFontResourceExW and RemoveFontResourceExW flags. A private font is seen
// only by the process that added it; a font added with FR_NOT_ENUM is used
// but never enumerated.
#define FR_PRIVATE 0x10
#define FR_NOT_ENUM 0x20

// Installs the fonts of a file for the process. Returns the number of fonts
// (faces) added, or 0: GetLastError is ERROR_FILE_NOT_FOUND when there is no
// such file, ERROR_INVALID_DATA when it is no font that can be read.
WINGDIAPI int WINAPI AddFontResourceW(LPCWSTR lpFileName);
// fl takes FR_PRIVATE and FR_NOT_ENUM.
WINGDIAPI int WINAPI AddFontResourceExW(LPCWSTR name, DWORD fl, PVOID res);
// Takes back one AddFontResource of the file (with the same flags); FALSE
// when it was not added.
WINGDIAPI BOOL WINAPI RemoveFontResourceW(LPCWSTR lpFileName);
// fl must repeat the flags the font was added with.
WINGDIAPI BOOL WINAPI RemoveFontResourceExW(LPCWSTR name, DWORD fl, PVOID pdv);
#define AddFontResource AddFontResourceW
#define AddFontResourceEx AddFontResourceExW
#define RemoveFontResource RemoveFontResourceW
#define RemoveFontResourceEx RemoveFontResourceExW
