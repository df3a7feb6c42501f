// The animated picture: GIFs walked block by block (giflib reads the same
// files as the oracle), bad data refused or cut back to the frames before
// the fault, frames played on the machine's virtual clock with their delays
// and disposals, and the animation thread ended before anything it draws
// with is freed.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "setup/controls/animpicture.h"
#include "setup/controls/controls_fixture.h"
#include "setup/controls/gifblocks.h"
#include "setup/controls/gif_oracle.h"
#include "setup/res/resource.h"
#include "support/gif_builder.h"
#include "machine/debuglog.h"
#include "support/owner_window.h"
#include "user32/capture.h"

namespace tam::test {
namespace {

class AnimPicture : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        parent_ = MakeOwnerWindow(u"AnimPictureHost", DefWindowProcW, u"Pictures", 400, 300);
        ASSERT_NE(parent_, nullptr);
        picture_ = std::make_unique<CAnimPicture>();
        ASSERT_TRUE(picture_->Create(u"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 30, 30),
                                     CWnd::FromHandle(parent_), 1086));
    }
    void TearDown() override {
        picture_.reset();
        if (IsWindow(parent_)) DestroyWindow(parent_);
        ControlsTest::TearDown();
    }

    BOOL LoadBytes(const Bytes& bytes, DWORD size) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(bytes.size(), 1));
        if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size()), GlobalUnlock(block);
        const BOOL loaded = picture_->Load(block, size);
        GlobalFree(block);
        return loaded;
    }
    BOOL LoadBytes(const Bytes& bytes) { return LoadBytes(bytes, DWORD(bytes.size())); }

    // Frames the control holds: 0 unloaded, 1 a still picture.
    size_t FramesShown() const {
        if (!picture_->IsReady()) return 0;
        return picture_->Frames().empty() ? 1 : picture_->Frames().size();
    }

    // The colour the control shows at a point, once painted.
    COLORREF Shown(int x, int y) const {
        RedrawWindow(picture_->m_hWnd, nullptr, nullptr, RDW_UPDATENOW);
        RECT client{};
        GetClientRect(picture_->m_hWnd, &client);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(memory, bitmap);
        w32::CopyShownPixels(picture_->m_hWnd, false, memory);
        const COLORREF colour = GetPixel(memory, x, y);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        return colour;
    }

    HWND parent_ = nullptr;
    std::unique_ptr<CAnimPicture> picture_;
};

// Sleeps on the machine clock until the tick count.
void SleepUntil(ULONGLONG tick) {
    const ULONGLONG now = GetTickCount64();
    if (tick > now) Sleep(DWORD(tick - now));
}

// --- Whole files ---

struct WholeFileCase {
    const char* name;
    Bytes (*make)(HMODULE bitmaps);
};
void PrintTo(const WholeFileCase& c, std::ostream* os) { *os << c.name; }

const WholeFileCase kWholeFiles[] = {
    {"GuideUsbDisposal2Delays0To20", [](HMODULE m) { return ResourceBytes(m, IDR_GIF_GUIDE_USB); }},
    {"GuideWiredDisposal3WithExtensions", [](HMODULE m) { return ResourceBytes(m, IDR_GIF_GUIDE_WIRED); }},
    {"GuideStill", [](HMODULE m) { return ResourceBytes(m, IDR_GIF_GUIDE_WIFI); }},
    {"SmallAnimationWithAFrameWithoutControl", [](HMODULE) { return SmallAnimation().Bytes(); }},
};

class AnimPictureWholeFile : public AnimPicture, public testing::WithParamInterface<WholeFileCase> {};

TEST_P(AnimPictureWholeFile, AgreesWithGiflib) {
    const Bytes bytes = GetParam().make(Bitmaps());
    ASSERT_FALSE(bytes.empty());
    const auto oracle = GiflibFrames(bytes);
    ASSERT_TRUE(oracle.has_value());
    ASSERT_FALSE(oracle->empty());

    ASSERT_TRUE(LoadBytes(bytes));
    EXPECT_EQ(FramesShown(), oracle->size());
    std::vector<OracleFrame> loaded;
    for (const CAnimPicture::Frame& f : picture_->Frames())
        loaded.push_back({f.left, f.top, f.width, f.height, f.delay, f.disposal});
    if (oracle->size() > 1) {
        EXPECT_EQ(loaded, *oracle);
    }
    // The control takes the logical screen's size.
    RECT client{};
    GetClientRect(picture_->m_hWnd, &client);
    EXPECT_EQ(client.right, bytes[6] | (bytes[7] << 8));
    EXPECT_EQ(client.bottom, bytes[8] | (bytes[9] << 8));
}
INSTANTIATE_TEST_SUITE_P(All, AnimPictureWholeFile, testing::ValuesIn(kWholeFiles), [](const auto& info) { return std::string(info.param.name); });

// --- Bad data ---

// Data cut after any byte loads the frames whose blocks end before the cut:
// none (FALSE), one (a still picture) or more (an animation of those).
TEST_F(AnimPicture, DataCutAtEveryByteKeepsTheFramesBeforeTheCut) {
    std::vector<size_t> imageEnds;
    const Bytes bytes = SmallAnimation(&imageEnds).Bytes();
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        size_t before = 0;
        for (size_t end : imageEnds) before += end <= cut;
        EXPECT_EQ(LoadBytes(bytes, DWORD(cut)), before > 0) << "cut after " << cut << " bytes";
        EXPECT_EQ(FramesShown(), before) << "cut after " << cut << " bytes";
        // The same bytes in a block of their own length.
        const Bytes prefix(bytes.begin(), bytes.begin() + cut);
        EXPECT_EQ(LoadBytes(prefix), before > 0) << "a block of " << cut << " bytes";
        EXPECT_EQ(FramesShown(), before) << "a block of " << cut << " bytes";
    }
}

TEST_F(AnimPicture, ASizeBeyondTheBlockReadsOnlyTheBlock) {
    const Bytes bytes = SmallAnimation().Bytes();
    EXPECT_TRUE(LoadBytes(bytes, 0xFFFFFFFF));
    EXPECT_EQ(FramesShown(), 3u);
}

struct BadDataCase {
    const char* name;
    Bytes (*make)();
    size_t frames;  // 0: Load answers FALSE
};

void PrintTo(const BadDataCase& c, std::ostream* os) { *os << c.name; }

Bytes Header() { return GifBuilder(6, 4, {0xFFFFFF, kRed, kGreen, kBlue}).Bytes(); }
Bytes WithBytes(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
GifBuilder TwoFrames() {
    GifBuilder gif(6, 4, {0xFFFFFF, kRed, kGreen, kBlue});
    gif.Control(0, 10).Image(0, 0, 2, 2, {1, 1, 1, 1}).Control(0, 10).Image(2, 2, 2, 2, {2, 2, 2, 2});
    return gif;
}

const BadDataCase kBadData[] = {
    {"GifAlone", [] { return Bytes{'G', 'I', 'F'}; }, 0},
    {"HeaderCutShort", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a', 6, 0, 4}; }, 0},
    {"NoFrame", [] { return WithBytes(Header(), {0x3B}); }, 0},
    {"OnlyExtensions", [] { return GifBuilder(6, 4, {0}).Application().Comment("nothing").Trailer().Bytes(); }, 0},
    {"PlainTextOnly", [] { return GifBuilder(6, 4, {0}).Control(0, 5).PlainText("hi").Trailer().Bytes(); }, 0},
    {"NoPictureData", [] { return Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'p', 'r', 'i', 'n', 't', 'e', 'r'}; }, 0},
    {"Empty", [] { return Bytes{}; }, 0},
    // The global colour table's bits promise 256 colours the data lacks.
    {"GlobalColourTableBitsLie",
     [] {
         Bytes b = TwoFrames().Trailer().Bytes();
         b[10] = 0x87;
         return b;
     },
     0},
    // A local colour table of 256 colours that the data lacks: the frame
    // before it stays.
    {"LocalColourTableBitsLie",
     [] {
         GifBuilder gif(6, 4, {0xFFFFFF, kRed, kGreen, kBlue});
         gif.Control(0, 10).Image(0, 0, 2, 2, {1, 1, 1, 1}).Control(0, 10);
         const size_t second = gif.Size();
         Bytes b = gif.Image(2, 2, 2, 2, {2, 2, 2, 2}).Trailer().Bytes();
         b[second + 9] = 0x87;  // the second image descriptor's packed byte
         return b;
     },
     1},
    {"SubBlocksWithoutTerminator",
     [] {
         Bytes b = TwoFrames().Bytes();
         b.pop_back();  // the second image's terminator
         return b;
     },
     1},
    {"SubBlockLongerThanTheData",
     [] { return WithBytes(TwoFrames().Bytes(), {0x21, 0xFE, 0xFF, 'a', 'b'}); }, 2},
    {"UnknownExtensionLabel",
     [] {
         GifBuilder gif(6, 4, {0xFFFFFF, kRed});
         gif.Control(0, 10).Image(0, 0, 1, 1, {1}).Raw({0x21, 0x77, 1, 0, 0}).Control(0, 10).Image(1, 1, 1, 1, {1});
         return gif.Trailer().Bytes();
     },
     1},
    {"UnknownByteBetweenFrames",
     [] {
         GifBuilder gif(6, 4, {0xFFFFFF, kRed});
         gif.Image(0, 0, 1, 1, {1}).Image(1, 0, 1, 1, {1}).Raw({0x00}).Image(2, 0, 1, 1, {1});
         return gif.Trailer().Bytes();
     },
     2},
    {"ControlExtensionCutShort", [] { return WithBytes(TwoFrames().Bytes(), {0x21, 0xF9, 0x04, 0}); }, 2},
    // Text ends the block its control extension began: the images that
    // follow are frames of their own.
    {"ControlGovernsPlainText",
     [] {
         GifBuilder gif(6, 4, {0xFFFFFF, kRed});
         gif.Control(2, 10).PlainText("x").Image(0, 0, 1, 1, {1}).Image(1, 1, 1, 1, {1});
         return gif.Trailer().Bytes();
     },
     2},
    // Screens no picture can be made for.
    {"ScreenOfNoSize",
     [] {
         Bytes b = TwoFrames().Trailer().Bytes();
         b[6] = b[7] = b[8] = b[9] = 0;
         return b;
     },
     0},
    {"ScreenOfMostSize",
     [] {
         Bytes b = TwoFrames().Trailer().Bytes();
         b[6] = b[7] = b[8] = b[9] = 0xFF;
         return b;
     },
     0},
    // An image whose descriptor claims more pixels than its data holds is
    // no picture; the other frame plays.
    {"ImageLargerThanItsData",
     [] {
         GifBuilder gif(6, 4, {0xFFFFFF, kRed, kGreen, kBlue});
         gif.Control(0, 10).Image(0, 0, 2, 2, {1, 1, 1, 1}).Control(0, 10);
         const size_t second = gif.Size();
         gif.Image(2, 2, 2, 2, {2, 2, 2, 2}).Control(0, 10).Image(3, 0, 2, 2, {3, 3, 3, 3});
         Bytes b = gif.Trailer().Bytes();
         b[second + 5] = b[second + 6] = 0xFF;  // the second image's width: 65535
         return b;
     },
     2},
};

class AnimPictureBadData : public AnimPicture, public testing::WithParamInterface<BadDataCase> {};

TEST_P(AnimPictureBadData, LoadsTheFramesBeforeTheFault) {
    const BadDataCase& c = GetParam();
    EXPECT_EQ(LoadBytes(c.make()), c.frames > 0);
    EXPECT_EQ(FramesShown(), c.frames);
    // Whatever was refused, a good picture loads after it.
    EXPECT_TRUE(LoadBytes(SmallAnimation().Bytes()));
}
INSTANTIATE_TEST_SUITE_P(All, AnimPictureBadData, testing::ValuesIn(kBadData), [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimPicture, NullResourceNameOrTypeIsRefusedWithItsDebugText) {
    w32::DebugLogClear();
    EXPECT_FALSE(picture_->LoadFromResource(nullptr, u"GIF"));
    EXPECT_FALSE(picture_->LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_USB), nullptr));
    EXPECT_NE(w32::DebugLogText().find("szResourceName or szResourceType is NULL. Return.\n"), std::string::npos);
    AfxSetResourceHandle(Bitmaps());
    EXPECT_FALSE(picture_->LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_WIFI_NET_ALIVE), u"GIF"));
    EXPECT_FALSE(picture_->IsReady());
}

// --- Showing and playing ---

TEST_F(AnimPicture, OneFrameIsAStillPictureWithoutAThread) {
    AfxSetResourceHandle(Bitmaps());
    ASSERT_TRUE(picture_->LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_WIFI), u"GIF"));
    EXPECT_EQ(Shown(100, 30), GetSysColor(COLOR_MENU)) << "prepared, not yet drawn";
    EXPECT_TRUE(picture_->Draw());
    EXPECT_FALSE(picture_->IsAnimating());
    EXPECT_EQ(Shown(100, 30), RGB(250, 200, 60)) << "the router";
    EXPECT_EQ(Shown(5, 5), RGB(200, 225, 250)) << "the sky";
}

// guide_usb.gif: the scene (delay 0: 100 ms), a cable piece at (75, 75)
// (delay 5: 50 ms, then cleared to the button face), the plugged cable at
// (75, 100) (delay 20: 200 ms); then the picture is cleared and the scene
// comes again.
TEST_F(AnimPicture, FramesPlayAtTheirDelaysAndDisposal2ClearsToTheButtonFace) {
    AfxSetResourceHandle(Bitmaps());
    ASSERT_TRUE(picture_->LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_USB), u"GIF"));
    const COLORREF sky = RGB(200, 225, 250), cable = RGB(255, 140, 0), lamp = RGB(40, 170, 70);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const POINT piece{95, 77}, plug{119, 106};
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(picture_->Draw());
    EXPECT_TRUE(picture_->IsAnimating());
    struct Moment {
        ULONGLONG at;
        COLORREF piece, plug;
    };
    const Moment moments[] = {
        {50, sky, sky}, {120, cable, sky}, {200, face, lamp}, {340, face, lamp},
        {400, sky, sky}, {470, cable, sky}, {520, face, lamp},
    };
    for (const Moment& m : moments) {
        SleepUntil(start + m.at);
        EXPECT_EQ(Shown(piece.x, piece.y), m.piece) << "at " << m.at << " ms";
        EXPECT_EQ(Shown(plug.x, plug.y), m.plug) << "at " << m.at << " ms";
    }
}

// guide_wired.gif: each packet (disposal 3) gives back what was under it,
// the black wire, after its 200 ms.
TEST_F(AnimPicture, Disposal3RestoresWhatWasUnderTheFrame) {
    AfxSetResourceHandle(Bitmaps());
    ASSERT_TRUE(picture_->LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_WIRED), u"GIF"));
    const COLORREF wire = RGB(0, 0, 0), red = RGB(220, 40, 40), purple = RGB(140, 60, 180);
    const ULONGLONG start = GetTickCount64();
    picture_->Draw();
    struct Moment {
        ULONGLONG at;
        COLORREF first, second;
    };
    const Moment moments[] = {{100, wire, wire}, {300, red, wire}, {500, wire, purple}, {700, wire, wire},
                              {900, red, wire}};
    for (const Moment& m : moments) {
        SleepUntil(start + m.at);
        EXPECT_EQ(Shown(86, 74), m.first) << "at " << m.at << " ms";
        EXPECT_EQ(Shown(111, 74), m.second) << "at " << m.at << " ms";
    }
}

// The small animation: red at (1, 1) for 70 ms (cleared after), green at
// (3, 2) for 100 ms (delay 0; what was under it comes back after), then a
// blue pixel at (0, 0) without a control extension, which shows for the
// default 100 ms before the picture is cleared and starts again.
TEST_F(AnimPicture, AFrameWithoutAControlExtensionShowsForTheDefault100Ms) {
    ASSERT_TRUE(LoadBytes(SmallAnimation().Bytes()));
    ASSERT_EQ(picture_->Frames().size(), 3u);
    EXPECT_EQ(picture_->Frames()[2].delay, kGifNoDelay);
    const COLORREF red = kRed >> 16 | (kRed & 0xFF00) | (kRed & 0xFF) << 16;
    const COLORREF green = kGreen >> 16 | (kGreen & 0xFF00) | (kGreen & 0xFF) << 16;
    const COLORREF blue = kBlue >> 16 | (kBlue & 0xFF00) | (kBlue & 0xFF) << 16;
    const COLORREF face = GetSysColor(COLOR_BTNFACE), prepared = GetSysColor(COLOR_MENU);
    const ULONGLONG start = GetTickCount64();
    picture_->Draw();
    struct Moment {
        ULONGLONG at;
        POINT where;
        COLORREF colour;
    };
    const Moment moments[] = {
        {50, {1, 1}, red},        {50, {0, 0}, prepared}, {120, {1, 1}, face},  {120, {3, 2}, green},
        {220, {3, 2}, prepared},  {220, {0, 0}, blue},    {300, {1, 1}, red},   {300, {0, 0}, face},
    };
    for (const Moment& m : moments) {
        SleepUntil(start + m.at);
        EXPECT_EQ(Shown(m.where.x, m.where.y), m.colour) << "at " << m.at << " ms, (" << m.where.x << ", "
                                                          << m.where.y << ")";
    }
}

TEST_F(AnimPicture, LoadingAnotherPictureStopsTheAnimation) {
    AfxSetResourceHandle(Bitmaps());
    ASSERT_TRUE(picture_->LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_USB), u"GIF"));
    picture_->Draw();
    Sleep(120);
    const ULONGLONG before = GetTickCount64();
    ASSERT_TRUE(picture_->LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_WIFI), u"GIF"));
    EXPECT_LT(GetTickCount64() - before, 5000u);
    EXPECT_FALSE(picture_->IsAnimating());
    EXPECT_TRUE(picture_->Draw());
    EXPECT_EQ(Shown(100, 30), RGB(250, 200, 60));
}

TEST_F(AnimPicture, StoppingTwiceAndDrawingAgainPlaysOneAnimation) {
    AfxSetResourceHandle(Bitmaps());
    ASSERT_TRUE(picture_->LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_USB), u"GIF"));
    picture_->Draw();
    picture_->Stop();
    picture_->Stop();
    EXPECT_FALSE(picture_->IsAnimating());
    picture_->Draw();
    picture_->Draw();
    EXPECT_TRUE(picture_->IsAnimating());
    Sleep(120);
    EXPECT_EQ(Shown(95, 77), RGB(255, 140, 0));
}

// The window goes while the animation plays; later the object goes.
TEST_F(AnimPicture, DestroyingTheWindowMidAnimationEndsTheThread) {
    AfxSetResourceHandle(Bitmaps());
    ASSERT_TRUE(picture_->LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_WIRED), u"GIF"));
    picture_->Draw();
    Sleep(250);
    DestroyWindow(parent_);
    EXPECT_FALSE(picture_->IsAnimating());
    picture_.reset();
}

TEST_F(AnimPicture, DeletingTheObjectMidAnimationEndsTheThreadFirst) {
    AfxSetResourceHandle(Bitmaps());
    ASSERT_TRUE(picture_->LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_USB), u"GIF"));
    picture_->Draw();
    Sleep(130);
    picture_.reset();
    Sleep(500);
}

// A picture whose off-screen drawing a test can hold up, as a long paint
// would.
class HeldPicture : public CAnimPicture {
public:
    CRITICAL_SECTION& DrawingLock() { return m_drawLock; }
};

DWORD WINAPI HoldDrawingFor10Seconds(void* lock) {
    EnterCriticalSection(static_cast<CRITICAL_SECTION*>(lock));
    Sleep(10000);
    LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(lock));
    return 0;
}

// The animation thread waits for the drawing lock longer than Stop waits
// for it: unloading frees the pictures and bitmaps only once it has ended.
TEST_F(AnimPicture, UnloadingWaitsForTheThreadBeyondTheStopTimeOut) {
    auto held = std::make_unique<HeldPicture>();
    ASSERT_TRUE(held->Create(u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), CWnd::FromHandle(parent_), 1087));
    AfxSetResourceHandle(Bitmaps());
    ASSERT_TRUE(held->LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_USB), u"GIF"));
    held->Draw();
    HANDLE holder = CreateThread(nullptr, 0, HoldDrawingFor10Seconds, &held->DrawingLock(), 0, nullptr);
    ASSERT_NE(holder, nullptr);
    // At 100 ms the first frame's wait ends and the animation waits for the
    // lock the holder has until 10 s.
    Sleep(150);
    const ULONGLONG start = GetTickCount64();
    held->UnLoad();
    EXPECT_GE(GetTickCount64() - start, 9800u) << "unloaded while the thread still waited to draw";
    EXPECT_FALSE(held->IsAnimating());
    EXPECT_FALSE(held->IsReady());
    WaitForSingleObject(holder, INFINITE);
    CloseHandle(holder);
}

}  // namespace
}  // namespace tam::test
