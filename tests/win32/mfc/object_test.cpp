// Run-time classes and the collections Setup keeps: IsKindOf along the
// bases, DYNAMIC_DOWNCAST, making objects by class; string maps walked in
// the order entries were added.
#include <gtest/gtest.h>
#include <afxcoll.h>
#include "win32/mfc/cstring_print.h"
#include <afxwin.h>

#include <string>
#include <vector>

namespace {

// DECLARE_DYNCREATE lets the runtime class build one through CreateObject.
class CLinkItem : public CObject {
    DECLARE_DYNCREATE(CLinkItem)
public:
    int visited = 0;
};
IMPLEMENT_DYNCREATE(CLinkItem, CObject)

class CPicButton : public CStatic {
    // DECLARE_DYNAMIC supplies the runtime class for IsKindOf but no way to create objects.
    DECLARE_DYNAMIC(CPicButton)
};
IMPLEMENT_DYNAMIC(CPicButton, CStatic)

TEST(RuntimeClass, KindsFollowTheBases) {
    CPicButton button;
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CPicButton)));
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CStatic)));
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CObject)));
    // CStatic and CButton are siblings under CWnd, so neither is a kind of the other.
    EXPECT_FALSE(button.IsKindOf(RUNTIME_CLASS(CButton)));
    EXPECT_STREQ(button.GetRuntimeClass()->m_lpszClassName, "CPicButton");
    CWnd* wnd = &button;
    // DYNAMIC_DOWNCAST returns the same pointer when the kind matches and null when it does not.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CStatic, wnd), &button);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDialog, wnd), nullptr);
}

TEST(RuntimeClass, DynCreateMakesAnObjectOfTheClass) {
    // CreateObject returns a heap object that the caller must delete.
    CObject* made = RUNTIME_CLASS(CLinkItem)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CLinkItem)));
    delete made;
    EXPECT_EQ(RUNTIME_CLASS(CPicButton)->CreateObject(), nullptr);  // DECLARE_DYNAMIC only
}

TEST(StringMap, KeysAreExactAndTheWalkKeepsTheirOrder) {
    CMapStringToString map;
    map.SetAt(u"3 x 1", u"a");
    map[u"1 x 0"] = u"b";
    map.SetAt(u"2 x 2", u"c");
    // SetAt on an existing key replaces the value, and the count stays at 3.
    map.SetAt(u"3 x 1", u"A");  // replaces, keeps its place
    CString value;
    EXPECT_TRUE(map.Lookup(u"3 x 1", value));
    EXPECT_EQ(value, u"A");
    // Keys are compared case-sensitively.
    EXPECT_FALSE(map.Lookup(u"3 X 1", value));
    EXPECT_EQ(map.GetCount(), 3);

    // Removing the entry just walked past is allowed.
    std::vector<std::u16string> keys;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key;
        // GetNextAssoc moves pos on to the next entry before it returns this one, so removing this
        // key leaves the walk intact.
        map.GetNextAssoc(pos, key, value);
        keys.emplace_back(key.GetString());
        if (key == u"1 x 0") {
            EXPECT_TRUE(map.RemoveKey(key));
        }
    }
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"3 x 1", u"1 x 0", u"2 x 2"}));
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_FALSE(map.RemoveKey(u"1 x 0"));
}

TEST(StringMap, ObjectMapHoldsPointersItDoesNotOwn) {
    // The argument is the map's block size.
    CMapStringToOb map(10);
    CLinkItem first, second;
    map.SetAt(u"0 x 0", &first);
    map.SetAt(u"0 x 1", &second);
    CObject* found = nullptr;
    ASSERT_TRUE(map.Lookup(u"0 x 1", found));
    EXPECT_EQ(found, &second);
    // RemoveAll drops the entries only; first and second are stack objects and are not deleted.
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(StringArray, IndexesOutsideThrow) {
    CStringArray names;
    names.Add(u"A");
    names.Add(CString(u"B"));
    names.InsertAt(1, u"mid");
    EXPECT_EQ(names.GetSize(), 3);
    EXPECT_EQ(names[1], u"mid");
    names.RemoveAt(0);
    EXPECT_EQ(names.GetAt(0), u"mid");
    bool thrown = false;
    try {
        // After RemoveAt the array holds two items, so index 2 is past the end.
        names.GetAt(2);
    } catch (CInvalidArgException* e) {
        thrown = true;
        // The framework throws exceptions as heap pointers, and Delete frees them.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

}  // namespace
