/*
 * Loads a picture into a static control and shows it through an off-screen bitmap of the picture's
 * size. A GIF is split into frames with GifBlockWalker, each frame cut out as a one-frame GIF that
 * OleLoadPicture reads; other data goes to OleLoadPicture whole. PrepareOffscreen then sizes the
 * control and makes the bitmap. Draw renders a still picture once, or starts a thread whose
 * PlayFrames renders frames in turn, while OnPaint copies the bitmap to the screen, with
 * m_drawLock keeping the two apart. Stop and UnLoad end the thread through m_stopRequested and
 * m_stopEvent before anything it draws with is freed.
 */
#include "setup/controls/animpicture.h"

#include <objbase.h>
#include <process.h>

#include <cstring>

#include "setup/controls/gifblocks.h"
#include "setup/controls/picbutton.h"

namespace {

// Stop waits this long for the thread; after it, UnLoad waits for it with no limit.
constexpr DWORD kStopWaitMs = 5000;
// The wait FrameWait gives to frames whose own delay it does not use.
constexpr DWORD kDefaultFrameWaitMs = 100;
// HIMETRIC units are hundredths of a millimetre, so 2540 make an inch.
constexpr LONG kHimetricPerInch = 2540;

// Holds a critical section for a scope.
class DrawLock {
public:
    // Enters in the constructor and leaves in the destructor, so every return path releases the
    // section; copying is deleted so it is never left twice.
    explicit DrawLock(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
    ~DrawLock() { LeaveCriticalSection(&section_); }
    DrawLock(const DrawLock&) = delete;
    DrawLock& operator=(const DrawLock&) = delete;

private:
    CRITICAL_SECTION& section_;
};

// The size starts at zero, which stays if a getter writes nothing.
SIZE HimetricSize(IPicture* picture) {
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    return SIZE{width, height};
}

}  // namespace

BEGIN_MESSAGE_MAP(CAnimPicture, CStatic)
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CAnimPicture::CAnimPicture() {
    // Manual reset: once Stop sets it, every wait on it returns at once until Stop or
    // WaitForThreadEnd resets it after the thread has ended.
    m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Must exist before anything draws or paints; the destructor deletes it only after UnLoad, its
    // last user here.
    InitializeCriticalSection(&m_drawLock);
}

CAnimPicture::~CAnimPicture() {
    // UnLoad comes first because it waits for the thread, which waits on m_stopEvent and takes
    // m_drawLock.
    UnLoad();
    if (m_stopEvent) CloseHandle(m_stopEvent);
    DeleteCriticalSection(&m_drawLock);
}

// The delay is in hundredths of a second: 8 gives 80 ms, 4 gives 100 ms, and kGifNoDelay gives 100
// ms.
DWORD CAnimPicture::FrameWait(UINT delay) {
    // A frame without a control extension (kGifNoDelay) and delays under
    // 5 hundredths play at the default pace.
    return delay >= 5 && delay != kGifNoDelay ? DWORD(delay) * 10 : kDefaultFrameWaitMs;
}

// Resource memory is not a global block, so its bytes are copied into a new moveable block for
// Load. Load stores no reference to that block, so it is freed as soon as Load returns.
BOOL CAnimPicture::LoadFromResource(LPCWSTR szResourceName, LPCWSTR szResourceType) {
    if (!szResourceName || !szResourceType) {
        OutputDebugStringW(u"szResourceName or szResourceType is NULL. Return.\n");
        return FALSE;
    }
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = FindResourceW(module, szResourceName, szResourceType);
    if (!resource) return FALSE;
    const DWORD size = SizeofResource(module, resource);
    // An empty resource fails here without being loaded.
    HGLOBAL loaded = size ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return FALSE;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return FALSE;
    void* copy = GlobalLock(block);
    if (!copy) {
        GlobalFree(block);
        return FALSE;
    }
    std::memcpy(copy, bytes, size);
    GlobalUnlock(block);
    const BOOL loadedPicture = Load(block, size);
    GlobalFree(block);
    return loadedPicture;
}

BOOL CAnimPicture::Load(HGLOBAL hGlobal, DWORD dwSize) {
    // Unloading first means a failed load leaves the control empty rather than showing the old
    // picture.
    UnLoad();
    const BYTE* data = hGlobal ? static_cast<const BYTE*>(GlobalLock(hGlobal)) : nullptr;
    if (!data) {
        OutputDebugStringW(u"Load(hGlobal,dwSize):Error locking memory.");
        return FALSE;
    }
    // Never read past the block, whatever size the caller gives.
    const size_t size = dwSize < GlobalSize(hGlobal) ? dwSize : GlobalSize(hGlobal);
    if (size == 0) {
        // The picture loader would read a size of 0 as the whole block.
        GlobalUnlock(hGlobal);
        return FALSE;
    }
    // A GIF takes its own path while the block is still locked; LoadGif unlocks it on every
    // return.
    if (size >= 3 && std::memcmp(data, "GIF", 3) == 0) {
        const BOOL loaded = LoadGif(data, size, hGlobal);
        // A failure part-way may leave frames or a picture behind; UnLoad frees them.
        if (!loaded) UnLoad();
        return loaded;
    }
    // The non-GIF path needs no pointer from here on, because the stream reads through the handle.
    GlobalUnlock(hGlobal);

    IStream* stream = nullptr;
    // FALSE: releasing the stream leaves the caller's block allocated.
    if (CreateStreamOnHGlobal(hGlobal, FALSE, &stream) != S_OK) {
        OutputDebugStringW(u"CreateStreamOnHGlobal(hGlobal,FALSE,&pStream) != S_OK");
        return FALSE;
    }
    // Only the picture is kept; the stream is released at once.
    const HRESULT hr = OleLoadPicture(stream, LONG(size), FALSE, IID_IPicture, reinterpret_cast<LPVOID*>(&m_picture));
    stream->Release();
    // Cleared so UnLoad does not release whatever a failed call left in m_picture.
    if (hr != S_OK || !m_picture) {
        m_picture = nullptr;
        OutputDebugStringW(
            u"OleLoadPicture(pStream,dwSize,FALSE,IID_IPicture,reinterpret_cast<LPVOID *>(&m_pPicture)) != S_OK)");
        return FALSE;
    }
    const SIZE himetric = HimetricSize(m_picture);
    {
        // The client DC gives the screen's pixels per inch and is released at the end of the
        // block.
        CClientDC dc(this);
        // At 96 pixels per inch, a width of 5080 becomes MulDiv(5080, 96, 2540) = 192 pixels.
        m_width = MulDiv(himetric.cx, dc.GetDeviceCaps(LOGPIXELSX), kHimetricPerInch);
        m_height = MulDiv(himetric.cy, dc.GetDeviceCaps(LOGPIXELSY), kHimetricPerInch);
    }
    // Needs the window: a Load on a control not yet created fails here.
    if (!PrepareOffscreen()) {
        UnLoad();
        return FALSE;
    }
    return TRUE;
}

// A GIF: its frames, each made a GIF of its own (the file's header and
// global colour table, the frame's blocks, the trailer) that the system
// loader reads. The block stays locked while the frames are cut from it.
BOOL CAnimPicture::LoadGif(const BYTE* data, size_t size, HGLOBAL hGlobal) {
    // Set before parsing; if the parse fails, Load's UnLoad clears it again.
    m_isGif = TRUE;
    GifBlockWalker walker;
    if (!walker.Start(data, size)) {
        GlobalUnlock(hGlobal);
        return FALSE;
    }
    m_width = walker.ScreenWidth();
    m_height = walker.ScreenHeight();
    // With the global table flag set and size bits 7, the table is 3 << 8 = 768 bytes, so every
    // frame copy begins with 13 + 768 = 781 bytes.
    const size_t headerBytes = kGifHeaderSize + walker.ColourTableSize();

    std::vector<GifGraphicBlock> blocks;
    // The walk stops at the trailer or at the first bytes it cannot read as a block, and the
    // blocks found before that are kept.
    for (GifGraphicBlock block; walker.Next(block);) {
        // A block of text without an image is nothing the loader can show.
        if (block.hasImage) blocks.push_back(block);
    }
    if (blocks.empty()) {
        GlobalUnlock(hGlobal);
        return FALSE;
    }
    // A single image loads as a still picture into m_picture, which Draw renders once without a
    // thread.
    if (blocks.size() == 1) {
        const GifGraphicBlock& only = blocks.front();
        const BOOL loaded = LoadFrameGif(data, headerBytes, only.offset, only.length, &m_picture);
        GlobalUnlock(hGlobal);
        if (!loaded) {
            OutputDebugStringW(u"OleLoadPicture(pStream,dwSize,FALSE,IID_IPicture,(LPVOID *)&m_pPicture) != S_OK)");
            return FALSE;
        }
        return PrepareOffscreen();
    }
    for (const GifGraphicBlock& block : blocks) {
        Frame frame;
        // A frame the loader rejects is dropped, and the others still play.
        if (!LoadFrameGif(data, headerBytes, block.offset, block.length, &frame.picture)) continue;
        frame.width = block.width;
        frame.height = block.height;
        frame.left = block.left;
        frame.top = block.top;
        // A frame without a control extension keeps kGifNoDelay here, and FrameWait gives it the
        // default pace.
        frame.delay = block.delay;
        frame.disposal = block.disposal;
        m_frames.push_back(frame);
    }
    // Unlocked only now, because every frame copy is made from data.
    GlobalUnlock(hGlobal);
    if (m_frames.empty()) return FALSE;
    return PrepareOffscreen();
}

// Builds a new block from the header and global colour table, then the frame's bytes, then the
// trailer 0x3B, and loads it. With 781 header bytes and a 2000-byte frame, total is 781 + 2000 + 1
// = 2782.
BOOL CAnimPicture::LoadFrameGif(const BYTE* data, size_t headerBytes, size_t offset, size_t length,
                                IPicture** picture) {
    *picture = nullptr;
    const size_t total = headerBytes + length + 1;
    // GMEM_FIXED makes the handle the block's address, which is why the handle is used as a
    // pointer directly.
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, total);
    if (!block) return FALSE;
    BYTE* out = static_cast<BYTE*>(block);
    std::memcpy(out, data, headerBytes);
    std::memcpy(out + headerBytes, data + offset, length);
    out[total - 1] = 0x3B;
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it on its last release; only a failed stream
    // creation leaves it to be freed here.
    if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK) {
        GlobalFree(block);
        return FALSE;
    }
    const HRESULT hr = OleLoadPicture(stream, LONG(total), FALSE, IID_IPicture, reinterpret_cast<LPVOID*>(picture));
    stream->Release();
    // The out pointer is cleared on failure so callers see no picture.
    if (hr != S_OK || !*picture) {
        *picture = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CAnimPicture::PrepareOffscreen() {
    // Fails for a control without a window and for a zero or negative size.
    if (!m_hWnd || m_width <= 0 || m_height <= 0) return FALSE;
    CClientDC dc(this);
    HDC offscreen = CreateCompatibleDC(dc.m_hDC);
    if (!offscreen) return FALSE;
    // A size no bitmap can have (a header that lies) fails here.
    HBITMAP bitmap = CreateCompatibleBitmap(dc.m_hDC, m_width, m_height);
    if (!bitmap) {
        DeleteDC(offscreen);
        return FALSE;
    }
    // The control takes the picture's size and keeps its position and Z order.
    SetWindowPos(nullptr, 0, 0, m_width, m_height, SWP_NOMOVE | SWP_NOZORDER);
    // The lock is taken only to publish the DC and bitmap, after both exist.
    DrawLock lock(m_drawLock);
    m_offscreenDC = offscreen;
    m_offscreenBitmap = bitmap;
    // The DC's original bitmap is kept so UnLoad can select it back before deleting the DC.
    m_offscreenReplaced = static_cast<HBITMAP>(SelectObject(offscreen, bitmap));
    m_background = GetSysColor(COLOR_BTNFACE);
    RECT all{0, 0, m_width, m_height};
    ::FillRect(offscreen, &all, reinterpret_cast<HBRUSH>(COLOR_MENU + 1));
    // Draw does nothing until this is set, so only a complete load can be drawn.
    m_ready = TRUE;
    return TRUE;
}

// Renders into the off-screen DC only, so callers hold m_drawLock and invalidate to show the
// result. The source starts at the picture's bottom (himetric.cy) with a negative height, the
// usual way IPicture::Render is given an upright picture.
BOOL CAnimPicture::RenderPicture(IPicture* picture, int x, int y, int width, int height) {
    const SIZE himetric = HimetricSize(picture);
    return SUCCEEDED(picture->Render(m_offscreenDC, x, y, width, height, 0, himetric.cy, himetric.cx, -himetric.cy,
                                     nullptr));
}

BOOL CAnimPicture::Draw() {
    if (!m_ready) return FALSE;
    if (m_isGif && m_frames.size() >= 2) {
        // One animation thread per control.
        if (m_thread) {
            // A running thread is asked to stop; if it outlasts Stop's wait, no second thread
            // starts and Draw answers FALSE.
            Stop();
            if (m_thread) return FALSE;
        }
        m_animatedWindow = m_hWnd;
        // Created suspended so that m_thread holds the handle before the thread body runs.
        m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, AnimationThread, this, CREATE_SUSPENDED, nullptr));
        if (m_thread) ResumeThread(m_thread);
        // FALSE even when the animation started; IsAnimating tells whether it runs.
        return FALSE;
    }
    if (!m_picture) return FALSE;
    BOOL rendered;
    {
        DrawLock lock(m_drawLock);
        // Under the lock, because the thread and OnPaint use the same bitmap.
        rendered = RenderPicture(m_picture, 0, 0, m_width, m_height);
    }
    // FALSE: the control repaints without erasing its background first.
    if (rendered) Invalidate(FALSE);
    return rendered;
}

void CAnimPicture::Stop() {
    m_running = FALSE;
    // Both are set before the wait: the flag is checked between steps, and the event cuts a
    // frame's wait short.
    m_stopRequested = TRUE;
    if (m_stopEvent) SetEvent(m_stopEvent);
    if (m_thread && WaitForSingleObject(m_thread, kStopWaitMs) == WAIT_OBJECT_0) {
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    // A thread that has not ended yet keeps its stop request (and its
    // handle, for UnLoad to wait on).
    if (!m_thread) {
        // Reset only once the thread has ended; a new thread would otherwise find the event set
        // and skip every wait, and find the flag set and not loop.
        if (m_stopEvent) ResetEvent(m_stopEvent);
        m_stopRequested = FALSE;
    }
}

// Waits with no limit for a thread that Stop gave up on, then clears the stop state as Stop would.
void CAnimPicture::WaitForThreadEnd() {
    if (!m_thread) return;
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
    if (m_stopEvent) ResetEvent(m_stopEvent);
    m_stopRequested = FALSE;
}

void CAnimPicture::UnLoad() {
    // Stop, then WaitForThreadEnd: the thread has ended before the frames and the off-screen DC it
    // draws into are freed.
    Stop();
    WaitForThreadEnd();
    // Held so that a paint in progress finishes before the DC goes.
    DrawLock lock(m_drawLock);
    if (m_picture) m_picture->Release();
    m_picture = nullptr;
    for (Frame& frame : m_frames)
        if (frame.picture) frame.picture->Release();
    m_frames.clear();
    if (m_offscreenDC) {
        // The original bitmap goes back into the DC before the bitmap is deleted, because GDI does
        // not delete a bitmap still selected into a DC.
        SelectObject(m_offscreenDC, m_offscreenReplaced);
        DeleteObject(m_offscreenBitmap);
        DeleteDC(m_offscreenDC);
    }
    m_offscreenDC = nullptr;
    m_offscreenBitmap = m_offscreenReplaced = nullptr;
    // The saved area goes too, so the next animation does not restore a piece of the old one.
    DeleteSavedArea();
    m_paintRect.SetRectEmpty();
    m_isGif = m_ready = FALSE;
    m_running = FALSE;
    m_background = 0xFFFFFF;
    // The next animation starts at its first frame.
    m_currentFrame = 0;
    m_width = m_height = 0;
}

// The _beginthreadex entry: runs PlayFrames for the control passed in and keeps m_running true
// while it does.
unsigned __stdcall CAnimPicture::AnimationThread(void* pParam) {
    if (!pParam) {
        OutputDebugStringW(u"pParam is NULL. Return.\n");
        return 1;
    }
    auto* self = static_cast<CAnimPicture*>(pParam);
    self->m_running = TRUE;
    self->PlayFrames();
    self->m_running = FALSE;
    // The handle is Stop's to close.
    return 0;
}

// Runs on the animation thread and starts at m_currentFrame, so a Draw after Stop resumes where
// the last run paused. Draw starts the thread only for two or more frames, so m_frames is not
// empty here.
void CAnimPicture::PlayFrames() {
    const size_t count = m_frames.size();
    size_t index = m_currentFrame < count ? m_currentFrame : 0;
    {
        DrawLock lock(m_drawLock);
        // Before the first frame, its area is cleared for disposal 2; otherwise an area saved by a
        // paused disposal-3 frame is put back.
        const Frame& first = m_frames[index];
        if (first.disposal == 2)
            FillBackground(first.left, first.top, first.width, first.height);
        else
            RestoreSavedArea();
    }
    // Each pass draws the frame, waits its delay, undoes it by its disposal and steps on.
    while (!m_stopRequested) {
        const Frame& frame = m_frames[index];
        if (frame.picture) {
            BOOL rendered;
            {
                DrawLock lock(m_drawLock);
                // For disposal 3, what lies under the frame is copied first so it can be put back
                // after the delay.
                if (frame.disposal == 3) SaveArea(frame);
                rendered = RenderPicture(frame.picture, frame.left, frame.top, frame.width, frame.height);
            }
            // Invalidates through the stored window handle; the window's own thread does the
            // painting.
            if (rendered) ::InvalidateRect(m_animatedWindow, nullptr, FALSE);
        }
        // Checked before and after the wait, so a stop ends the loop without another step's work.
        if (m_stopRequested) break;
        // A delay of 10 waits 100 ms, but Stop's SetEvent makes the wait return at once.
        WaitForSingleObject(m_stopEvent, FrameWait(frame.delay));
        if (m_stopRequested) break;
        {
            DrawLock lock(m_drawLock);
            // Disposal 2 clears the frame's rectangle and disposal 3 restores the area saved for
            // it; other values leave the frame for the next one to draw over.
            if (frame.disposal == 2)
                FillBackground(frame.left, frame.top, frame.width, frame.height);
            else if (m_savedDC && frame.disposal == 3)
                RestoreSavedArea();
        }
        // With 3 frames, index 2 becomes 3 and wraps to 0, and the whole bitmap is cleared so each
        // round starts from the background.
        if (++index >= count) {
            index = 0;
            DrawLock lock(m_drawLock);
            FillBackground(0, 0, m_width, m_height);
        }
        // Stored so the next Draw resumes at the frame that would have followed.
        m_currentFrame = index;
    }
}

void CAnimPicture::FillBackground(int x, int y, int width, int height) {
    // The brush is made and deleted on each call; callers hold m_drawLock.
    HBRUSH brush = CreateSolidBrush(m_background);
    RECT area{x, y, x + width, y + height};
    ::FillRect(m_offscreenDC, &area, brush);
    DeleteObject(brush);
}

void CAnimPicture::SaveArea(const Frame& frame) {
    // Only one area is kept, so an earlier one is dropped first. If the DC or bitmap cannot be
    // made, nothing is saved and the restore steps do nothing.
    DeleteSavedArea();
    m_savedDC = CreateCompatibleDC(m_offscreenDC);
    m_savedBitmap = m_savedDC ? CreateCompatibleBitmap(m_offscreenDC, frame.width, frame.height) : nullptr;
    if (!m_savedBitmap) {
        DeleteSavedArea();
        return;
    }
    m_savedReplaced = static_cast<HBITMAP>(SelectObject(m_savedDC, m_savedBitmap));
    BitBlt(m_savedDC, 0, 0, frame.width, frame.height, m_offscreenDC, frame.left, frame.top, SRCCOPY);
    // Where it goes back to.
    m_savedLeft = frame.left;
    m_savedTop = frame.top;
    m_savedWidth = frame.width;
    m_savedHeight = frame.height;
}

void CAnimPicture::RestoreSavedArea() {
    // One-shot: the copy is deleted once drawn back, so a second call does nothing.
    if (!m_savedDC) return;
    BitBlt(m_offscreenDC, m_savedLeft, m_savedTop, m_savedWidth, m_savedHeight, m_savedDC, 0, 0, SRCCOPY);
    DeleteSavedArea();
}

void CAnimPicture::DeleteSavedArea() {
    if (m_savedDC) {
        // The DC's original bitmap is selected back before the DC is deleted, and only then does
        // the saved bitmap go.
        if (m_savedReplaced) SelectObject(m_savedDC, m_savedReplaced);
        DeleteDC(m_savedDC);
    }
    if (m_savedBitmap) DeleteObject(m_savedBitmap);
    m_savedDC = nullptr;
    m_savedBitmap = m_savedReplaced = nullptr;
}

void CAnimPicture::OnDestroy() {
    // Stops the animation before the window is destroyed, waiting up to 5000 ms; if the thread
    // outlasts that, UnLoad later waits for it.
    Stop();
    Default();
}

void CAnimPicture::OnPaint() {
    // Made first, so the update region is validated even when there is nothing to copy.
    CPaintDC dc(this);
    // Locked so the thread is not rendering while the bitmap is copied.
    DrawLock lock(m_drawLock);
    if (!m_offscreenDC) return;
    // With m_paintRect set, its part of the bitmap goes to the control's corner: (20, 10, 120, 60)
    // shows a 100 by 50 area taken from (20, 10).
    if (m_paintRect.Width() > 0)
        BitBlt(dc.m_hDC, 0, 0, m_paintRect.Width(), m_paintRect.Height(), m_offscreenDC, m_paintRect.left,
               m_paintRect.top, SRCCOPY);
    else
        BitBlt(dc.m_hDC, 0, 0, m_width, m_height, m_offscreenDC, 0, 0, SRCCOPY);
}

// While the mouse is over the picture the companion sits moved by its
// offset and shows its hover look, as if the mouse were over it.
void CAnimPicture::OnMouseMove(UINT nFlags, CPoint point) {
    if (CPicButton* companion = m_pCompanion) {
        // A home of (100, 40) with offsets of (4, 4) puts the companion at (96, 36); it is placed
        // again on every move.
        companion->SetWindowPos(nullptr, m_companionHomeX - m_companionDx, m_companionHomeY - m_companionDy, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER);
        // m_bHover lets the hover look be drawn once per entry, until the leave clears it; a
        // pressed companion shows its pressed image instead.
        if (!companion->m_bHover) {
            companion->m_bHover = 1;
            if (!companion->m_bDisabled) {
                companion->DrawImage(companion->m_bPressed ? companion->m_nPressedImage : companion->m_nHoverImage);
                companion->InvalidateParentArea();
            }
        }
        // Requested on every move, so a WM_MOUSELEAVE arrives once the mouse leaves.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&track);
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CAnimPicture::OnMouseLeave() {
    if (CPicButton* companion = m_pCompanion) {
        // Back home and out of hover; the parent area is repainted only for an enabled companion.
        companion->SetWindowPos(nullptr, m_companionHomeX, m_companionHomeY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        companion->m_bHover = 0;
        if (!companion->m_bDisabled) companion->InvalidateParentArea();
    }
    CStatic::OnMouseLeave();
}
