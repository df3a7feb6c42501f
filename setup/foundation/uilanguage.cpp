// The user's interface language as one of the sixteen language names that
// key the language-specific files of the setup description.
#include <windows.h>

#include "setup/foundation/resstrings.h"
#include "setup/foundation/textcopy.h"

namespace {

struct LanguageGroup {
    LPCWSTR name;
    LANGID ids[20];  // ends at the first 0
};

// Every language identifier that names a language other than English;
// English is the rest.
const LanguageGroup kLanguages[] = {
    {u"Arabic", {1025, 2049, 3073, 4097, 5121, 6145, 7169, 8193, 9217, 10241, 11265, 12289, 13313, 14337, 15361,
                 16385}},
    {u"Traditional_Chinese", {1028, 3076, 4100, 5124}},
    {u"Simplified_Chinese", {2052}},
    {u"German", {1031, 2055, 3079, 4103, 5127}},
    {u"French", {1036, 2060, 3084, 4108, 5132, 6156}},
    {u"Hebrew", {1037}},
    {u"Italian", {1040, 2064}},
    {u"Japanese", {1041}},
    {u"Norwegian", {1044, 2068}},
    {u"Polish", {1045}},
    {u"Portuguese", {1046, 2070}},
    {u"Russian", {1049}},
    {u"Swedish", {1053, 2077}},
    {u"Turkish", {1055}},
    {u"Spanish", {2058, 3082, 4106, 5130, 6154, 7178, 8202, 9226, 10250, 11274, 12298, 13322, 14346, 15370, 16394,
                  17418, 18442, 19466, 20490}},
};

LPCWSTR LanguageName(LANGID language) {
    for (const LanguageGroup& group : kLanguages)
        for (LANGID id : group.ids) {
            if (id == 0) break;
            if (id == language) return group.name;
        }
    return u"English";
}

}  // namespace

void GetUiLanguageName(LPWSTR buffer, size_t capacity) {
    foundation::CopyCut(buffer, capacity < 128 ? capacity : 128, LanguageName(GetUserDefaultUILanguage()));
}
