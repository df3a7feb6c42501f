// A static control that shows a picture: anything the system picture loader
// reads, or a GIF, whose frames it splits with its own block walk and plays
// on a thread of its own. While the mouse is over it, it can move a
// companion picture button by an offset.
//
// The picture is drawn into an off-screen bitmap of the picture's size
// (the control takes that size), which painting copies to the control. The
// animation thread renders frames into that bitmap and invalidates the
// control; a lock serialises its drawing with painting. Stopping goes
// through a stop flag and a manual-reset event that also cuts a frame's
// wait short. Nothing the thread draws with is freed while it runs.
#pragma once
#include <windows.h>
#include <afxwin.h>
#include <olectl.h>
#include <process.h>

#include <atomic>
#include <vector>

class CPicButton;

class CAnimPicture : public CStatic {
public:
    CAnimPicture();
    // Unloads (waiting for the animation thread's end) and closes the
    // stop event.
    ~CAnimPicture() override;

    // Copies the resource of the current resource module into a global
    // block and loads it; FALSE for a null name or type, or when a step fails.
    BOOL LoadFromResource(LPCWSTR szResourceName, LPCWSTR szResourceType);
    // Unloads, then loads `dwSize` bytes of the block (no more than it holds).
    BOOL Load(HGLOBAL hGlobal, DWORD dwSize);
    // Shows what was loaded: starts the animation of a GIF of two or more
    // frames (and answers FALSE), else renders the picture (TRUE when it
    // rendered). Nothing when nothing is loaded.
    BOOL Draw();
    // Ends the animation: waits up to 5000 ms for the thread.
    void Stop();
    // Stops, and frees the pictures and the off-screen bitmaps.
    void UnLoad();

    // The companion and where it rests; while hovered it sits at
    // (home x - dx, home y - dy) of its parent.
    CPicButton* m_pCompanion = nullptr;
    int m_companionHomeX = 0, m_companionHomeY = 0;
    int m_companionDx = 0, m_companionDy = 0;
    // The part of the picture painting shows; empty: all of it.
    CRect m_paintRect;

    // What the control holds, for its owner and tests.
    struct Frame {
        IPicture* picture = nullptr;
        WORD width = 0, height = 0, left = 0, top = 0;
        UINT delay = 0;     // hundredths of a second
        UINT disposal = 0;  // 2 clears to the background after the delay, 3 restores what was under it
    };
    const std::vector<Frame>& Frames() const { return m_frames; }
    BOOL IsReady() const { return m_ready; }
    BOOL IsAnimating() const { return m_thread != nullptr; }

protected:
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    // The wait after a frame of this delay, in milliseconds.
    static DWORD FrameWait(UINT delay);
    static unsigned __stdcall AnimationThread(void* pParam);
    void PlayFrames();
    BOOL LoadGif(const BYTE* data, size_t size, HGLOBAL hGlobal);
    BOOL LoadFrameGif(const BYTE* data, size_t headerBytes, size_t offset, size_t length, IPicture** picture);
    BOOL PrepareOffscreen();
    BOOL RenderPicture(IPicture* picture, int x, int y, int width, int height);
    void FillBackground(int x, int y, int width, int height);
    void SaveArea(const Frame& frame);
    void RestoreSavedArea();
    void DeleteSavedArea();
    void WaitForThreadEnd();

    LONG m_width = 0, m_height = 0;
    COLORREF m_background = 0xFFFFFF;
    size_t m_currentFrame = 0;
    BOOL m_isGif = FALSE;
    std::atomic<BOOL> m_running{FALSE};
    std::atomic<BOOL> m_stopRequested{FALSE};
    BOOL m_ready = FALSE;
    HDC m_offscreenDC = nullptr;
    HBITMAP m_offscreenBitmap = nullptr, m_offscreenReplaced = nullptr;
    HDC m_savedDC = nullptr;
    HBITMAP m_savedBitmap = nullptr, m_savedReplaced = nullptr;
    int m_savedLeft = 0, m_savedTop = 0, m_savedWidth = 0, m_savedHeight = 0;
    HANDLE m_thread = nullptr;
    HANDLE m_stopEvent = nullptr;
    IPicture* m_picture = nullptr;
    std::vector<Frame> m_frames;
    // The window the animation thread invalidates (m_hWnd is the window
    // thread's to change).
    HWND m_animatedWindow = nullptr;

protected:
    // Held while the off-screen bitmap is drawn into or copied from.
    CRITICAL_SECTION m_drawLock;
};
