// The US English keyboard layout: VkKeyScanW, MapVirtualKeyW, ToUnicode and
// the characters TranslateMessage types.
//
// Each key has a scan code (set 1; the extended keys share theirs with the
// numeric keypad and carry the E0 prefix) and the characters it types
// without and with Shift. Caps Lock (toggled) shifts the letters only; Num
// Lock (toggled) makes the keypad type digits. Ctrl with a letter types its
// control character (Ctrl+A 0x01 ... Ctrl+Z 0x1A), Ctrl with [ \ ] the
// characters 0x1B, 0x1C, 0x1D, Ctrl+Shift with 6 and - 0x1E and 0x1F,
// Ctrl+Enter a line feed and Ctrl+Backspace 0x7F; Ctrl with Alt types
// nothing (the layout has no AltGr characters), Alt alone does not change
// what a key types (WM_SYSCHAR). VkKeyScanW answers the key in the low byte
// and in the high byte the modifiers it needs (1 Shift, 2 Ctrl), or -1 for
// a character the layout cannot type. MapVirtualKeyW answers 0 for what it
// cannot map; MAPVK_VK_TO_CHAR gives a letter in upper case.
#include <iterator>

#include "user32/input.h"

namespace w32 {

namespace {

struct LayoutKey {
    BYTE vk;
    BYTE scan;
    bool extended;
    char16_t plain;
    char16_t shifted;
    bool keypad = false;  // types with Num Lock on only; its scan code reads back as the key sharing it
};

// Letters come from their position in the alphabet, below.
constexpr LayoutKey kKeys[] = {
    {'1', 0x02, false, u'1', u'!'},      {'2', 0x03, false, u'2', u'@'},
    {'3', 0x04, false, u'3', u'#'},      {'4', 0x05, false, u'4', u'$'},
    {'5', 0x06, false, u'5', u'%'},      {'6', 0x07, false, u'6', u'^'},
    {'7', 0x08, false, u'7', u'&'},      {'8', 0x09, false, u'8', u'*'},
    {'9', 0x0A, false, u'9', u'('},      {'0', 0x0B, false, u'0', u')'},
    {VK_OEM_MINUS, 0x0C, false, u'-', u'_'}, {VK_OEM_PLUS, 0x0D, false, u'=', u'+'},
    {VK_OEM_4, 0x1A, false, u'[', u'{'},  {VK_OEM_6, 0x1B, false, u']', u'}'},
    {VK_OEM_1, 0x27, false, u';', u':'},  {VK_OEM_7, 0x28, false, u'\'', u'"'},
    {VK_OEM_3, 0x29, false, u'`', u'~'},  {VK_OEM_5, 0x2B, false, u'\\', u'|'},
    {VK_OEM_COMMA, 0x33, false, u',', u'<'}, {VK_OEM_PERIOD, 0x34, false, u'.', u'>'},
    {VK_OEM_2, 0x35, false, u'/', u'?'},
    {VK_ESCAPE, 0x01, false, 0x1B, 0x1B}, {VK_BACK, 0x0E, false, 0x08, 0x08},
    {VK_TAB, 0x0F, false, u'\t', u'\t'},  {VK_RETURN, 0x1C, false, u'\r', u'\r'},
    {VK_SPACE, 0x39, false, u' ', u' '},
    {VK_SHIFT, 0x2A, false, 0, 0},        {VK_LSHIFT, 0x2A, false, 0, 0},
    {VK_RSHIFT, 0x36, false, 0, 0},       {VK_CONTROL, 0x1D, false, 0, 0},
    {VK_LCONTROL, 0x1D, false, 0, 0},     {VK_RCONTROL, 0x1D, true, 0, 0},
    {VK_MENU, 0x38, false, 0, 0},         {VK_LMENU, 0x38, false, 0, 0},
    {VK_RMENU, 0x38, true, 0, 0},         {VK_CAPITAL, 0x3A, false, 0, 0},
    {VK_F1, 0x3B, false, 0, 0},  {VK_F2, 0x3C, false, 0, 0},  {VK_F3, 0x3D, false, 0, 0},
    {VK_F4, 0x3E, false, 0, 0},  {VK_F5, 0x3F, false, 0, 0},  {VK_F6, 0x40, false, 0, 0},
    {VK_F7, 0x41, false, 0, 0},  {VK_F8, 0x42, false, 0, 0},  {VK_F9, 0x43, false, 0, 0},
    {VK_F10, 0x44, false, 0, 0}, {VK_F11, 0x57, false, 0, 0}, {VK_F12, 0x58, false, 0, 0},
    {VK_NUMLOCK, 0x45, true, 0, 0},       {VK_SCROLL, 0x46, false, 0, 0},
    {VK_HOME, 0x47, true, 0, 0},          {VK_UP, 0x48, true, 0, 0},
    {VK_PRIOR, 0x49, true, 0, 0},         {VK_LEFT, 0x4B, true, 0, 0},
    {VK_CLEAR, 0x4C, false, 0, 0},        {VK_RIGHT, 0x4D, true, 0, 0},
    {VK_END, 0x4F, true, 0, 0},           {VK_DOWN, 0x50, true, 0, 0},
    {VK_NEXT, 0x51, true, 0, 0},          {VK_INSERT, 0x52, true, 0, 0},
    {VK_DELETE, 0x53, true, 0, 0},        {VK_LWIN, 0x5B, true, 0, 0},
    {VK_RWIN, 0x5C, true, 0, 0},          {VK_APPS, 0x5D, true, 0, 0},
    {VK_MULTIPLY, 0x37, false, u'*', u'*'}, {VK_SUBTRACT, 0x4A, false, u'-', u'-'},
    {VK_ADD, 0x4E, false, u'+', u'+'},    {VK_DIVIDE, 0x35, true, u'/', u'/'},
    {VK_NUMPAD7, 0x47, false, u'7', u'7', true}, {VK_NUMPAD8, 0x48, false, u'8', u'8', true},
    {VK_NUMPAD9, 0x49, false, u'9', u'9', true}, {VK_NUMPAD4, 0x4B, false, u'4', u'4', true},
    {VK_NUMPAD5, 0x4C, false, u'5', u'5', true}, {VK_NUMPAD6, 0x4D, false, u'6', u'6', true},
    {VK_NUMPAD1, 0x4F, false, u'1', u'1', true}, {VK_NUMPAD2, 0x50, false, u'2', u'2', true},
    {VK_NUMPAD3, 0x51, false, u'3', u'3', true}, {VK_NUMPAD0, 0x52, false, u'0', u'0', true},
    {VK_DECIMAL, 0x53, false, u'.', u'.', true},
};

// Scan codes of the letters A..Z.
constexpr BYTE kLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                   0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

bool IsLetter(UINT vk) { return vk >= 'A' && vk <= 'Z'; }

// The key's entry (letters made up on the fly); false when the layout has none.
bool FindKey(UINT vk, LayoutKey& out) {
    if (IsLetter(vk)) {
        out = LayoutKey{BYTE(vk), kLetterScans[vk - 'A'], false, char16_t(vk - 'A' + 'a'), char16_t(vk)};
        return true;
    }
    for (const LayoutKey& key : kKeys) {
        if (key.vk == vk) {
            out = key;
            return true;
        }
    }
    return false;
}

// The key with this scan code; left and right modifiers apart with `sided`.
UINT KeyOfScan(UINT scan, bool extended, bool sided) {
    for (int i = 0; i < 26; ++i) {
        if (!extended && kLetterScans[i] == scan) return UINT('A' + i);
    }
    switch (scan) {
        case 0x2A: return sided ? VK_LSHIFT : VK_SHIFT;
        case 0x36: return sided ? VK_RSHIFT : VK_SHIFT;
        case 0x1D: return sided ? (extended ? VK_RCONTROL : VK_LCONTROL) : VK_CONTROL;
        case 0x38: return sided ? (extended ? VK_RMENU : VK_LMENU) : VK_MENU;
        default: break;
    }
    for (const LayoutKey& key : kKeys) {
        if (key.scan != scan || key.keypad) continue;
        if (key.vk == VK_SHIFT || key.vk == VK_CONTROL || key.vk == VK_MENU) continue;
        // Without the E0 prefix the keypad's keys read as the keys sharing their codes.
        if (key.extended == extended || (!extended && key.scan >= 0x47 && key.scan <= 0x53)) return key.vk;
    }
    return 0;
}

}  // namespace

WCHAR CharacterOfKey(UINT vk, const BYTE* state) {
    const bool shift = state[VK_SHIFT] & 0x80;
    const bool ctrl = state[VK_CONTROL] & 0x80;
    const bool alt = state[VK_MENU] & 0x80;
    if (ctrl && alt) return 0;
    if (ctrl) {
        if (IsLetter(vk)) return WCHAR(vk - 'A' + 1);
        switch (vk) {
            case VK_OEM_4: return 0x1B;
            case VK_OEM_5: return 0x1C;
            case VK_OEM_6: return 0x1D;
            case '6': return shift ? 0x1E : 0;
            case VK_OEM_MINUS: return shift ? 0x1F : 0;
            case VK_RETURN: return u'\n';
            case VK_BACK: return 0x7F;
            case VK_SPACE: return u' ';
            case VK_ESCAPE: return 0x1B;
            case VK_CANCEL: return 0x03;
            default: return 0;
        }
    }
    LayoutKey key;
    if (!FindKey(vk, key)) return 0;
    if (key.keypad && !(state[VK_NUMLOCK] & 0x01)) return 0;
    if (IsLetter(vk)) return (shift != bool(state[VK_CAPITAL] & 0x01)) ? key.shifted : key.plain;
    return shift && key.shifted ? key.shifted : key.plain;
}

}  // namespace w32

SHORT WINAPI VkKeyScanW(WCHAR ch) {
    using namespace w32;
    if (ch >= u'a' && ch <= u'z') return SHORT(ch - u'a' + 'A');
    if (ch >= u'A' && ch <= u'Z') return SHORT(0x100 | ch);
    for (const LayoutKey& key : kKeys) {
        if (key.keypad) continue;
        if (key.plain == ch) return SHORT(key.vk);
        if (key.shifted == ch) return SHORT(0x100 | key.vk);
    }
    switch (ch) {
        case u'\n': return SHORT(0x200 | VK_RETURN);
        case 0x1C: return SHORT(0x200 | VK_OEM_5);
        case 0x1D: return SHORT(0x200 | VK_OEM_6);
        case 0x1E: return SHORT(0x300 | '6');
        case 0x1F: return SHORT(0x300 | VK_OEM_MINUS);
        case 0x7F: return SHORT(0x200 | VK_BACK);
        default: break;
    }
    if (ch >= 0x01 && ch <= 0x1A) return SHORT(0x200 | ('A' + ch - 1));
    return -1;
}

UINT WINAPI MapVirtualKeyW(UINT code, UINT mapType) {
    using namespace w32;
    LayoutKey key;
    switch (mapType) {
        case MAPVK_VK_TO_VSC:
        case MAPVK_VK_TO_VSC_EX:
            if (!FindKey(code, key)) return 0;
            return key.scan | (mapType == MAPVK_VK_TO_VSC_EX && key.extended ? 0xE000u : 0u);
        case MAPVK_VSC_TO_VK:
            return KeyOfScan(code & 0xFF, false, false);
        case MAPVK_VSC_TO_VK_EX:
            return KeyOfScan(code & 0xFF, (code & 0xFF00) == 0xE000, true);
        case MAPVK_VK_TO_CHAR:
            if (!FindKey(code, key)) return 0;
            return IsLetter(code) ? key.shifted : key.plain;
        default:
            return 0;
    }
}

// The character a key makes with the keys of `state` held: 1 and the
// character, or 0 for none (a key going up, flagged in bit 15 of the scan
// code, types nothing).
int WINAPI ToUnicode(UINT vk, UINT scan, const BYTE* state, LPWSTR buffer, int size, UINT) {
    if (!state || !buffer || size <= 0 || (scan & 0x8000)) return 0;
    WCHAR ch = w32::CharacterOfKey(vk, state);
    if (!ch) return 0;
    buffer[0] = ch;
    if (size > 1) buffer[1] = 0;
    return 1;
}
