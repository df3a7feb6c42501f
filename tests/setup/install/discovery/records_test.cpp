// The records of the discovery code and the model-flag lookup.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "setup/install/discovery/modelentry.h"
#include "setup/install/discovery/modelflag.h"
#include "setup/install/discovery/netprinterinfo.h"

namespace {

// Reads the record's object representation byte by byte, padding included, and returns true only
// if every byte is zero.
template <class Record>
bool AllZero(const Record& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof(Record); ++i)
        if (bytes[i]) return false;
    return true;
}

TEST(DiscoveryRecords, AreMadeZeroFilled) {
    // Made over bytes that are not zero, as a record on a used stack is.
    alignas(NetPrinterInfo) unsigned char storage[sizeof(NetPrinterInfo)];
    std::memset(storage, 0xAB, sizeof(storage));
    // The placement new has no parentheses, so this is default-initialization, not
    // value-initialization. Every byte was set to 0xAB above, so the check can pass only if the
    // type's own construction clears every byte.
    auto* net = new (storage) NetPrinterInfo;
    EXPECT_TRUE(AllZero(*net));
    alignas(ModelEntry) unsigned char modelStorage[sizeof(ModelEntry)];
    std::memset(modelStorage, 0xAB, sizeof(modelStorage));
    auto* model = new (modelStorage) ModelEntry;
    EXPECT_TRUE(AllZero(*model));
}

ModelEntry Entry(const char16_t* key, const char16_t* model) {
    ModelEntry entry;
    // A count of 256 limits the copy to 255 characters and a terminator; the entry starts from the
    // zero-filled construction checked above.
    lstrcpynW(entry.key, key, 256);
    lstrcpynW(entry.deviceModel, model, 256);
    return entry;
}

TEST(FindModelFlag, LooksAtEveryEntryOfTheName) {
    const std::vector<ModelEntry> both = {Entry(u"2", u"Korvan T45"), Entry(u"1", u"Korvan T45")};
    // Both entries name the same model, and the first has key "2", yet the result is 1. The lookup
    // keeps going past the first matching entry, looking for one whose key is "1".
    EXPECT_EQ(FindModelFlag(u"Korvan T45", both), 1);
    const std::vector<ModelEntry> second = {Entry(u"2", u"Korvan T45")};
    EXPECT_EQ(FindModelFlag(u"Korvan T45", second), 0);
    EXPECT_EQ(FindModelFlag(u"Korvan T45", {}), 0);
    // The name and the flag are compared exactly.
    const std::vector<ModelEntry> flagged = {Entry(u"1", u"Korvan T45")};
    EXPECT_EQ(FindModelFlag(u"korvan t45", flagged), 0);
    EXPECT_EQ(FindModelFlag(u"Korvan T4", flagged), 0);
    const std::vector<ModelEntry> longFlag = {Entry(u"10", u"Korvan T45")};
    // A key of "10" does not count as 1, so the key is compared as a whole string, not as a number
    // or a prefix.
    EXPECT_EQ(FindModelFlag(u"Korvan T45", longFlag), 0);
}

}  // namespace
