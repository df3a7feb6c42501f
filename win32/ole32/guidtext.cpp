// StringFromGUID2: a GUID in the form the registry keys of classes and
// interfaces are named by.
#include <objbase.h>

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
    constexpr int kLength = 39;  // 38 characters and the terminator
    if (!lpsz || cchMax < kLength) return 0;
    static const char16_t digits[] = u"0123456789ABCDEF";
    int at = 0;
    auto put = [&](unsigned long long value, int count) {
        for (int i = count - 1; i >= 0; --i) lpsz[at++] = digits[(value >> (4 * i)) & 15];
    };
    lpsz[at++] = u'{';
    put(rguid.Data1, 8);
    lpsz[at++] = u'-';
    put(rguid.Data2, 4);
    lpsz[at++] = u'-';
    put(rguid.Data3, 4);
    lpsz[at++] = u'-';
    put(rguid.Data4[0], 2);
    put(rguid.Data4[1], 2);
    lpsz[at++] = u'-';
    for (int i = 2; i < 8; ++i) put(rguid.Data4[i], 2);
    lpsz[at++] = u'}';
    lpsz[at++] = 0;
    return at;
}
