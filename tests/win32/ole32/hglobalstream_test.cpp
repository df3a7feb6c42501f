// Streams on global memory: the IStream protocol over a block (short reads
// at the end, seeking past it, growing, sizes, copies, clones), reference
// counts and interfaces, and who frees the block.
#include <gtest/gtest.h>
#include <objbase.h>

#include <string>

#include "kernel32/memory.h"
#include "support/case_names.h"
#include "support/failing_stream.h"

namespace {

// {9E3B1D70-5C2A-4F11-8E6D-3A2B1C0D9E8F}: an interface no stream has.
constexpr IID kOtherIID = {0x9E3B1D70, 0x5C2A, 0x4F11, {0x8E, 0x6D, 0x3A, 0x2B, 0x1C, 0x0D, 0x9E, 0x8F}};

HGLOBAL BlockOf(const std::string& text, UINT flags = GMEM_MOVEABLE) {
    HGLOBAL block = GlobalAlloc(flags, text.size());
    std::memcpy(GlobalLock(block), text.data(), text.size());
    GlobalUnlock(block);
    return block;
}

std::string BlockText(HGLOBAL block, size_t size) {
    const char* data = static_cast<const char*>(GlobalLock(block));
    std::string text(data, size);
    GlobalUnlock(block);
    return text;
}

LARGE_INTEGER Move(LONGLONG v) {
    LARGE_INTEGER l;
    l.QuadPart = v;
    return l;
}
ULARGE_INTEGER Size(ULONGLONG v) {
    ULARGE_INTEGER u;
    u.QuadPart = v;
    return u;
}

ULONGLONG Position(IStream* stream) {
    ULARGE_INTEGER now{};
    EXPECT_EQ(stream->Seek(Move(0), STREAM_SEEK_CUR, &now), S_OK);
    return now.QuadPart;
}

ULONGLONG StreamSize(IStream* stream) {
    STATSTG stat{};
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    return stat.cbSize.QuadPart;
}

// Everything from the seek pointer on.
std::string ReadRest(IStream* stream) {
    std::string text(64, '?');
    ULONG read = 0;
    EXPECT_EQ(stream->Read(text.data(), ULONG(text.size()), &read), S_OK);
    text.resize(read);
    return text;
}

class HGlobalStream : public testing::Test {
protected:
    void SetUp() override {
        blocksBefore_ = w32::LiveGlobalBlocks();
        ASSERT_EQ(CreateStreamOnHGlobal(BlockOf("0123456789"), TRUE, &stream_), S_OK);
    }
    void TearDown() override {
        if (stream_) {
            EXPECT_EQ(stream_->Release(), 0u);
        }
        EXPECT_EQ(w32::LiveGlobalBlocks(), blocksBefore_);
    }
    IStream* stream_ = nullptr;
    size_t blocksBefore_ = 0;
};

// The stream is the block's bytes; a read at the end gives what is left,
// past the end nothing, both S_OK.
TEST_F(HGlobalStream, ReadsTheBlockAndShortAtTheEnd) {
    char buffer[8] = {};
    ULONG read = 99;
    EXPECT_EQ(stream_->Read(buffer, 4, &read), S_OK);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(stream_->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(read, 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    std::memset(buffer, '*', sizeof(buffer));
    EXPECT_EQ(stream_->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(std::string(buffer, 8), "********");
    EXPECT_EQ(stream_->Read(buffer, 8, nullptr), S_OK);
    EXPECT_EQ(Position(stream_), 10u);
}

struct SeekCase {
    const char* name;
    LONGLONG move;
    DWORD origin;
    HRESULT expected;
    ULONGLONG position;  // from 3; unchanged when refused
};
void PrintTo(const SeekCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const SeekCase kSeeks[] = {
    {"FromTheStart", 7, STREAM_SEEK_SET, S_OK, 7},
    {"FromHere", -2, STREAM_SEEK_CUR, S_OK, 1},
    {"FromTheEnd", -1, STREAM_SEEK_END, S_OK, 9},
    {"PastTheEnd", 5, STREAM_SEEK_END, S_OK, 15},
    {"BeforeTheStart", -4, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 3},
    {"UnknownOrigin", 0, 3, STG_E_INVALIDFUNCTION, 3},
    {"Past32Bits", 0x100000000LL, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 3},
    {"Overflowing", 0x7FFFFFFFFFFFFFFFLL, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 3},
};

class Seek : public HGlobalStream, public testing::WithParamInterface<SeekCase> {};

TEST_P(Seek, MovesTheSeekPointer) {
    const SeekCase& c = GetParam();
    ASSERT_EQ(stream_->Seek(Move(3), STREAM_SEEK_SET, nullptr), S_OK);
    ULARGE_INTEGER now = Size(12345);
    EXPECT_EQ(stream_->Seek(Move(c.move), c.origin, &now), c.expected);
    if (c.expected == S_OK) {
        EXPECT_EQ(now.QuadPart, c.position);
    }
    EXPECT_EQ(Position(stream_), c.position);
    EXPECT_EQ(StreamSize(stream_), 10u);  // seeking never resizes
}

INSTANTIATE_TEST_SUITE_P(All, Seek, testing::ValuesIn(kSeeks),
                         [](const auto& info) { return std::string(info.param.name); });

// Past the end a read gives nothing; a write there fills the gap with zeros.
TEST_F(HGlobalStream, WritePastTheEndFillsTheGap) {
    ASSERT_EQ(stream_->Seek(Move(12), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream_), "");
    ULONG written = 0;
    EXPECT_EQ(stream_->Write("ab", 2, &written), S_OK);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(StreamSize(stream_), 14u);
    ASSERT_EQ(stream_->Seek(Move(8), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream_), std::string("89\0\0ab", 6));
    HGLOBAL block = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream_, &block), S_OK);
    EXPECT_GE(GlobalSize(block), 14u);
    EXPECT_EQ(BlockText(block, 14), std::string("0123456789\0\0ab", 14));
}

// SetSize keeps the seek pointer; bytes it adds are zero, also where a
// shrink had cut bytes off.
TEST_F(HGlobalStream, SetSizeShrinksAndGrowsWithZeros) {
    ASSERT_EQ(stream_->Seek(Move(2), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(stream_->SetSize(Size(4)), S_OK);
    EXPECT_EQ(Position(stream_), 2u);
    EXPECT_EQ(StreamSize(stream_), 4u);
    EXPECT_EQ(ReadRest(stream_), "23");
    EXPECT_EQ(stream_->SetSize(Size(7)), S_OK);
    ASSERT_EQ(stream_->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream_), std::string("0123\0\0\0", 7));
    EXPECT_EQ(stream_->SetSize(Size(0x100000000ULL)), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(StreamSize(stream_), 7u);
}

// Stat: no name, a stream, its size, all else zero; only the two flags.
TEST_F(HGlobalStream, StatGivesTypeAndSize) {
    STATSTG stat;
    std::memset(&stat, 0xCD, sizeof(stat));
    ASSERT_EQ(stream_->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.type, DWORD(STGTY_STREAM));
    EXPECT_EQ(stat.cbSize.QuadPart, 10u);
    STATSTG zero{};
    zero.type = STGTY_STREAM;
    zero.cbSize.QuadPart = 10;
    EXPECT_EQ(std::memcmp(&stat, &zero, sizeof(stat)), 0);
    EXPECT_EQ(stream_->Stat(&stat, 7), STG_E_INVALIDFLAG);
    EXPECT_EQ(stream_->Stat(nullptr, STATFLAG_DEFAULT), STG_E_INVALIDPOINTER);
}

// CopyTo reads from here on (at most cb) and writes it to the other stream;
// both seek pointers move.
TEST_F(HGlobalStream, CopyToWritesWhatItReads) {
    IStream* target = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &target), S_OK);
    ASSERT_EQ(stream_->Seek(Move(2), STREAM_SEEK_SET, nullptr), S_OK);
    ULARGE_INTEGER read = Size(99), written = Size(99);
    EXPECT_EQ(stream_->CopyTo(target, Size(5), &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 5u);
    EXPECT_EQ(written.QuadPart, 5u);
    EXPECT_EQ(Position(stream_), 7u);
    EXPECT_EQ(stream_->CopyTo(target, Size(100), &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 3u);
    EXPECT_EQ(written.QuadPart, 3u);
    ASSERT_EQ(target->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadRest(target), "23456789");
    EXPECT_EQ(target->Release(), 0u);
}

// A clone shares the bytes and the size, not the seek pointer; copying into
// one's own clone works.
TEST_F(HGlobalStream, ClonesShareBytesButNotTheSeekPointer) {
    ASSERT_EQ(stream_->Seek(Move(4), STREAM_SEEK_SET, nullptr), S_OK);
    IStream* clone = nullptr;
    ASSERT_EQ(stream_->Clone(&clone), S_OK);
    EXPECT_EQ(Position(clone), 4u);
    ASSERT_EQ(clone->Write("XYZ", 3, nullptr), S_OK);
    EXPECT_EQ(Position(clone), 7u);
    EXPECT_EQ(ReadRest(stream_), "XYZ789");
    ASSERT_EQ(stream_->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(clone->Seek(Move(10), STREAM_SEEK_SET, nullptr), S_OK);
    ULARGE_INTEGER read{}, written{};
    EXPECT_EQ(stream_->CopyTo(clone, Size(4), &read, &written), S_OK);
    EXPECT_EQ(written.QuadPart, 4u);
    EXPECT_EQ(StreamSize(stream_), 14u);
    ASSERT_EQ(stream_->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream_), "0123XYZ7890123");
    EXPECT_EQ(clone->Release(), 0u);
}

// AddRef and Release give the count; every interface of a stream is the
// same object; others are refused with a null pointer.
TEST_F(HGlobalStream, ReferenceCountsAndInterfaces) {
    EXPECT_EQ(stream_->AddRef(), 2u);
    for (const IID* iid : {&IID_IUnknown, &IID_ISequentialStream, &IID_IStream}) {
        void* found = nullptr;
        ASSERT_EQ(stream_->QueryInterface(*iid, &found), S_OK);
        EXPECT_EQ(found, static_cast<void*>(stream_));
        EXPECT_EQ(stream_->Release(), 2u);
    }
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(stream_->QueryInterface(kOtherIID, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(stream_->QueryInterface(IID_IStream, nullptr), E_POINTER);
    EXPECT_EQ(stream_->Release(), 1u);
}

// With fDeleteOnRelease the last of a stream and its clones frees the
// block; without it, the block stays the caller's.
TEST(HGlobalStreamBlock, DeleteOnReleaseFreesWithTheLastClone) {
    const size_t before = w32::LiveGlobalBlocks();
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(BlockOf("abc"), TRUE, &stream), S_OK);
    IStream* clone = nullptr;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    EXPECT_EQ(stream->Release(), 0u);
    EXPECT_EQ(w32::LiveGlobalBlocks(), before + 1);
    EXPECT_EQ(ReadRest(clone), "abc");
    EXPECT_EQ(clone->Release(), 0u);
    EXPECT_EQ(w32::LiveGlobalBlocks(), before);

    HGLOBAL kept = BlockOf("xyz");
    ASSERT_EQ(CreateStreamOnHGlobal(kept, FALSE, &stream), S_OK);
    EXPECT_EQ(stream->Release(), 0u);
    EXPECT_EQ(GlobalSize(kept), 3u);
    EXPECT_EQ(BlockText(kept, 3), "xyz");
    EXPECT_EQ(GlobalFree(kept), nullptr);
    EXPECT_EQ(w32::LiveGlobalBlocks(), before);
}

// Without a block the stream makes an empty one; a fixed block that has to
// grow gets a new handle, which GetHGlobalFromStream gives.
TEST(HGlobalStreamBlock, NewAndGrownBlocks) {
    const size_t before = w32::LiveGlobalBlocks();
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, FALSE, &stream), S_OK);
    EXPECT_EQ(StreamSize(stream), 0u);
    ASSERT_EQ(stream->Write("hello", 5, nullptr), S_OK);
    HGLOBAL made = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream, &made), S_OK);
    EXPECT_EQ(BlockText(made, 5), "hello");
    EXPECT_EQ(stream->Release(), 0u);
    EXPECT_EQ(GlobalFree(made), nullptr);

    HGLOBAL fixed = BlockOf("12", GMEM_FIXED);
    ASSERT_EQ(CreateStreamOnHGlobal(fixed, TRUE, &stream), S_OK);
    ASSERT_EQ(stream->Seek(Move(0), STREAM_SEEK_END, nullptr), S_OK);
    ASSERT_EQ(stream->Write("345678", 6, nullptr), S_OK);
    HGLOBAL grown = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream, &grown), S_OK);
    EXPECT_EQ(BlockText(grown, 8), "12345678");
    EXPECT_EQ(stream->Release(), 0u);
    EXPECT_EQ(w32::LiveGlobalBlocks(), before);
}

TEST_F(HGlobalStream, BadArgumentsAreRefused) {
    IStream* none = reinterpret_cast<IStream*>(1);
    int notABlock = 0;
    EXPECT_EQ(CreateStreamOnHGlobal(&notABlock, FALSE, &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, FALSE, nullptr), E_INVALIDARG);

    HGLOBAL block = nullptr;
    EXPECT_EQ(GetHGlobalFromStream(nullptr, &block), E_INVALIDARG);
    EXPECT_EQ(GetHGlobalFromStream(stream_, nullptr), E_INVALIDARG);
    tam::test::FailingStream foreign;
    EXPECT_EQ(GetHGlobalFromStream(&foreign, &block), E_INVALIDARG);
    EXPECT_EQ(foreign.references, 1u);

    ULONG count = 7;
    EXPECT_EQ(stream_->Read(nullptr, 1, &count), STG_E_INVALIDPOINTER);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(stream_->Write(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(stream_->Clone(nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(stream_->CopyTo(nullptr, Size(1), nullptr, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(stream_->LockRegion(Size(0), Size(1), 0), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream_->UnlockRegion(Size(0), Size(1), 0), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream_->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(stream_->Revert(), S_OK);
    EXPECT_EQ(Position(stream_), 0u);
    EXPECT_EQ(StreamSize(stream_), 10u);
}

}  // namespace
