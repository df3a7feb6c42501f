// The state of the job's output in the PDEV: the sink's buffer and the
// encoder's scratch areas (part of the job state that a reset carries
// over), and why a job's output failed.
#pragma once
#include <windows.h>

struct PDEV;

#define OUTBUF_SIZE 4096
// The buffer keeps a few bytes of room beyond its capacity.
#define OUTBUF_RESERVED 4100
// The largest block one WritePrinter call is given.
#define OUTBUF_MAX_BLOCK 61440
// What is left of a long write is buffered when it is shorter than this;
// anything longer goes out straight from the caller's memory.
#define OUTBUF_DIRECT_MIN 2730
// Spool_Printf formats into a buffer of this many bytes.
#define OUTBUF_PRINTF_SIZE 1024

// The sink's state in the PDEV (part of the job state that a reset carries
// over). The printer handle it writes to is the job's (JobState).
struct OutputBufferState {
    BYTE OutBuffer[OUTBUF_RESERVED];  // pending bytes; also the read buffer of file copies
    UINT16 OutBufferSize;             // capacity, OUTBUF_SIZE once a job has started
    UINT16 OutBufferFill;             // pending bytes
    INT32 BytesToPrinter;             // bytes WritePrinter accepted during the job
    INT32 PageBytes;                  // bytes written since the last page entry
    INT32 OutputPosition;             // bytes the sink has written in the job
    // Writes the page prologue when drawing reaches the sink before it;
    // installed by job control at job start.
    BOOL (*WritePrologue)(PDEV* pdev);
};

// Polylines of up to this many further points are built in the PDEV.
#define PXL_POLYLINE_SCRATCH_POINTS 1500

// Paths are written in chunks of up to this many points.
#define PXL_PATH_CHUNK_POINTS 1500

// The encoder's state in the PDEV (part of the job state): the scratch area
// of relative polylines, and the two point runs of the path writer (signed
// byte pairs and 16-bit pairs).
struct EncoderState {
    BYTE PolylineScratch[PXL_POLYLINE_SCRATCH_POINTS * 4];
    BYTE PathByteRun[PXL_PATH_CHUNK_POINTS * 2];
    BYTE PathWordRun[PXL_PATH_CHUNK_POINTS * 4];
};

// Why a job failed (SpoolState::FailureReason).
enum SpoolFailure : DWORD {
    SPOOL_FAIL_NONE = 0,
    SPOOL_FAIL_FILE_WRITE = 1,   // a block did not reach the spool file
    SPOOL_FAIL_FILE_READ = 2,    // a stored range could not be read back whole
    SPOOL_FAIL_PAGE_MARK = 3,    // a stored page lacks its origin or rotation mark
    SPOOL_FAIL_PAGE_TABLE = 4,   // the page table could not grow
    SPOOL_FAIL_SHEET_PLAN = 5,   // the sheet plan of a replay could not be allocated
    SPOOL_FAIL_FILE_SIZE = 6,    // the spool file would pass the 4 GiB its page table can address
    SPOOL_FAIL_FORM_WRITE = 7,   // a block did not reach the overlay form file being recorded
};
