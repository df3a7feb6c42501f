/*
 * Checks the kernel32 clock and time-conversion calls of the emulated machine. The MachineTest
 * fixtures read a virtual clock that starts at a fixed moment and moves only when a test calls
 * Advance with a number of milliseconds, so tick counts, performance counters and system times can
 * be compared exactly. LocalTime rebuilds the machine settings with a time-zone bias taken from
 * its parameter. The TimeConversion tests need no machine: they run FileTimeToSystemTime and
 * SystemTimeToFileTime over a table of boundary values and over inputs each call must refuse.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <windows.h>

#include "support/case_names.h"
#include "support/machine_fixture.h"

namespace {

// Fields follow the order of SYSTEMTIME, so an initialiser such as {2026, 6, 1, 1, ...} reads
// year, month, day of week (1 for Monday), then day of month.
struct Moment {
    WORD year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
// Lets gtest print a Moment in failure output; the day of week is left out. Seven WORD fields of
// at most five digits, six separators and the terminator need 42 characters, so the 48-byte buffer
// always holds the text.
void PrintTo(const Moment& m, std::ostream* os) {
    char text[48];
    std::snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u.%03u", m.year, m.month, m.day, m.hour, m.minute,
                  m.second, m.milliseconds);
    *os << text;
}

void ExpectMoment(const SYSTEMTIME& t, const Moment& m) {
    EXPECT_EQ(t.wYear, m.year);
    EXPECT_EQ(t.wMonth, m.month);
    EXPECT_EQ(t.wDayOfWeek, m.dayOfWeek);
    EXPECT_EQ(t.wDay, m.day);
    EXPECT_EQ(t.wHour, m.hour);
    EXPECT_EQ(t.wMinute, m.minute);
    EXPECT_EQ(t.wSecond, m.second);
    EXPECT_EQ(t.wMilliseconds, m.milliseconds);
}

// FILETIME keeps a 64-bit count of 100-nanosecond units in two DWORDs; MakeFileTime splits it and
// Value joins it again, so 0x100000005 becomes high 1 and low 5 and back.
FILETIME MakeFileTime(ULONGLONG value) { return FILETIME{DWORD(value), DWORD(value >> 32)}; }
ULONGLONG Value(const FILETIME& time) { return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

class Time : public tam::test::MachineTest {};

TEST_F(Time, VirtualClockStartsAtItsFixedMomentAndMovesByAdvances) {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    ExpectMoment(now, {2026, 6, 1, 1, 9, 0, 0, 0});  // a Monday
    EXPECT_EQ(GetTickCount(), 600000u);
    FILETIME file{};
    GetSystemTimeAsFileTime(&file);
    EXPECT_EQ(Value(file), 134247780000000000ull);
    LARGE_INTEGER frequency{}, before{}, after{};
    EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
    // Ten million counts per second, the same unit as FILETIME, so each millisecond of Advance
    // adds 10000 counts, as checked below.
    EXPECT_EQ(frequency.QuadPart, 10000000);
    EXPECT_TRUE(QueryPerformanceCounter(&before));

    // 86400000 + 3600000 + 60000 + 1000 + 1 = 90061001 ms, which moves Monday 1 June 09:00:00.000
    // to Tuesday 2 June 10:01:01.001.
    machine().TheClock().Advance(90061001);  // a day, an hour, a minute, a second and a millisecond
    GetSystemTime(&now);
    ExpectMoment(now, {2026, 6, 2, 2, 10, 1, 1, 1});
    EXPECT_EQ(GetTickCount64(), 600000u + 90061001u);
    EXPECT_TRUE(QueryPerformanceCounter(&after));
    EXPECT_EQ(after.QuadPart - before.QuadPart, 90061001ll * 10000);
    GetLocalTime(&now);
    ExpectMoment(now, {2026, 6, 2, 2, 10, 1, 1, 1});  // no bias on this machine
}

TEST_F(Time, TickCountWrapsAfterFortyNineDays) {
    // Brings the tick count to exactly 2^32 + 5 ms: GetTickCount keeps only the low 32 bits and
    // reads 5, while GetTickCount64 keeps the carry. 2^32 ms is about 49.7 days.
    machine().TheClock().Advance(0x100000000ull - 600000 + 5);
    EXPECT_EQ(GetTickCount(), 5u);
    EXPECT_EQ(GetTickCount64(), 0x100000005ull);
}

class LocalTime : public tam::test::MachineTest, public testing::WithParamInterface<std::pair<LONG, Moment>> {
protected:
    // Keeps the fixture's default settings and replaces only the bias, taken from the first half
    // of the parameter.
    w32::MachineSettings MakeSettings() const override {
        auto settings = MachineTest::MakeSettings();
        settings.timeZoneBiasMinutes = GetParam().first;
        return settings;
    }
};

TEST_P(LocalTime, IsUtcPlusTheMachineBias) {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    ExpectMoment(local, GetParam().second);
    FILETIME utc{}, shifted{}, back{};
    GetSystemTimeAsFileTime(&utc);
    EXPECT_TRUE(FileTimeToLocalFileTime(&utc, &shifted));
    // One minute is 60 s × 10^7 units = 600000000, so a bias of 120 shifts the file time by
    // 72000000000 units; converting back must restore the UTC value exactly.
    EXPECT_EQ(LONGLONG(Value(shifted) - Value(utc)), LONGLONG(GetParam().first) * 600000000);
    EXPECT_TRUE(LocalFileTimeToFileTime(&shifted, &back));
    EXPECT_EQ(Value(back), Value(utc));
}

// Local time here is UTC plus the bias: 120 gives 11:00 the same day, and -570 takes 09:00 back
// nine and a half hours to 23:30 on Sunday 31 May, so day, month and weekday all roll back.
INSTANTIATE_TEST_SUITE_P(Biases, LocalTime,
                         testing::Values(std::pair<LONG, Moment>{120, {2026, 6, 1, 1, 11, 0, 0, 0}},
                                         std::pair<LONG, Moment>{-570, {2026, 5, 0, 31, 23, 30, 0, 0}},
                                         std::pair<LONG, Moment>{0, {2026, 6, 1, 1, 9, 0, 0, 0}}),
                         [](const testing::TestParamInfo<std::pair<LONG, Moment>>& info) {
                             // gtest accepts only letters, digits and underscores in case names,
                             // and std::to_string(-570) carries a minus sign, so the text goes
                             // through CaseName first.
                             return "Bias_" + tam::test::CaseName(std::to_string(info.param.first));
                         });

struct ConversionCase {
    ULONGLONG fileTime;
    Moment moment;
    bool convertsBack;  // SystemTimeToFileTime takes years up to 30827 only
};
// Rows cover 1601 (a Monday), the 1970 epoch, century and leap-year edges, the machine's start
// moment, the last millisecond SystemTimeToFileTime accepts, and the largest signed 64-bit file
// time, whose year 30828 converts only one way.
const ConversionCase kConversions[] = {
    {0, {1601, 1, 1, 1, 0, 0, 0, 0}, true},
    {116444736000000000ull, {1970, 1, 4, 1, 0, 0, 0, 0}, true},
    {125911583999990000ull, {1999, 12, 5, 31, 23, 59, 59, 999}, true},
    {125963423999990000ull, {2000, 2, 2, 29, 23, 59, 59, 999}, true},  // a leap day of a 400th year
    {157520160000000000ull, {2100, 3, 1, 1, 0, 0, 0, 0}, true},        // 2100 has no 29 February
    {134247780000000000ull, {2026, 6, 1, 1, 9, 0, 0, 0}, true},
    {9223149887999990000ull, {30827, 12, 5, 31, 23, 59, 59, 999}, true},
    {0x7FFFFFFFFFFFFFFFull, {30828, 9, 4, 14, 2, 48, 5, 477}, false},
};

TEST(TimeConversion, FileTimeAndSystemTimeTable) {
    for (const auto& c : kConversions) {
        SCOPED_TRACE(c.fileTime);
        FILETIME file = MakeFileTime(c.fileTime);
        SYSTEMTIME system{};
        EXPECT_TRUE(FileTimeToSystemTime(&file, &system));
        ExpectMoment(system, c.moment);
        FILETIME back{};
        SetLastError(0);
        EXPECT_EQ(SystemTimeToFileTime(&system, &back), c.convertsBack ? TRUE : FALSE);
        if (c.convertsBack) {
            // A SYSTEMTIME holds whole milliseconds, that is 10000 units, so a round trip drops
            // any remainder; every row here already ends in 0000.
            EXPECT_EQ(Value(back), c.fileTime - c.fileTime % 10000);  // whole milliseconds
        } else {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        }
    }
    // Sub-millisecond units are dropped.
    FILETIME fine = MakeFileTime(116444736000009999ull);
    SYSTEMTIME system{};
    // 116444736000009999 is the 1970 epoch plus 9999 units, just under one millisecond, so the
    // millisecond field stays 0 rather than being rounded up.
    EXPECT_TRUE(FileTimeToSystemTime(&fine, &system));
    EXPECT_EQ(system.wMilliseconds, 0);
}

TEST(TimeConversion, OutOfRangeValuesAreRefused) {
    const SYSTEMTIME valid = {2024, 2, 0, 29, 12, 30, 15, 500};
    FILETIME out{};
    EXPECT_TRUE(SystemTimeToFileTime(&valid, &out));
    SYSTEMTIME withWeekday = valid;
    withWeekday.wDayOfWeek = 6;  // ignored
    FILETIME same{};
    EXPECT_TRUE(SystemTimeToFileTime(&withWeekday, &same));
    EXPECT_EQ(Value(same), Value(out));

    auto with = [&](auto change) {
        SYSTEMTIME t = valid;
        change(t);
        return t;
    };
    // Each entry breaks one rule: a year outside 1601 to 30827, a month outside 1 to 12, day 0, 29
    // February in 2023 and in 2100 (a century year not divisible by 400), 31 April, or an hour,
    // minute, second or millisecond one past its largest value.
    const SYSTEMTIME invalid[] = {
        with([](SYSTEMTIME& t) { t.wYear = 1600; }),
        with([](SYSTEMTIME& t) { t.wYear = 30828; }),
        with([](SYSTEMTIME& t) { t.wMonth = 0; }),
        with([](SYSTEMTIME& t) { t.wMonth = 13; }),
        with([](SYSTEMTIME& t) { t.wDay = 0; }),
        with([](SYSTEMTIME& t) { t.wYear = 2023; }),  // 29 February of a common year
        with([](SYSTEMTIME& t) { t.wYear = 2100; }),
        with([](SYSTEMTIME& t) { t.wMonth = 4, t.wDay = 31; }),
        with([](SYSTEMTIME& t) { t.wHour = 24; }),
        with([](SYSTEMTIME& t) { t.wMinute = 60; }),
        with([](SYSTEMTIME& t) { t.wSecond = 60; }),
        with([](SYSTEMTIME& t) { t.wMilliseconds = 1000; }),
    };
    for (const auto& t : invalid) {
        SetLastError(0);
        // Pre-filled with 77 so the test can see that a refused input leaves the output unwritten.
        FILETIME untouched = MakeFileTime(77);
        EXPECT_FALSE(SystemTimeToFileTime(&t, &untouched)) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(Value(untouched), 77u);
    }

    // One past the largest signed 64-bit value, which the table's last row still converts, so
    // FileTimeToSystemTime refuses it.
    FILETIME tooLarge = MakeFileTime(0x8000000000000000ull);
    SYSTEMTIME system{};
    SetLastError(0);
    EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &system));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
