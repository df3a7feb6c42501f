// The framework's collections: maps keyed by strings and an array of
// strings.
//
// A map's keys are compared exactly (case counts). GetStartPosition and
// GetNextAssoc walk the entries in the order they were first added; an
// entry may be removed while walking once GetNextAssoc has moved past it.
#pragma once
#include "afx.h"

#include <string>
#include <unordered_map>
#include <vector>

// This is an empty struct, used only to give positions a distinct pointer type. The maps store
// their entry pointers in it, and CListCtrl stores an item index plus one.
typedef struct __POSITION {
}* POSITION;

// Entries form a doubly linked list in the order they were added, and the list owns them. index_
// maps each key to its entry for lookup but owns nothing. Each entry is in both exactly once.
template <class VALUE, class ARG_VALUE>
class CStringMapT : public CObject {
public:
    // The block size is ignored.
    explicit CStringMapT(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CStringMapT() override { RemoveAll(); }

    INT_PTR GetCount() const { return INT_PTR(index_.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return index_.empty(); }

    // rValue is written only on a hit and left as it was on a miss. A null key and an empty string
    // are the same key.
    BOOL Lookup(LPCWSTR key, VALUE& rValue) const {
        auto it = index_.find(Key(key));
        if (it == index_.end()) return FALSE;
        rValue = it->second->value;
        return TRUE;
    }
    // The value of the key, made (default) when the key is new.
    VALUE& operator[](LPCWSTR key) {
        std::u16string k = Key(key);
        auto it = index_.find(k);
        if (it != index_.end()) return it->second->value;
        // A new entry goes at the tail, with the old last_ as its prev. It is linked into the list
        // before it is put into the index.
        Assoc* assoc = new Assoc{nullptr, last_, CString(key), VALUE()};
        (last_ ? last_->next : first_) = assoc;
        last_ = assoc;
        index_.emplace(std::move(k), assoc);
        return assoc->value;
    }
    // This goes through operator[], so giving an existing key a new value keeps the key's place in
    // the walk order.
    void SetAt(LPCWSTR key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    // The entry is unlinked, and first_ or last_ are moved when it sat at an end.
    BOOL RemoveKey(LPCWSTR key) {
        auto it = index_.find(Key(key));
        if (it == index_.end()) return FALSE;
        Assoc* assoc = it->second;
        index_.erase(it);
        (assoc->prev ? assoc->prev->next : first_) = assoc->next;
        (assoc->next ? assoc->next->prev : last_) = assoc->prev;
        delete assoc;
        return TRUE;
    }
    // Only the entries are freed. Whatever a pointer value points to is left alone. The destructor
    // calls this.
    void RemoveAll() {
        for (Assoc* assoc = first_; assoc;) {
            Assoc* next = assoc->next;
            delete assoc;
            assoc = next;
        }
        first_ = last_ = nullptr;
        index_.clear();
    }
    // Only the index is reserved, and bAllocNow is ignored.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
        (void)bAllocNow;
        index_.reserve(hashSize);
    }

    // This is null when the map is empty.
    POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(first_); }
    // The entry is copied out and the position moves to the next one. With "a" then "b": the start
    // gives "a" and moves to "b"; the next call gives "b" and makes the position null, which ends
    // the walk. A null position leaves rKey and rValue untouched.
    void GetNextAssoc(POSITION& rNextPosition, CString& rKey, VALUE& rValue) const {
        Assoc* assoc = reinterpret_cast<Assoc*>(rNextPosition);
        if (!assoc) return;
        rKey = assoc->key;
        rValue = assoc->value;
        rNextPosition = reinterpret_cast<POSITION>(assoc->next);
    }

private:
    struct Assoc {
        Assoc* next;
        Assoc* prev;
        CString key;
        VALUE value;
    };
    static std::u16string Key(LPCWSTR key) { return key ? std::u16string(key) : std::u16string(); }

    std::unordered_map<std::u16string, Assoc*> index_;
    Assoc* first_ = nullptr;
    Assoc* last_ = nullptr;
};

class CMapStringToString : public CStringMapT<CString, LPCWSTR> {
public:
    using CStringMapT::CStringMapT;
};

class CMapStringToPtr : public CStringMapT<void*, void*> {
public:
    using CStringMapT::CStringMapT;
};

// The map holds the pointers; the objects are the owner's to delete.
class CMapStringToOb : public CStringMapT<CObject*, CObject*> {
public:
    using CStringMapT::CStringMapT;
};

// The strings are kept in order in a vector.
class CStringArray : public CObject {
public:
    INT_PTR GetSize() const { return INT_PTR(items_.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return items_.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // A negative size counts as zero. Growing adds empty strings.
    void SetSize(INT_PTR nNewSize) { items_.resize(size_t(nNewSize < 0 ? 0 : nNewSize)); }

    const CString& GetAt(INT_PTR i) const { return items_[Index(i)]; }
    CString& ElementAt(INT_PTR i) { return items_[Index(i)]; }
    const CString& operator[](INT_PTR i) const { return GetAt(i); }
    CString& operator[](INT_PTR i) { return ElementAt(i); }
    void SetAt(INT_PTR i, LPCWSTR text) { items_[Index(i)] = text; }

    // The return value is the new string's index, that is, the old size.
    INT_PTR Add(LPCWSTR text) {
        items_.emplace_back(text);
        return GetUpperBound();
    }
    INT_PTR Add(const CString& text) {
        items_.push_back(text);
        return GetUpperBound();
    }
    // When i lies past the end, empty strings are added up to i first. Size 2 with InsertAt(5,
    // L"x") grows to 5, then puts "x" at 5, for a size of 6. A negative count inserts nothing.
    void InsertAt(INT_PTR i, LPCWSTR text, INT_PTR count = 1) {
        if (i < 0) AfxThrowInvalidArgException();
        if (size_t(i) > items_.size()) items_.resize(size_t(i));
        items_.insert(items_.begin() + i, size_t(count < 0 ? 0 : count), CString(text));
    }
    // The whole range must lie inside the array. With size 3, RemoveAt(1, 2) removes indexes 1 and
    // 2, while RemoveAt(2, 2) throws.
    void RemoveAt(INT_PTR i, INT_PTR count = 1) {
        if (i < 0 || count < 0 || size_t(i) + size_t(count) > items_.size()) AfxThrowInvalidArgException();
        items_.erase(items_.begin() + i, items_.begin() + i + count);
    }
    void RemoveAll() { items_.clear(); }

private:
    // An index outside the array throws a CInvalidArgException*.
    size_t Index(INT_PTR i) const {
        if (i < 0 || size_t(i) >= items_.size()) AfxThrowInvalidArgException();
        return size_t(i);
    }
    std::vector<CString> items_;
};
